#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/erp-generator/DatabaseSession.h"
#include "tools/erp-generator/GeneratorOptions.h"
#include "tools/erp-generator/TableWriter.h"

namespace corvexa::erpgen {

class Random;

// What the table generators share: the options, the date window, the rows
// one table refers to in another, and the row counts written so far.

struct Product {
    int code;
    std::string name;
    std::int64_t priceCents;
    std::int64_t costCents;
    bool byWeight;
    bool serialNumbered;
};

struct Person {
    int code;
    std::string name;
};

struct CashRegister {
    int code;
    int user;
    bool open;
};

// One working period of a register (ERP "lote"): opened in the morning,
// closed at night, except the open registers' batches of today.
struct CashBatch {
    int number;
    int registerIndex;
    int day;
    int openedAt;  // seconds after midnight
    bool open;
    std::int64_t openingCents = 0;
    std::int64_t cashSalesCents = 0;  // completed sales paid in cash
};

struct GenerationContext {
    GenerationContext(DatabaseSession& session, const GeneratorOptions& options);

    DatabaseSession& session;
    const GeneratorOptions& options;
    int firstDay;  // first day of the sales window
    int today;
    int sales;  // number of sales to write

    std::vector<Product> products;
    std::vector<std::int64_t> productDraw;  // cumulative sales weights
    std::vector<Person> customers;
    std::vector<Person> suppliers;
    int userCount = 0;         // active users: codes 1..userCount
    int salespeopleCount = 0;  // codes 1..salespeopleCount
    std::vector<CashRegister> registers;
    std::vector<CashBatch> batches;
    // batches of a day, by register: dayBatches[day - firstDay][registerIndex]
    std::vector<std::vector<int>> dayBatches;

    std::vector<std::pair<std::string, std::int64_t>> rowCounts;

    unsigned rowsPerExecute() const { return static_cast<unsigned>(options.rowsPerExecute); }
    // Sends the writer's last rows and records its count.
    void finish(TableWriter& writer);
    std::size_t drawProduct(Random& random) const;
};

// The generators, in the order they run; each writes its tables.
void writeCompanyAndPeople(GenerationContext& context);
void writeProducts(GenerationContext& context);
void planCashBatches(GenerationContext& context);
void writeSales(GenerationContext& context);
void writeCashRegisters(GenerationContext& context);
void writeInvoices(GenerationContext& context);
void writeFinance(GenerationContext& context);  // receivables, payables, cash book
void writePurchasesAndSerials(GenerationContext& context);

// Random streams, one per generator.
enum class Stream : std::uint64_t {
    People = 1,
    Products,
    Batches,
    Sales,
    Registers,
    Invoices,
    Finance,
    Purchases,
};

}  // namespace corvexa::erpgen

#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/erp-generator/CalendarDay.h"

namespace corvexa::erpgen {

// What to generate and where. The defaults make the demo database: a shop's
// current year up to today.
struct GeneratorOptions {
    std::filesystem::path output;  // the .fdb file (a path on the server with `server`)
    std::string server;            // "host/port" or "host"; empty: embedded engine
    std::string user = "SYSDBA";
    std::string password;
    std::string charset = "WIN1252";
    int sales = 0;   // 0: about kDemoSalesPerDay a day over the window
    int months = 0;  // months of sales ending today; 0: since 1 January of today's year
    int openRegisters = 2;
    int receivables = 150;
    int payables = -1;  // -1: as many as receivables
    int linesPerSale = 3;
    std::uint64_t seed = 1;
    CalendarDate today = localToday();
    bool replace = false;    // drop an existing database first
    int rowsPerExecute = 0;  // rows sent per round trip; 0: chosen per table

    static constexpr int kDemoSalesPerDay = 40;

    int salesMonths() const { return months > 0 ? months : today.month; }
    int firstSalesDay() const;  // day number: day 1 of the window's first month
    int saleCount() const;
    int payableCount() const { return payables >= 0 ? payables : receivables; }
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError with a message naming the faulty argument.
GeneratorOptions parseGeneratorArguments(const std::vector<std::string>& arguments);
std::string generatorUsage();

}  // namespace corvexa::erpgen

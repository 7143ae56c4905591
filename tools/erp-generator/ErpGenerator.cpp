/*
 * Builds the generated database from start to finish and returns a summary of it.
 * generateErpDatabase opens a session and runs each schema statement in its own transaction. It
 * then runs the table generators in a fixed order over one shared GenerationContext, commits, and
 * moves the per-table counts into the summary. Any Firebird exception in that span is rethrown as
 * the error db::toDbError builds, and the elapsed time is counted from before the database is
 * created.
 */
#include "tools/erp-generator/ErpGenerator.h"

#include <chrono>
#include <cstdio>

#include "db/FirebirdStatus.h"
#include "tools/erp-generator/DatabaseSession.h"
#include "tools/erp-generator/ErpSchema.h"
#include "tools/erp-generator/GenerationContext.h"

namespace corvexa::erpgen {

// Linear scan of the writing-order list; the first entry with that name wins.
std::int64_t GenerationSummary::rowsOf(std::string_view table) const {
    for (const auto& [name, count] : rows) {
        if (name == table)
            return count;
    }
    return 0;
}

std::int64_t GenerationSummary::totalRows() const {
    std::int64_t total = 0;
    for (const auto& entry : rows)
        total += entry.second;
    return total;
}

std::string GenerationSummary::line() const {
    std::string text = database + ":";
    const char* separator = " ";
    // The first table follows the colon after a single space, and every later one after ", ".
    for (const auto& [name, count] : rows) {
        text += separator + name + " " + std::to_string(count);
        separator = ", ";
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, " (%lld rows) in %.1f s", static_cast<long long>(totalRows()),
                  seconds);
    return text + tail;
}

GenerationSummary generateErpDatabase(Firebird::IMaster* master, const GeneratorOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    GenerationSummary summary;
    try {
        DatabaseSession session(master, options);
        summary.database = session.address();
        for (const std::string& statement : splitSqlScript(erpSchemaScript())) {
            session.executeAlone(statement);
        }
        // The schema must already exist here. The generators run in this order because later ones
        // read lists that earlier ones leave in the context, such as the customers, suppliers and
        // batches that writeFinance uses.
        GenerationContext context(session, options);
        writeCompanyAndPeople(context);
        writeProducts(context);
        planCashBatches(context);
        writeSales(context);
        writeCashRegisters(context);
        writeInvoices(context);
        writeFinance(context);
        writePurchasesAndSerials(context);
        // Commits the last uncommitted rows before the counts are taken. On an exception the
        // session is destroyed without reaching this.
        session.finish();
        summary.rows = std::move(context.rowCounts);
    } catch (const Firebird::FbException& error) {
        throw db::toDbError(error, master->getUtilInterface());
    }
    // Only a successful run gets here, so seconds covers creation, schema and every generator.
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

}  // namespace corvexa::erpgen

/*
 * Turns command-line arguments into GeneratorOptions and derives the sales window and sale count
 * from them. Each valued flag maps to a setter that checks its text. Numbers go through
 * parseNumber, which needs the whole text to be a number at or above a minimum. An unknown flag, a
 * missing value, a missing --output or more than 20 lines per sale throws UsageError.
 */
#include "tools/erp-generator/GeneratorOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace corvexa::erpgen {

namespace {

// Number is deduced from minimum, so an int unless the caller names another type.
template <typename Number>
Number parseNumber(const std::string& name, const std::string& text, Number minimum) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts no sign '+' or spaces. "12x" fails because ptr stops before 'x', "0" for
    // a minimum of 1 fails the range check, and a too-large value sets ec.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < minimum) {
        throw UsageError(name + ": expected a whole number of at least " + std::to_string(minimum) +
                         ", got '" + text + "'");
    }
    return value;
}

}  // namespace

int GeneratorOptions::firstSalesDay() const {
    // The window covers salesMonths months ending with today's month. With months 0 and today in
    // month 5, it goes back 4 months to 1 January.
    return firstOfMonthBefore(dayNumber(today), salesMonths() - 1);
}

int GeneratorOptions::saleCount() const {
    if (sales > 0)
        return sales;
    // Counts both ends of the window. Example: a 31-day window gives 31 × 40 = 1240 sales.
    return (dayNumber(today) - firstSalesDay() + 1) * kDemoSalesPerDay;
}

std::string generatorUsage() {
    return "usage: corvexa-erp-generator --output FILE.fdb [--server HOST/PORT --password PW]\n"
           "         [--user NAME] [--sales N] [--months M] [--open-registers R]\n"
           "         [--receivables K] [--payables P] [--lines-per-sale L] [--seed S]\n"
           "         [--charset WIN1252] [--today YYYY-MM-DD] [--replace]\n"
           "         [--rows-per-execute B]\n"
           "Without --server the file is created by the embedded engine\n"
           "(FIREBIRD_LOCK must name a writable folder).\n";
}

GeneratorOptions parseGeneratorArguments(const std::vector<std::string>& arguments) {
    GeneratorOptions options;
    using Setter = std::function<void(const std::string&, const std::string&)>;
    // The setters capture options by reference, so they are used only within this call.
    const std::map<std::string, Setter> valued = {
        {"--output", [&](auto&, auto& v) { options.output = v; }},
        {"--server", [&](auto&, auto& v) { options.server = v; }},
        {"--user", [&](auto&, auto& v) { options.user = v; }},
        {"--password", [&](auto&, auto& v) { options.password = v; }},
        {"--charset", [&](auto&, auto& v) { options.charset = v; }},
        {"--sales", [&](auto& n, auto& v) { options.sales = parseNumber(n, v, 1); }},
        {"--months", [&](auto& n, auto& v) { options.months = parseNumber(n, v, 1); }},
        {"--open-registers",
         [&](auto& n, auto& v) { options.openRegisters = parseNumber(n, v, 1); }},
        {"--receivables", [&](auto& n, auto& v) { options.receivables = parseNumber(n, v, 0); }},
        {"--payables", [&](auto& n, auto& v) { options.payables = parseNumber(n, v, 0); }},
        {"--lines-per-sale",
         [&](auto& n, auto& v) { options.linesPerSale = parseNumber(n, v, 1); }},
        {"--seed", [&](auto& n, auto& v) { options.seed = parseNumber<std::uint64_t>(n, v, 0); }},
        {"--rows-per-execute",
         [&](auto& n, auto& v) { options.rowsPerExecute = parseNumber(n, v, 1); }},
        {"--today",
         [&](auto& n, auto& v) {
             const auto date = parseIsoDate(v);
             if (!date)
                 throw UsageError(n + ": expected YYYY-MM-DD, got '" + v + "'");
             // Replaces the localToday default, which makes reruns reproduce the same dates.
             options.today = *date;
         }},
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // --replace is the only flag without a value.
        if (name == "--replace") {
            options.replace = true;
            continue;
        }
        const auto setter = valued.find(name);
        if (setter == valued.end())
            throw UsageError("unknown argument '" + name + "'");
        if (i + 1 >= arguments.size())
            throw UsageError(name + ": value missing");
        // Consumes the next argument as the value even if it starts with "--". A repeated flag
        // overrides the earlier one.
        setter->second(name, arguments[++i]);
    }
    // These checks run after the loop, so flags may come in any order.
    if (options.output.empty())
        throw UsageError("--output is required");
    // parseNumber checks only a minimum, so the upper bound is checked here.
    if (options.linesPerSale > 20)
        throw UsageError("--lines-per-sale: at most 20");
    return options;
}

}  // namespace corvexa::erpgen

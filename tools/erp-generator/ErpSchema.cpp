/*
 * Cuts the compiled-in schema script into single statements, each of which ErpGenerator runs on
 * its own.
 */
#include "tools/erp-generator/ErpSchema.h"

namespace corvexa::erpgen {

std::vector<std::string> splitSqlScript(std::string_view script) {
    std::vector<std::string> statements;
    std::string current;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos)
            end = script.size();
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;

        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line.substr(first, 2) == "--")
            continue;
        const std::size_t last = line.find_last_not_of(" \t\r");
        // A ';' only ends a statement as the last visible character of a line. For "  a INT);" the
        // text before ';' is appended and the statement is closed. Earlier lines keep their
        // newline, and a "--" line inside a statement is dropped.
        if (line[last] == ';') {
            current.append(line.substr(0, last));
            statements.push_back(current);
            current.clear();
        } else {
            current.append(line);
            current += '\n';
        }
    }
    // A last statement without ';' is still kept, unless it holds only whitespace.
    if (current.find_first_not_of(" \t\r\n") != std::string::npos)
        statements.push_back(current);
    return statements;
}

}  // namespace corvexa::erpgen

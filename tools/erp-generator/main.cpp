// corvexa-erp-generator: writes a synthetic ERP database for the demo and
// the benchmarks. Run without arguments for the usage.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "db/ClientLibrary.h"
#include "platform/Platform.h"
#include "tools/erp-generator/ErpGenerator.h"

// Exit codes: 2 for a bad command line, 1 for any other std::exception during generation, and 0
// after the summary line is printed.
int main(int argc, char** argv) {
    using namespace corvexa;
    // argv[0] is left out, so only the words after the program name are parsed.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    erpgen::GeneratorOptions options;
    try {
        options = erpgen::parseGeneratorArguments(arguments);
    } catch (const erpgen::UsageError& error) {
        // The reason comes first, then the full usage text, on stderr.
        std::fprintf(stderr, "corvexa-erp-generator: %s\n%s", error.what(),
                     erpgen::generatorUsage().c_str());
        return 2;
    }
    try {
        // The client library is looked up in the program's own folder, and its master interface is
        // handed to the generator.
        const auto client = db::ClientLibrary::load(platform::programFolder());
        const erpgen::GenerationSummary summary =
            erpgen::generateErpDatabase(client->master(), options);
        std::printf("%s\n", summary.line().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvexa-erp-generator: %s\n", error.what());
        return 1;
    }
    return 0;
}

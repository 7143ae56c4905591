// corvexa-api-standin: a local HTTPS stand-in for the reporting API, for
// trying the program and its tests without the real service.

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/api-standin/ApiStandin.h"

namespace {

using corvexa::standin::ApiStandin;
using corvexa::standin::Reply;
using corvexa::standin::StandinOptions;

constexpr const char* kUsage =
    "usage: corvexa-api-standin [options]\n"
    "  --port N            listen on 127.0.0.1 port N (default: any free port)\n"
    "  --ca-file PATH      write the test CA here (default: api-standin-ca.pem)\n"
    "  --save-dir DIR      save every request as a numbered file in DIR (its JSON\n"
    "                      document also as .json; the dashboard page as painel.html)\n"
    "  --cert-host NAME    issue the server certificate to NAME (default: localhost)\n"
    "  --status N          answer with status N\n"
    "  --body TEXT         answer with TEXT\n"
    "  --content-type T    Content-Type of --status/--body replies\n"
    "  --hang SECONDS      wait this long before answering\n"
    "  --redirect URL      answer 302 with Location URL\n"
    "  --files DIR         answer a GET of /NAME with the file DIR/NAME (an update\n"
    "                      server: manifest, signature, installer)\n"
    "  --forget-requests   keep no request in memory once answered (benchmarks)\n"
    "Without a reply option: \"1\" to form posts, \"OK\" to anything else.\n"
    "GET / or /painel shows the last dashboard document received.\n"
    "Prints \"ready port=N url=... ca=...\" once serving; stops on SIGINT or SIGTERM.\n";

[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "corvexa-api-standin: " << message << "\n" << kUsage;
    std::exit(2);
}

// stoi throws on text that is not a number or is out of range, and that lands in the usage error.
// Requiring all characters to be used rejects "80x", and negative values are refused as well.
int toNumber(const std::string& text, const std::string& option) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size() && value >= 0) {
            return value;
        }
    } catch (const std::exception&) {
    }
    usageError("not a number for " + option + ": " + text);
}

}  // namespace

int main(int argc, char** argv) {
    StandinOptions options;
    options.caFile = "api-standin-ca.pem";
    Reply reply;
    bool fixedReply = false;
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=UTF-8";
    std::string filesDir;

    // Options are read left to right. For --hang and --redirect the later one wins, because each
    // replaces reply.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (option == "--forget-requests") {
            options.forgetRequests = true;
            continue;
        }
        constexpr std::string_view kTakesValue[] = {
            "--port", "--ca-file",      "--save-dir", "--cert-host", "--status",
            "--body", "--content-type", "--hang",     "--redirect",  "--files"};
        // Anything that is neither a flag nor listed here is refused. The final else below can
        // therefore only be --redirect.
        if (std::find(std::begin(kTakesValue), std::end(kTakesValue), option) ==
            std::end(kTakesValue)) {
            usageError("unknown option " + option);
        }
        if (i + 1 >= argc) {
            usageError("missing value for " + option);
        }
        const std::string value = argv[++i];
        if (option == "--port") {
            options.port = toNumber(value, option);
        } else if (option == "--ca-file") {
            options.caFile = value;
        } else if (option == "--save-dir") {
            options.saveDir = value;
        } else if (option == "--cert-host") {
            options.certificateHost = value;
        } else if (option == "--status") {
            status = toNumber(value, option);
            fixedReply = true;
        } else if (option == "--body") {
            body = value;
            fixedReply = true;
        } else if (option == "--content-type") {
            contentType = value;
        } else if (option == "--files") {
            filesDir = value;
        } else if (option == "--hang") {
            // Example: "--hang 5" replaces reply with a five-second wait, unless --status or
            // --body also appears.
            reply = Reply::hang(std::chrono::seconds(toNumber(value, option)));
        } else {  // --redirect
            reply = Reply::redirect(value);
        }
    }
    // A fixed reply is built after the loop, so --status or --body overrides --hang and --redirect
    // wherever they stand. --content-type alone never makes a fixed reply.
    if (fixedReply) {
        reply = Reply::fixed(status, body, contentType);
    }
    options.onRequest = [](const corvexa::standin::RecordedRequest& request) {
        // std::endl flushes each line, so a process reading the output sees every request as soon
        // as it is answered.
        std::cout << request.method << ' ' << request.target << ' ' << request.body.size()
                  << " bytes" << std::endl;
    };

    // The server threads inherit this mask, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before ApiStandin is built, so threads it starts are covered.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        ApiStandin standin(options);
        standin.setReply(reply);
        standin.setFilesDir(filesDir);
        // The ready line is printed only after the constructor, setReply and setFilesDir have
        // returned. The CA path is made absolute so a reader can use it from any directory.
        std::cout << "ready port=" << standin.port() << " url=" << standin.baseUrl()
                  << " ca=" << std::filesystem::absolute(options.caFile).string() << std::endl;
        int received = 0;
        // Blocks until SIGINT or SIGTERM arrives. The signal number is not used.
        sigwait(&stopSignals, &received);
        standin.stop();
        std::cout << "stopped" << std::endl;
    } catch (const std::exception& error) {
        // Failures while starting or stopping give exit code 1, usage errors give 2, and --help or
        // a normal stop gives 0.
        std::cerr << "corvexa-api-standin: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

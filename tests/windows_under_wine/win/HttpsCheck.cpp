// corvexa_https_check: one post (or probe) with the program's HTTPS client,
// for the checks that drive it under Wine against the stand-in. Prints
// key=value lines (the body in hex, byte-exact), or error=<message>.
//   corvexa_https_check URL [--cafile F] [--follow] [--tls12] [--timeout S]
//                           [--probe] [--body TEXT]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/win/WindowsEntry.h"
#include "net/HttpsClient.h"

// Turns the wide command line into UTF-8 strings with args[0] as the URL. With no arguments at all
// it prints usage and exits with 2, the same code an unknown option gets.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> args = corvexa::app::utf8Arguments(argc, argv);
    if (args.empty()) {
        std::fputs("usage: corvexa_https_check URL [options]\n", stderr);
        return 2;
    }
    corvexa::net::HttpRequest request;
    request.url = args[0];
    request.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    std::string caFile;
    bool probe = false;
    // An option that takes a value needs one more argument after it. A trailing "--timeout" has
    // hasValue false, so it falls to the unknown-option branch and exits with 2 instead of reading
    // past the end.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        const bool hasValue = i + 1 < args.size();
        if (option == "--cafile" && hasValue) {
            caFile = args[++i];
        } else if (option == "--follow") {
            request.followRedirects = true;
        } else if (option == "--tls12") {
            request.tls12Only = true;
        } else if (option == "--timeout" && hasValue) {
            // Parsed with std::stol as whole seconds, so "30" gives a total timeout of 30.
            request.totalTimeoutSeconds = std::stol(args[++i]);
        } else if (option == "--probe") {
            probe = true;
        } else if (option == "--body" && hasValue) {
            request.body = args[++i];
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // When --cafile is absent, caFile stays empty and is passed to the client as it is.
    const corvexa::net::HttpsClient client(caFile);
    try {
        // Only the URL and the timeout reach the probe; body, headers, --follow and --tls12 play
        // no part in it.
        if (probe) {
            client.probe(request.url, request.totalTimeoutSeconds);
            std::puts("probe=ok");
            return 0;
        }
        const corvexa::net::HttpResponse response = client.post(request);
        // One key=value line per field. truncated is printed as 0 or 1, and bodySize is the full
        // body size even when the hex below is capped.
        std::printf("status=%ld\nstatusLine=%s\ncontentType=%s\ntruncated=%d\nbodySize=%zu\n",
                    response.status, response.statusLine.c_str(), response.contentType.c_str(),
                    response.truncated ? 1 : 0, response.body.size());
        std::string hex;
        // Only the first 4096 bytes are hex-encoded, two lowercase digits each, so bodyHex has at
        // most 8192 characters; a body "OK" gives 4f4b.
        for (std::size_t i = 0; i < response.body.size() && i < 4096; ++i) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(response.body[i]));
            hex += two;
        }
        std::printf("bodyHex=%s\n", hex.c_str());
        return 0;
    } catch (const corvexa::net::HttpError& error) {
        std::printf("error=%s\n", error.what());
        return 3;
    }
}

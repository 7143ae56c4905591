/*
 * Sends one JSON body as an HTTP POST with libcurl on a fresh easy handle per call, and throws
 * std::runtime_error on a transfer error or a status outside 200–299. The constructor sets up
 * libcurl's global state and keeps the CA file that each post verifies against. post opens the
 * body's file when it has one, builds the headers, sets the options and performs the transfer.
 */
#include "tools/bench-feeds/BarePost.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace corvexa::bench {

namespace {

// Write callback that discards the reply: returning size * count tells libcurl every byte was
// taken, where a smaller value would abort the transfer.
size_t dropReply(char*, size_t size, size_t count, void*) {
    return size * count;
}

}  // namespace

BarePost::BarePost(std::string caFile) : m_caFile(std::move(caFile)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

void BarePost::post(const std::string& url, const feeds::FeedBody& body, bool tls12Only) const {
    const std::unique_ptr<FILE, decltype(&std::fclose)> file(
        body.inFile() ? std::fopen(body.path().c_str(), "rb") : nullptr, &std::fclose);
    if (body.inFile() && !file)
        throw std::runtime_error("cannot read " + body.path().string());
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    // Without it libcurl waits for a 100 Continue before a large body.
    headers = curl_slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> held(headers,
                                                                           &curl_slist_free_all);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // The low bits ask for at least TLS 1.2 and the high bits cap it, at 1.2 when tls12Only and at
    // libcurl's default maximum otherwise.
    curl_easy_setopt(h, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                         (tls12Only ? CURL_SSLVERSION_MAX_TLSv1_2 : CURL_SSLVERSION_MAX_DEFAULT));
    curl_easy_setopt(h, CURLOPT_CAINFO, m_caFile.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // With READDATA and no read function set, libcurl reads the file with its default fread-based
    // reader, and the size set below gives the length up front.
    if (file) {
        curl_easy_setopt(h, CURLOPT_READDATA, file.get());
    } else {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.bytes().data());
    }
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &dropReply);
    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK)
        throw std::runtime_error(url + ": " + curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw std::runtime_error(url + ": status " + std::to_string(status));
}

}  // namespace corvexa::bench

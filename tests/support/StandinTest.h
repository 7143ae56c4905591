#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "net/HttpsClient.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::net::testing {

// Each test gets its own stand-in with a fresh CA on a free port, and a
// folder for the CA file.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("CORVEXA_TEST_TMP");
        std::string pattern = (base != nullptr ? std::filesystem::path(base)
                                               : std::filesystem::temp_directory_path()) /
                              "net-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        startStandin({});
    }

    void TearDown() override {
        m_standin.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void startStandin(standin::StandinOptions options) {
        m_standin.reset();
        options.caFile = caFile();
        m_standin = std::make_unique<standin::ApiStandin>(std::move(options));
    }

    standin::ApiStandin& standin() { return *m_standin; }
    std::string url(const std::string& path) const { return m_standin->baseUrl() + path; }
    std::string caFile() const { return (m_dir / "ca.pem").string(); }
    HttpsClient trustingClient() const { return HttpsClient(caFile()); }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<standin::ApiStandin> m_standin;
};

// A loopback port that is bound but not listening: connecting to it is
// refused, and no other process can take it while this lives.
class RefusingPort {
public:
    RefusingPort() : RefusingPort(false) {}
    ~RefusingPort() {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return m_port; }

protected:
    explicit RefusingPort(bool listening) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket >= 0 &&
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            (!listening || ::listen(m_socket, 16) == 0)) {
            m_port = ntohs(address.sin_port);
        }
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A loopback port whose connections the system takes and nobody ever
// answers: not even the TLS handshake gets a reply.
class SilentPort : public RefusingPort {
public:
    SilentPort() : RefusingPort(true) {}
};

}  // namespace corvexa::net::testing

#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <string>

namespace corvexa::net::win {

// The `cafile` check on Windows. The system's chain engine cannot be told to
// trust only a file's certificates everywhere (Wine refuses an exclusive
// root), and its SSL policy passes a partial chain, so the program checks
// itself that the server's chain reaches one of the file's certificates
// with every link valid. The host name is left to WinHTTP, which still
// checks it.
class CaFileTrust {
public:
    // Reads every PEM certificate of the file (UTF-8 path). Throws HttpError
    // when the file cannot be read or holds no certificate.
    explicit CaFileTrust(const std::string& caFile);
    ~CaFileTrust();
    CaFileTrust(const CaFileTrust&) = delete;
    CaFileTrust& operator=(const CaFileTrust&) = delete;

    // Throws HttpError with a one-line reason when the chain of `server`
    // (with the intermediates it came with) does not reach a file
    // certificate, or a link on the way is expired, revoked or badly signed.
    void verify(PCCERT_CONTEXT server, const std::string& host) const;

private:
    bool holds(PCCERT_CONTEXT certificate) const;

    std::string m_file;
    HCERTSTORE m_store = nullptr;
};

}  // namespace corvexa::net::win

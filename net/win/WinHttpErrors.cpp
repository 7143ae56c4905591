#include "net/win/WinHttpErrors.h"

#include <winhttp.h>

#include "core/win/WideText.h"

namespace corvexa::net::win {

using corvexa::win::narrow;

namespace {

// The system's own text, when winhttp.dll carries one.
std::string systemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS,
        GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    for (wchar_t& c : wide) {
        if (c == L'\r' || c == L'\n')
            c = L' ';
    }
    while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    return narrow(wide);
}

}  // namespace

std::string winHttpErrorText(DWORD error, const std::string& host, unsigned port) {
    const std::string where = host + " port " + std::to_string(port);
    std::string text;
    switch (error) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            text = "Could not resolve host: " + host;
            break;
        case ERROR_WINHTTP_CANNOT_CONNECT:
            text = "Could not connect to " + where + ": refused or unreachable";
            break;
        case ERROR_WINHTTP_CONNECTION_ERROR:
            text = "Connection to " + where + " was closed or reset";
            break;
        case ERROR_WINHTTP_TIMEOUT:
            text = "Timed out waiting for " + where;
            break;
        case ERROR_WINHTTP_SECURE_INVALID_CA:
            text = "SSL certificate problem: the certificate of " + host +
                   " is signed by an authority that is not trusted";
            break;
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
            text = "SSL: the certificate of " + host + " does not carry that host name";
            break;
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
            text = "SSL certificate problem: " + host +
                   "'s certificate has expired or is not yet valid";
            break;
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
            text = "SSL certificate problem: " + host + "'s certificate was revoked";
            break;
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
            text =
                "SSL certificate problem: " + host + "'s certificate is not valid for a web server";
            break;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            // Without the reason (Wine gives none): the two usual causes.
            text = "TLS handshake with " + where +
                   " failed: its certificate is not trusted or does not name the host, or it "
                   "offers no TLS 1.2 or later";
            break;
        case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
            text = host + " asks for a client certificate";
            break;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            text = "Invalid reply from " + where;
            break;
        case ERROR_WINHTTP_OPERATION_CANCELLED:
            text = "Request to " + where + " was cancelled";
            break;
        case ERROR_WINHTTP_AUTODETECTION_FAILED:
        case ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT:
        case ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT:
            text = "The system's proxy settings could not be read (automatic configuration)";
            break;
        default:
            text = systemText(error);
            if (text.empty())
                text = "HTTPS request to " + where + " failed";
            break;
    }
    return text + " (WinHTTP error " + std::to_string(error) + ")";
}

HttpError::Kind winHttpErrorKind(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return HttpError::Kind::Unreachable;
        case ERROR_WINHTTP_TIMEOUT:
            return HttpError::Kind::TimedOut;
        default:
            return HttpError::Kind::Other;
    }
}

}  // namespace corvexa::net::win

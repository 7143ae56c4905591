/*
 * Turns a WinHTTP error number into a one-line message and a failure class. winHttpErrorText maps
 * the number to a FailureKind and adds winhttp.dll's or the system's text and the number.
 * winHttpErrorKind sorts the number into unreachable, timed out or other. Numbers neither switch
 * lists fall to RequestFailed and Other.
 */
#include "net/win/WinHttpErrors.h"

#include <winhttp.h>

#include "core/FailureText.h"
#include "core/win/WideText.h"

namespace corvexa::net::win {

using corvexa::win::narrow;

namespace {

// The system's own text, when winhttp.dll carries one.
std::string systemText(DWORD error) {
    wchar_t* text = nullptr;
    // With winhttp.dll's handle and FROM_SYSTEM, its message table is searched as well as the
    // system's; ALLOCATE_BUFFER makes FormatMessage allocate the text, freed with LocalFree below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS,
        GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When no text is found the length is 0, so an empty string results and the caller leaves that
    // part out.
    std::wstring wide = length && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    // Line breaks become spaces so the message stays on one line.
    for (wchar_t& c : wide) {
        if (c == L'\r' || c == L'\n')
            c = L' ';
    }
    // Trailing spaces and periods go: "Done.\r\n" becomes "Done.  " above and "Done" here.
    while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    return narrow(wide);
}

}  // namespace

std::string winHttpErrorText(DWORD error, const std::string& host, unsigned port) {
    // Any number not listed below keeps this general kind.
    FailureKind kind = FailureKind::RequestFailed;
    switch (error) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            kind = FailureKind::NameNotFound;
            break;
        case ERROR_WINHTTP_CANNOT_CONNECT:
            kind = FailureKind::RefusedOrUnreachable;
            break;
        case ERROR_WINHTTP_CONNECTION_ERROR:
            kind = FailureKind::ConnectionDropped;
            break;
        case ERROR_WINHTTP_SECURE_INVALID_CA:
            kind = FailureKind::CertificateNotTrusted;
            break;
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
            kind = FailureKind::CertificateOtherName;
            break;
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
            kind = FailureKind::CertificateInvalid;
            break;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            // Without the reason (Wine gives none): the usual causes.
            kind = FailureKind::TlsHandshakeFailed;
            break;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            kind = FailureKind::InvalidReply;
            break;
        default:
            break;
    }
    // The system's own text and the error's number, for support.
    const std::string system = systemText(error);
    // With no system text this part is just "WinHTTP error " and the number.
    const std::string original =
        (system.empty() ? "" : system + "; ") + "WinHTTP error " + std::to_string(error);
    return failureText(kind, atHost(host, port), original);
}

// Certificate and handshake refusals count as Unreachable, like name and connect failures.
// CONNECTION_ERROR and INVALID_SERVER_RESPONSE, though given their own texts above, fall to Other
// here.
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
        // winHttpErrorText has no case for this number and gives it the general RequestFailed
        // text.
        case ERROR_WINHTTP_TIMEOUT:
            return HttpError::Kind::TimedOut;
        default:
            return HttpError::Kind::Other;
    }
}

}  // namespace corvexa::net::win

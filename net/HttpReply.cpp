#include "net/HttpsClient.h"

// What every HTTPS client (libcurl here, WinHTTP on Windows) shares.
namespace corvexa::net {

bool isSuccess(const HttpResponse& response) {
    return response.status >= 200 && response.status <= 299;
}

HttpError::HttpError(HttpResponse response)
    : std::runtime_error(response.statusLine.empty()
                             ? "HTTP status " + std::to_string(response.status)
                             : response.statusLine),
      m_kind(Kind::Status),
      m_response(std::move(response)) {}

}  // namespace corvexa::net

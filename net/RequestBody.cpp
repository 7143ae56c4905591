/*
 * Feeds a request body to a sender in pieces. It either copies from the request's in-memory body
 * or streams from its file, and counts the bytes already sent. That count lets a repeated request
 * start again with rewind(), or send nothing more after drop().
 */
#include "net/RequestBody.h"

#include <algorithm>
#include <cstring>

namespace corvexa::net {

RequestBody::RequestBody(const HttpRequest& request) : m_memory(request.body) {
    m_size = m_memory.size();
    if (request.bodyFile.empty())
        return;
    m_fromFile = true;
    m_file.open(request.bodyFile, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(request.bodyFile, error);
    if (!m_file || error)
        throw HttpError("não foi possível ler o arquivo do corpo da requisição");
    m_size = size;
}

std::size_t RequestBody::read(char* into, std::size_t room) {
    // Clamps the read to what is left, so after a full send or drop() every call returns 0.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(room, m_size - m_sent));
    if (wanted == 0)
        return 0;
    if (m_fromFile) {
        m_file.read(into, static_cast<std::streamsize>(wanted));
        if (static_cast<std::size_t>(m_file.gcount()) != wanted)
            throw HttpError("corpo da requisição encurtado durante o envio");
    } else {
        std::memcpy(into, m_memory.data() + m_sent, wanted);
    }
    m_sent += wanted;
    return wanted;
}

void RequestBody::rewind() {
    m_sent = 0;
    if (m_fromFile) {
        // clear() comes first because seekg does nothing on a stream whose failbit is set.
        m_file.clear();
        m_file.seekg(0);
    }
}

void RequestBody::drop() {
    m_sent = m_size = 0;
}

}  // namespace corvexa::net

/*
 * Verifies a server certificate on Windows against a PEM CA file rather than the system roots
 * alone. The constructor loads every BEGIN/END certificate block into an in-memory store and
 * throws when none loads. verify() builds the server's chain from that store plus the certificates
 * the server sent. It walks the chain from the server's certificate, refusing on a fatal fault and
 * accepting at the first link byte-identical to a file certificate. Chain failures raise HttpError
 * marked Unreachable.
 */
#include "net/win/CaFileTrust.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/FailureText.h"
#include "core/win/WideText.h"
#include "net/HttpsClient.h"

namespace corvexa::net::win {

using corvexa::win::widen;

namespace {

constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";

// Faults that no trust anchor excuses, in a link up to the anchor.
constexpr DWORD kFatalLinkErrors =
    CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_REVOKED | CERT_TRUST_IS_NOT_SIGNATURE_VALID |
    CERT_TRUST_IS_CYCLIC | CERT_TRUST_INVALID_BASIC_CONSTRAINTS | CERT_TRUST_IS_NOT_VALID_FOR_USAGE;

std::string readFile(const std::string& file) {
    std::ifstream in(std::filesystem::path(widen(file)), std::ios::binary);
    if (!in)
        throw HttpError(failureText(FailureKind::CaFileUnreadable, aboutFile(file)));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A first call with a null buffer gets the size, and a second call fills it.
// CRYPT_STRING_BASE64HEADER accepts the block with its BEGIN/END lines. Any failure yields an
// empty vector, which the constructor skips.
std::vector<BYTE> decodeBase64(std::string_view pem) {
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr)) {
        return {};
    }
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              der.data(), &size, nullptr, nullptr)) {
        return {};
    }
    der.resize(size);
    return der;
}

// Frees the chain context on every exit from verify(), throws included.
struct Chain {
    PCCERT_CHAIN_CONTEXT context = nullptr;
    ~Chain() {
        if (context)
            CertFreeCertificateChain(context);
    }
};

// Closes the collection store however verify() leaves.
struct Store {
    HCERTSTORE handle = nullptr;
    ~Store() {
        if (handle)
            CertCloseStore(handle, 0);
    }
};

}  // namespace

CaFileTrust::CaFileTrust(const std::string& caFile) : m_file(caFile) {
    const std::string pem = readFile(caFile);
    m_store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (!m_store)
        throw HttpError(failureText(FailureKind::CaFileUnreadable, aboutFile(caFile),
                                    "CertOpenStore error " + std::to_string(GetLastError())));
    int count = 0;
    for (std::size_t at = pem.find(kBegin); at != std::string::npos;
         at = pem.find(kBegin, at + kBegin.size())) {
        // A BEGIN with no END after it stops the scan, and blocks already read are kept.
        const std::size_t end = pem.find(kEnd, at);
        if (end == std::string::npos)
            break;
        const std::vector<BYTE> der =
            decodeBase64(std::string_view(pem).substr(at, end + kEnd.size() - at));
        // Blocks that fail to decode or add are skipped silently. With CERT_STORE_ADD_USE_EXISTING
        // a repeated certificate still succeeds, so it counts again.
        if (!der.empty() &&
            CertAddEncodedCertificateToStore(m_store, X509_ASN_ENCODING, der.data(),
                                             static_cast<DWORD>(der.size()),
                                             CERT_STORE_ADD_USE_EXISTING, nullptr)) {
            ++count;
        }
    }
    // Closed here because a destructor does not run for a constructor that throws.
    if (count == 0) {
        CertCloseStore(m_store, 0);
        m_store = nullptr;
        throw HttpError(failureText(FailureKind::CaFileUnreadable, aboutFile(caFile),
                                    "nenhum certificado PEM no arquivo"));
    }
}

// Byte for byte: the system's own comparison looks at issuer and serial
// number only, which a certificate from another CA can repeat.
bool CaFileTrust::holds(PCCERT_CONTEXT certificate) const {
    // Each enumeration call frees the context passed in, so only the match returned early needs
    // freeing.
    for (PCCERT_CONTEXT own = CertEnumCertificatesInStore(m_store, nullptr); own;
         own = CertEnumCertificatesInStore(m_store, own)) {
        if (own->cbCertEncoded == certificate->cbCertEncoded &&
            std::memcmp(own->pbCertEncoded, certificate->pbCertEncoded, own->cbCertEncoded) == 0) {
            CertFreeCertificateContext(own);
            return true;
        }
    }
    return false;
}

CaFileTrust::~CaFileTrust() {
    if (m_store)
        CertCloseStore(m_store, 0);
}

void CaFileTrust::verify(PCCERT_CONTEXT server, const std::string& host) const {
    // The links may come from the file or from what the server sent.
    Store links;
    links.handle = CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr);
    if (!links.handle)
        throw HttpError(failureText(FailureKind::CertificateNotTrusted, atHost(host),
                                    "CertOpenStore error " + std::to_string(GetLastError())));
    // The server's store holds the intermediates it sent, which let the chain reach a file
    // certificate through them.
    CertAddStoreToCollection(links.handle, m_store, 0, 0);
    if (server->hCertStore)
        CertAddStoreToCollection(links.handle, server->hCertStore, 0, 0);

    // A link lacking server-authentication usage is flagged CERT_TRUST_IS_NOT_VALID_FOR_USAGE, one
    // of the fatal faults.
    LPSTR serverAuth[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = serverAuth;
    Chain chain;
    // CERT_TRUST_IS_UNTRUSTED_ROOT is not a fatal fault, so a root known only to the file still
    // passes.
    if (!CertGetCertificateChain(nullptr, server, nullptr, links.handle, &para, 0, nullptr,
                                 &chain.context) ||
        chain.context->cChain == 0) {
        throw HttpError(failureText(FailureKind::CertificateNotTrusted, atHost(host),
                                    "a cadeia do certificado não pôde ser montada"),
                        HttpError::Kind::Unreachable);
    }
    const CERT_SIMPLE_CHAIN* simple = chain.context->rgpChain[0];
    // Index 0 is the server's certificate. Faults are checked before the match, so a faulty anchor
    // is refused too, while links above the anchor are never examined.
    for (DWORD i = 0; i < simple->cElement; ++i) {
        const CERT_CHAIN_ELEMENT* link = simple->rgpElement[i];
        if (link->TrustStatus.dwErrorStatus & kFatalLinkErrors) {
            throw HttpError(
                failureText(FailureKind::CertificateInvalid, atHost(host),
                            "a cadeia tem um certificado vencido, revogado ou mal assinado"),
                HttpError::Kind::Unreachable);
        }
        if (holds(link->pCertContext))
            return;
    }
    // No link matched: the chain ended at a root that the file does not hold.
    throw HttpError(failureText(FailureKind::CertificateNotTrusted, atHost(host),
                                "a cadeia não chega a um certificado do cafile " + m_file),
                    HttpError::Kind::Unreachable);
}

}  // namespace corvexa::net::win

/*
 * Carries out one update check against a channel. It fetches the manifest and its .sig file over
 * HTTPS and verifies the signature with the channel's public key before parsing anything. It then
 * applies the product, version, https, same-server and size rules. When a download folder is set,
 * download saves the installer under a fresh name, reopens it as a HeldFile, and compares size and
 * SHA-256 through that handle; only a match returns Ready with the held file attached. Once the
 * manifest is parsed, every outcome carries the announced version.
 */
#include "update/UpdateCheck.h"

#include <cctype>
#include <random>

#include "net/HttpsClient.h"
#include "net/Url.h"
#include "update/Manifest.h"
#include "update/SignatureCheck.h"
#include "update/Version.h"

namespace corvexa::update {

namespace {

using Kind = UpdateOutcome::Kind;

// Every request gets this connect limit; the total limit depends on what is fetched.
constexpr long kConnectSeconds = 15;
constexpr long kManifestSeconds = 60;
// A few MB over a slow shop line.
constexpr long kInstallerSeconds = 30 * 60;

UpdateOutcome outcome(Kind kind, std::string line, std::string version = {}) {
    UpdateOutcome result;
    result.kind = kind;
    result.line = std::move(line);
    result.version = std::move(version);
    return result;
}

// Every refusal line shares the same prefix and ends with a period.
UpdateOutcome refused(const std::string& reason, std::string version = {}) {
    return outcome(Kind::Refused, "Atualização recusada: " + reason + ".", std::move(version));
}

// The server's own status line is preferred; when it is empty, the text falls back to a form such
// as HTTP 404.
std::string statusOf(const net::HttpResponse& response) {
    return response.statusLine.empty() ? "HTTP " + std::to_string(response.status)
                                       : response.statusLine;
}

// "host:port" in lower case, the default port written out: two addresses
// on the same server give the same text.
std::string serverOf(const std::string& url) {
    // Both callers pass only addresses that passed isHttpsAddress.
    std::string authority = url.substr(url.find("://") + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    for (char& c : authority)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto colon = authority.rfind(':');
    const auto bracket = authority.rfind(']');
    // A colon before the last ']' belongs to an IPv6 literal: [::1] gets :443, while [::1]:8443
    // keeps its own port.
    if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket))
        authority += ":443";
    return authority;
}

// Sixteen hex digits from random_device (64 bits), so each downloaded file gets a new name.
std::string freshTag() {
    std::random_device random;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string tag;
    for (int i = 0; i < 16; ++i)
        tag += "0123456789abcdef"[digit(random)];
    return tag;
}

net::HttpRequest getOf(const std::string& url, long totalSeconds) {
    net::HttpRequest request;
    request.url = url;
    request.connectTimeoutSeconds = kConnectSeconds;
    request.totalTimeoutSeconds = totalSeconds;
    return request;
}

}  // namespace

UpdateCheck::UpdateCheck(UpdateChannel channel, std::string runningVersion)
    : m_channel(std::move(channel)), m_runningVersion(std::move(runningVersion)) {}

UpdateOutcome UpdateCheck::run() const {
    // Tested before any network traffic: without a key, nothing is fetched.
    if (m_channel.publicKey.empty()) {
        return outcome(Kind::NoKey,
                       "Atualizações desligadas: esta compilação do Corvexa não tem a chave "
                       "pública de atualização.");
    }
    const std::string& address = m_channel.address;
    if (!net::isHttpsAddress(address))
        return refused("o endereço de atualização precisa começar com https:// (" + address + ")");

    const net::HttpsClient client(m_channel.caFile);
    std::string text;
    std::string signature;
    try {
        // The manifest body is capped at kMaxManifestBytes, and the signature below at
        // kMaxSignatureBytes.
        const net::HttpResponse reply =
            client.get(getOf(address, kManifestSeconds), kMaxManifestBytes);
        if (!net::isSuccess(reply))
            return refused("o manifesto " + address + " respondeu " + statusOf(reply));
        text = reply.body;
        // The signature lives at the manifest address with .sig appended, such as
        // .../manifest.txt.sig.
        const std::string signatureAddress = address + ".sig";
        const net::HttpResponse signatureReply =
            client.get(getOf(signatureAddress, kManifestSeconds), kMaxSignatureBytes);
        if (!net::isSuccess(signatureReply)) {
            return refused("o manifesto não tem assinatura (" + signatureAddress + " respondeu " +
                           statusOf(signatureReply) + ")");
        }
        signature = signatureReply.body;
    } catch (const net::HttpError& error) {
        // Only unreachable or timed-out errors count as temporary and produce Unreachable; any
        // other HttpError is a refusal.
        if (error.kind() == net::HttpError::Kind::Unreachable ||
            error.kind() == net::HttpError::Kind::TimedOut) {
            return outcome(Kind::Unreachable,
                           std::string("Verificação de atualização sem resposta: ") + error.what() +
                               "; nova tentativa na próxima hora.");
        }
        return refused(std::string("o manifesto não pôde ser lido: ") + error.what());
    }

    // Verified over the raw bytes before parseManifest runs, so no unsigned text reaches the
    // parser.
    if (!signatureVerifies(m_channel.publicKey, text, signature))
        return refused(
            "a assinatura do manifesto não confere com a chave de atualização do Corvexa");
    Manifest manifest;
    try {
        manifest = parseManifest(text);
    } catch (const ManifestError& error) {
        return refused(std::string("manifesto inválido: ") + error.what());
    }
    const std::string& version = manifest.versao;
    if (manifest.produto != kProductName) {
        return refused(
            "o manifesto é do produto \"" + manifest.produto + "\", não do " + kProductName,
            version);
    }
    const auto running = parseVersion(m_runningVersion);
    if (!running)
        return refused("a versão em uso (\"" + m_runningVersion + "\") não pôde ser lida", version);
    if (compareVersions(manifest.version, *running) <= 0) {
        return outcome(Kind::NothingNew,
                       "Nenhuma atualização: a versão anunciada (" + version +
                           ") não é mais nova que a em uso (" + m_runningVersion + ").",
                       version);
    }
    // A plain file name is resolved beside the manifest; an absolute address is used as given and
    // must also be https.
    const std::string installer = installerAddress(manifest, address);
    if (!net::isHttpsAddress(installer)) {
        return refused("o endereço do instalador precisa começar com https:// (" + installer + ")",
                       version);
    }
    if (serverOf(installer) != serverOf(address)) {
        return refused("o instalador (" + serverOf(installer) +
                           ") não está no servidor do manifesto (" + serverOf(address) + ")",
                       version);
    }
    // The announced size is checked against the limit before anything is downloaded.
    if (manifest.tamanho > kMaxInstallerBytes) {
        return refused("o instalador anunciado tem " + std::to_string(manifest.tamanho) +
                           " bytes, acima do limite de " + std::to_string(kMaxInstallerBytes),
                       version);
    }
    // With no download folder, a newer version is only announced and nothing is downloaded.
    if (m_downloadFolder.empty()) {
        return outcome(
            Kind::Announced,
            "Nova versão " + version + " anunciada: atualize pelo gerenciador de pacotes.",
            version);
    }
    return download(client, version, installer, manifest.tamanho, manifest.sha256);
}

UpdateOutcome UpdateCheck::download(const net::HttpsClient& client, const std::string& version,
                                    const std::string& address, std::uint64_t size,
                                    const std::string& sha256) const {
    std::error_code ignored;
    // Errors from creating the folder are ignored here.
    std::filesystem::create_directories(m_downloadFolder, ignored);
    // A name never used before: nothing already there is ever opened.
    const std::filesystem::path file =
        m_downloadFolder / ("Corvexa-Setup-" + version + "-" + freshTag() + ".exe");
    try {
        const net::HttpResponse response =
            client.getToFile(getOf(address, kInstallerSeconds), file, size);
        if (!net::isSuccess(response))
            return refused("o instalador " + address + " respondeu " + statusOf(response), version);
    } catch (const net::HttpError& error) {
        return refused(std::string("o download do instalador falhou: ") + error.what(), version);
    }

    std::unique_ptr<HeldFile> held;
    try {
        // Reopened as a HeldFile, so the size and hash below are read through the same handle that
        // will later start it.
        held = HeldFile::open(file);
        const std::uint64_t got = held->size();
        // The size is compared first, so a file of the wrong size is never hashed.
        if (got != size) {
            held->discard();
            return refused("o instalador baixado tem " + std::to_string(got) +
                               " bytes; o manifesto anuncia " + std::to_string(size),
                           version);
        }
        const std::string digest = hexOf(held->sha256());
        // Compared as lower-case text, which is the form parseManifest stored.
        if (digest != sha256) {
            held->discard();
            return refused("o SHA-256 do instalador baixado (" + digest +
                               ") difere do anunciado (" + sha256 + ")",
                           version);
        }
    } catch (const std::exception& error) {
        // If open failed there is no handle, so the file is removed by its path instead.
        if (held)
            held->discard();
        else
            std::filesystem::remove(file, ignored);
        return refused(std::string("o instalador baixado não pôde ser conferido: ") + error.what(),
                       version);
    }
    UpdateOutcome ready =
        outcome(Kind::Ready,
                "Versão " + version +
                    " baixada e conferida (tamanho e SHA-256): " + file.filename().string() + ".",
                version);
    // Ownership of the held file moves into the outcome, keeping it held until the caller starts
    // or discards it.
    ready.installer = std::move(held);
    return ready;
}

}  // namespace corvexa::update

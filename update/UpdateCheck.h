#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "update/HeldFile.h"

namespace corvexa::net {
class HttpsClient;
}

namespace corvexa::update {

// Where updates come from, as the installation says: values only an
// administrator can change, and the key the program was built with.
struct UpdateChannel {
    std::string address;  // the manifest's https:// address; empty: updates off
    // PEM file of the authorities trusted for that server instead of the
    // system's; empty: the system's.
    std::string caFile;
    // The vendor's public key (SubjectPublicKeyInfo, DER); empty when the
    // program was built without one.
    std::vector<unsigned char> publicKey;
};

inline constexpr const char* kProductName = "Corvexa";
// Manifests and signatures are small; an installer is a few MB.
inline constexpr std::size_t kMaxManifestBytes = 16 * 1024;
inline constexpr std::size_t kMaxSignatureBytes = 1024;
inline constexpr std::uint64_t kMaxInstallerBytes = 256ull * 1024 * 1024;

struct UpdateOutcome {
    enum class Kind {
        NoKey,        // the program was built without the vendor's key
        Unreachable,  // the update server could not be reached at all
        Refused,      // something failed a check, or the server answered wrongly
        NothingNew,   // the version announced is not newer than this one
        Announced,    // newer, not downloaded (no download folder: Linux)
        Ready,        // newer, downloaded and verified: `installer` holds it
    };
    Kind kind = Kind::Refused;
    // The log line that says it, in Portuguese.
    std::string line;
    std::string version;  // the version announced, once a signed manifest said it
    std::unique_ptr<HeldFile> installer;

    // Whether the check reached a verdict that holds for the day: anything
    // but a server that could not be reached, which is tried again sooner.
    bool verdict() const { return kind != Kind::Unreachable; }
};

// One update check: the manifest and its signature (address + ".sig"),
// verified with the channel's key; only a newer version of this product is
// taken. With a download folder, its installer is downloaded there under a
// fresh name, with its announced size as the cap, and checked (size,
// SHA-256) through the handle that keeps it (HeldFile). Nothing is run
// here. Every refusal removes what was downloaded.
class UpdateCheck {
public:
    UpdateCheck(UpdateChannel channel, std::string runningVersion);

    void setDownloadFolder(std::filesystem::path folder) { m_downloadFolder = std::move(folder); }

    UpdateOutcome run() const;

private:
    UpdateOutcome download(const net::HttpsClient& client, const std::string& version,
                           const std::string& address, std::uint64_t size,
                           const std::string& sha256) const;

    UpdateChannel m_channel;
    std::string m_runningVersion;
    std::filesystem::path m_downloadFolder;
};

}  // namespace corvexa::update

/*
 * Test fixture that runs an ApiStandin serving the files of a temporary folder, signs each
 * published manifest with its own UpdateKey, and hands tests an UpdateChannel aimed at that
 * server. SetUp creates the publish folder and the ApiStandin with a CA file in the same temporary
 * folder. Tests then publish an installer and its signed manifest, run an update check against
 * channel(), and can count the entries left in the downloads folder afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/TestDatabase.h"
#include "tests/support/UpdateKey.h"
#include "tools/api-standin/ApiStandin.h"
#include "update/UpdateCheck.h"

namespace corvexa::update::testing {

// The stand-in as the vendor's update server: what is published in its
// files folder is served, signed with a key of the test's own; downloads
// land in a folder of the test's.
class UpdateServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(published());
        standin::StandinOptions options;
        // The same ca.pem path is the one channel() passes on, so server and client are set up
        // with one file.
        options.caFile = (m_folder.path() / "ca.pem").string();
        m_standin = std::make_unique<standin::ApiStandin>(options);
        m_standin->setFilesDir(published().string());
    }

    std::filesystem::path published() const { return m_folder.path() / "publicado"; }
    std::filesystem::path downloads() const { return m_folder.path() / "atualizacao"; }
    std::string url(const std::string& path) const { return m_standin->baseUrl() + path; }
    std::string manifestUrl() const { return url("/corvexa/atualizacao.txt"); }
    standin::ApiStandin& standin() { return *m_standin; }
    const corvexa::testing::UpdateKey& key() const { return m_key; }

    UpdateChannel channel() const {
        // Manifest address, CA file and the public half of the fixture's key, in the order
        // UpdateChannel takes them.
        return {manifestUrl(), (m_folder.path() / "ca.pem").string(), m_key.publicKey()};
    }

    void publishFile(const std::string& name, const std::string& bytes) const {
        // Creates subfolders such as corvexa/ first, so nested names can be published.
        std::filesystem::create_directories((published() / name).parent_path());
        // Binary mode keeps bytes and line ends exactly as given, which matters because both the
        // signature and the sha256 cover exact bytes.
        std::ofstream(published() / name, std::ios::binary) << bytes;
    }
    // The manifest and its signature, as scripts/publish-update leaves them.
    void publishManifest(const std::string& text) const {
        publishFile("corvexa/atualizacao.txt", text);
        // The signature is made over the very text just written, so editing the manifest file
        // alone afterwards makes verification fail.
        publishFile("corvexa/atualizacao.txt.sig", m_key.sign(text));
    }
    // An installer of version `versao` and its manifest.
    void publishVersion(const std::string& versao, const std::string& installer) const {
        const std::string name = "Corvexa-Setup-" + versao + ".exe";
        publishFile("corvexa/" + name, installer);
        // Size and hash are computed from the installer bytes, so the manifest matches the
        // published file unless a test changes one of them later.
        publishManifest(corvexa::testing::manifestText(versao, name, installer.size(),
                                                       corvexa::testing::sha256Hex(installer)));
    }

    std::size_t downloadsLeft() const {
        // The error_code overloads keep a missing downloads folder from throwing; it then counts
        // as 0 entries.
        std::error_code ignored;
        std::size_t count = 0;
        for (std::filesystem::directory_iterator entry(downloads(), ignored), end;
             !ignored && entry != end; entry.increment(ignored))
            ++count;
        return count;
    }

private:
    // Declared first, so destroyed last: m_standin is torn down before the folder object it serves
    // from.
    corvexa::testing::TempFolder m_folder;
    corvexa::testing::UpdateKey m_key;
    std::unique_ptr<standin::ApiStandin> m_standin;
};

}  // namespace corvexa::update::testing

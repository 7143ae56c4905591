// scripts/publish-update: the manifest and signature a vendor uploads, made
// from an installer's version resource and the vendor's key.
#include <gmock/gmock.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>

#include "core/FileText.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/UpdateKey.h"
#include "update/Manifest.h"
#include "update/SignatureCheck.h"

namespace corvexa::update {
namespace {

using corvexa::testing::entreAspas;
using corvexa::testing::rodar;
using ::testing::HasSubstr;

// What the script reads of an installer: the version resource's fixed
// part (signature FEEF04BD, structure version, then 1.2 and 3.4 as
// little-endian 16-bit halves), somewhere after the PE header.
std::string installerOfVersion(unsigned major, unsigned minor, unsigned release, unsigned build) {
    // The word helper appends two 16-bit values, each low byte first. For (1,2,300,65535),
    // word(2,1) gives 02 00 01 00 and word(65535,300) gives FF FF 2C 01.
    std::string bytes = "MZ" + std::string(300, '\x90');
    const auto word = [&](unsigned low, unsigned high) {
        for (unsigned v : {low, high}) {
            bytes += static_cast<char>(v & 0xff);
            bytes += static_cast<char>(v >> 8);
        }
    };
    // The signature bytes come before the structure version word(0,1). The version halves follow
    // in the order the comment above gives.
    bytes += std::string("\xBD\x04\xEF\xFE", 4);
    word(0, 1);
    word(minor, major);
    word(build, release);
    // Trailing bytes, so the fixed part is not at the end of the file.
    return bytes + std::string(1000, '\x7f');
}

class PublishUpdateTest : public ::testing::Test {
protected:
    // The base is appended in single quotes only when it is not empty. The pair holds the script's
    // output and its exit code.
    std::pair<std::string, int> publish(const std::filesystem::path& installer,
                                        const std::filesystem::path& key,
                                        const std::string& base = {}) {
        return rodar(
            entreAspas(std::filesystem::path(CORVEXA_SOURCE_DIR) / "scripts" / "publish-update") +
            " " + entreAspas(installer) + " " + entreAspas(key) +
            (base.empty() ? "" : " '" + base + "'"));
    }

    corvexa::testing::TempFolder folder;
    corvexa::testing::UpdateKey key;
};

TEST_F(PublishUpdateTest, TheManifestCarriesTheResourcesVersionAndVerifiesWithTheKey) {
    const std::filesystem::path installer = folder.path() / "Corvexa-Setup-1.2.3.4.exe";
    const std::string bytes = installerOfVersion(1, 2, 300, 65535);
    std::ofstream(installer, std::ios::binary) << bytes;
    key.writePrivatePem(folder.path() / "chave.pem");

    for (const std::string base : {"", "https://atualiza.exemplo.com.br/corvexa/"}) {
        SCOPED_TRACE(base);
        const auto [output, code] = publish(installer, folder.path() / "chave.pem", base);
        ASSERT_EQ(code, 0) << output;
        const std::string text = readFileBytes(folder.path() / "atualizacao.txt");
        const Manifest manifest = parseManifest(text);
        EXPECT_EQ(manifest.produto, "Corvexa");
        EXPECT_EQ(manifest.versao, "1.2.300.65535");
        // Without a base, the manifest names the bare file. With a base, the file name is appended
        // to it.
        EXPECT_EQ(manifest.instalador,
                  base.empty()
                      ? "Corvexa-Setup-1.2.3.4.exe"
                      : "https://atualiza.exemplo.com.br/corvexa/Corvexa-Setup-1.2.3.4.exe");
        EXPECT_EQ(manifest.tamanho, bytes.size());
        EXPECT_EQ(manifest.sha256, corvexa::testing::sha256Hex(bytes));
        // The signature file must verify against the public half of the same key over the exact
        // manifest text.
        EXPECT_TRUE(signatureVerifies(key.publicKey(), text,
                                      readFileBytes(folder.path() / "atualizacao.txt.sig")));
    }
}

TEST_F(PublishUpdateTest, WhatCannotBePublishedIsRefusedAndNothingWritten) {
    const std::filesystem::path installer = folder.path() / "Corvexa-Setup.exe";
    std::ofstream(installer, std::ios::binary) << installerOfVersion(1, 0, 1, 0);
    const std::filesystem::path noVersion = folder.path() / "sem-versao.exe";
    // Starts with MZ but has no signature bytes, so no version can be found.
    std::ofstream(noVersion, std::ios::binary) << "MZ" << std::string(4000, '\0');
    // Same valid bytes as the good installer, but the name contains a space.
    const std::filesystem::path badName = folder.path() / "Corvexa Setup.exe";
    std::ofstream(badName, std::ios::binary) << installerOfVersion(1, 0, 1, 0);
    key.writePrivatePem(folder.path() / "chave.pem");
    // A key of another curve.
    {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> p384(EVP_EC_gen("P-384"),
                                                                 &EVP_PKEY_free);
        std::FILE* out = std::fopen((folder.path() / "p384.pem").c_str(), "wb");
        // Written as unencrypted PEM, so the script reads the key and then rejects its curve.
        PEM_write_PrivateKey(out, p384.get(), nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(out);
    }
    struct Case {
        std::filesystem::path installer;
        const char* key;
        std::string base;
        const char* message;
    };
    const Case cases[] = {
        {noVersion, "chave.pem", "", "has no version resource"},
        {installer, "p384.pem", "", "is not an ECDSA P-256 private key"},
        {installer, "chave.pem", "http://atualiza.exemplo.com.br/", "must start with https://"},
        {badName, "chave.pem", "", "rename the installer"},
    };
    // Every case must exit non-zero, print its message, and leave neither the manifest nor the
    // signature behind.
    for (const Case& c : cases) {
        const auto [output, code] = publish(c.installer, folder.path() / c.key, c.base);
        EXPECT_NE(code, 0) << c.message;
        EXPECT_THAT(output, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "atualizacao.txt")) << c.message;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "atualizacao.txt.sig")) << c.message;
    }
}

}  // namespace
}  // namespace corvexa::update

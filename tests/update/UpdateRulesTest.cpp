// What a manifest must be, and the cryptography that vouches for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

#include "tests/support/SignatureVector.h"
#include "tests/support/UpdateKey.h"
#include "update/EcdsaDer.h"
#include "update/Manifest.h"
#include "update/Sha256.h"
#include "update/SignatureCheck.h"
#include "update/Version.h"

namespace corvexa::update {
namespace {

using ::testing::HasSubstr;

TEST(UpdateVersion, DottedNumbersCompareNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    for (const Case& c :
         {Case{"1.0.1.0", "1.0.0.0", 1}, Case{"1.0.0.10", "1.0.0.9", 1}, Case{"1.2", "1.2.0.0", 0},
          Case{"2", "1.65535.65535.65535", 1}, Case{"0.9.9", "1.0", -1}, Case{"01.0", "1.0", 0}}) {
        const auto a = parseVersion(c.a);
        const auto b = parseVersion(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(compareVersions(*a, *b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(*b, *a), -c.order) << c.b << " vs " << c.a;
    }
    // Refused: empty text, an empty part at either end or in the middle, a fifth part, a part of
    // 65536, any suffix or prefix, a sign, a separator other than '.', and leading space.
    for (const char* bad :
         {"", "1.", ".1", "1..0", "1.0.0.0.0", "1.65536", "1.0-beta", " 1.0", "+1", "1,0", "v1.0"})
        EXPECT_FALSE(parseVersion(bad)) << bad;
}

// Lowercase is the form the parser must return, whatever case the manifest used.
const std::string kSha(64, 'a');

TEST(UpdateManifest, TheFiveKeysAreRead) {
    // Everything but the five keys is skipped without error: CRLF line ends, a '#' line, a blank
    // line, keys that only begin like produto, and an unknown key after sha256. The sha256 is
    // written in uppercase and must come back equal to kSha.
    const Manifest m = parseManifest(
        "# Corvexa\r\nprodutor=ignorada\r\nprodutoX=ignorada\r\n\r\nproduto=Corvexa\r\n"
        "versao=1.0.1.0\r\ninstalador=Corvexa-Setup-1.0.1.0.exe\r\ntamanho=8123456\r\n"
        "sha256=" +
        std::string(64, 'A') + "\r\nnova_chave=de uma versão futura\r\n");
    EXPECT_EQ(m.produto, "Corvexa");
    EXPECT_EQ(m.versao, "1.0.1.0");
    // versao is kept twice: as the written text and as its parsed parts.
    EXPECT_EQ(m.version, (std::vector<unsigned>{1, 0, 1, 0}));
    EXPECT_EQ(m.instalador, "Corvexa-Setup-1.0.1.0.exe");
    EXPECT_EQ(m.tamanho, 8123456u);
    EXPECT_EQ(m.sha256, kSha);
}

TEST(UpdateManifest, WhatIsNotAManifestIsNamed) {
    const std::string good = "produto=Corvexa\nversao=1.0.1.0\ninstalador=a.exe\ntamanho=10\n";
    struct Case {
        std::string text;
        const char* reason;
    };
    // Each case breaks one rule of an otherwise complete manifest. Values are not trimmed, so "1.0
    // " with its trailing space fails; tamanho fails at zero, when negative and when twenty digits
    // overflow; sha256 fails at 63 characters and on the non-hex 'g'.
    const Case cases[] = {
        {good, "falta a chave sha256"},
        {good + "sha256=" + kSha + "\nversao=1.0.2.0\n", "a chave versao aparece mais de uma vez"},
        {good + "sha256=" + kSha + "\nsem igual\n", "linha sem '='"},
        {"produto=\nversao=1\ninstalador=a.exe\ntamanho=1\nsha256=" + kSha, "produto vazio"},
        {"produto=Corvexa\nversao=1.0 \ninstalador=a.exe\ntamanho=1\nsha256=" + kSha,
         "versao inválida: 1.0 "},
        {"produto=Corvexa\nversao=1\ninstalador=../a.exe\ntamanho=1\nsha256=" + kSha,
         "instalador não é um endereço nem um nome de arquivo"},
        {"produto=Corvexa\nversao=1\ninstalador=/tmp/a.exe\ntamanho=1\nsha256=" + kSha,
         "instalador não é um endereço nem um nome de arquivo"},
        {"produto=Corvexa\nversao=1\ninstalador=a.exe\ntamanho=0\nsha256=" + kSha,
         "tamanho inválido: 0"},
        {"produto=Corvexa\nversao=1\ninstalador=a.exe\ntamanho=-5\nsha256=" + kSha,
         "tamanho inválido"},
        {"produto=Corvexa\nversao=1\ninstalador=a.exe\ntamanho=99999999999999999999\nsha256=" +
             kSha,
         "tamanho inválido"},
        {good + "sha256=" + std::string(63, 'a'), "sha256 inválido"},
        {good + "sha256=" + std::string(63, 'a') + "g", "sha256 inválido"},
    };
    // A manifest that parses is reported and the loop goes on; an exception other than
    // ManifestError escapes and fails the whole test.
    for (const Case& c : cases) {
        try {
            parseManifest(c.text);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const ManifestError& error) {
            // Only a substring is required, so a message may carry detail beyond its reason.
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.text;
        }
    }
}

TEST(UpdateManifest, AFileNameIsTheManifestsNeighbour) {
    Manifest m;
    m.instalador = "Corvexa-Setup-1.0.1.0.exe";
    // A bare file name replaces the last path segment of the manifest address, and the query
    // "?x=1" goes with it.
    EXPECT_EQ(installerAddress(m, "https://atualiza.exemplo.com.br/corvexa/atualizacao.txt?x=1"),
              "https://atualiza.exemplo.com.br/corvexa/Corvexa-Setup-1.0.1.0.exe");
    // With no path at all, a slash is put between host and file name.
    EXPECT_EQ(installerAddress(m, "https://atualiza.exemplo.com.br"),
              "https://atualiza.exemplo.com.br/Corvexa-Setup-1.0.1.0.exe");
    m.instalador = "https://cdn.exemplo.com.br/Corvexa-Setup-1.0.1.0.exe";
    // A full address in instalador is returned unchanged, whatever the manifest address.
    EXPECT_EQ(installerAddress(m, "https://atualiza.exemplo.com.br/atualizacao.txt"), m.instalador);
}

TEST(UpdateSha256, KnownDigestsWholeOrInPieces) {
    EXPECT_EQ(hexOf(sha256Of("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexOf(sha256Of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    Sha256 pieces;
    // 4093 is not a multiple of SHA-256's 64-byte block, so add() must carry partial blocks
    // between calls; 244 full chunks cover 998692 bytes and the last call adds the remaining 1308.
    for (std::size_t at = 0; at < million.size(); at += 4093)
        pieces.add(million.data() + at, std::min<std::size_t>(4093, million.size() - at));
    EXPECT_EQ(hexOf(pieces.finish()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

std::span<const unsigned char> vectorKey() {
    return testing::vector::kPublicKey;
}

TEST(UpdateSignature, OnlyTheKeysSignatureOverTheExactTextVerifies) {
    using testing::vector::kMessage;
    using testing::vector::kSignature;
    // The vector key's signature over kMessage verifies; each check below changes one thing and
    // must fail.
    EXPECT_TRUE(signatureVerifies(vectorKey(), kMessage, kSignature));

    std::string altered(kMessage);
    altered[altered.find("1.0.1.0")] = '2';
    EXPECT_FALSE(signatureVerifies(vectorKey(), altered, kSignature));
    // A trailing newline alone breaks verification: the signature covers the exact bytes with no
    // normalising.
    EXPECT_FALSE(signatureVerifies(vectorKey(), std::string(kMessage) + "\n", kSignature));
    std::string flipped(kSignature);
    // Flips the lowest bit of byte 10 of the DER signature.
    flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
    EXPECT_FALSE(signatureVerifies(vectorKey(), kMessage, flipped));
    EXPECT_FALSE(signatureVerifies(vectorKey(), kMessage, ""));

    // Another key's signature, and the right signature against another key.
    const testing::UpdateKey other;
    // other signs validly under its own key, as the third check shows, so the first two failures
    // come from the key mismatch alone.
    EXPECT_FALSE(signatureVerifies(vectorKey(), kMessage, other.sign(kMessage)));
    EXPECT_FALSE(signatureVerifies(other.publicKey(), kMessage, kSignature));
    EXPECT_TRUE(signatureVerifies(other.publicKey(), kMessage, other.sign(kMessage)));

    // A key of another curve is no update key, whatever it signed.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> p384(EVP_EC_gen("P-384"), &EVP_PKEY_free);
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(p384.get(), &der);
    const std::vector<unsigned char> p384Key(der, der + length);
    OPENSSL_free(der);
    EXPECT_FALSE(signatureVerifies(p384Key, kMessage, kSignature));
}

// r||s as CNG takes it must be the numbers OpenSSL reads from the DER.
TEST(UpdateSignature, DerSignaturesBecomeRawNumbersOrNothing) {
    for (int i = 0; i < 20; ++i) {
        const std::string der = testing::UpdateKey().sign("texto " + std::to_string(i));
        // The raw form must be r then s, each left-padded to 32 bytes, exactly what BN_bn2binpad
        // writes from OpenSSL's own parse of the same DER.
        const auto raw = rawSignatureOf(der);
        ASSERT_TRUE(raw);
        const unsigned char* at = reinterpret_cast<const unsigned char*>(der.data());
        std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> parsed(
            d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(der.size())), &ECDSA_SIG_free);
        ASSERT_TRUE(parsed);
        unsigned char r[32], s[32];
        BN_bn2binpad(ECDSA_SIG_get0_r(parsed.get()), r, 32);
        BN_bn2binpad(ECDSA_SIG_get0_s(parsed.get()), s, 32);
        EXPECT_TRUE(std::equal(r, r + 32, raw->begin()));
        EXPECT_TRUE(std::equal(s, s + 32, raw->begin() + 32));
    }

    // Both helpers write a one-byte short-form length, so they only build valid DER for bodies
    // under 128 bytes.
    const auto integer = [](std::string bytes) {
        return std::string{'\x02', static_cast<char>(bytes.size())} + bytes;
    };
    const auto sequence = [](std::string body) {
        return std::string{'\x30', static_cast<char>(body.size())} + body;
    };
    const std::string one = integer("\x01");
    // The smallest valid signature, r = s = 1, is accepted.
    EXPECT_TRUE(rawSignatureOf(sequence(one + one)));
    // A leading zero before 0x80 keeps the number positive in DER, so this one is required and
    // accepted, unlike the needless zero below.
    EXPECT_TRUE(rawSignatureOf(sequence(integer(std::string(1, '\0') + "\x80") + one)));
    const std::string malformed[] = {
        "",
        sequence(one),                                           // one number
        sequence(one + one) + std::string(1, '\0'),              // bytes after it
        sequence(one + one + one),                               // three numbers
        std::string{'\x31', 6} + one + one,                      // a SET
        sequence(integer("\x81") + one),                         // negative
        sequence(integer(std::string(1, '\0') + "\x01") + one),  // a needless leading zero
        sequence(integer(std::string(1, '\0')) + one),           // zero
        sequence(integer(std::string(33, '\x01')) + one),        // too long for P-256
        sequence(integer("") + one),                             // empty
        std::string{'\x30', '\x81', 6} + one + one,              // long-form length
    };
    for (const std::string& der : malformed)
        EXPECT_FALSE(rawSignatureOf(der)) << ::testing::PrintToString(der);

    EXPECT_TRUE(p256PointOf(vectorKey()));
    std::vector<unsigned char> compressed(vectorKey().begin(), vectorKey().end());
    // Setting byte 26 to 0x02 marks the point as compressed; that key is refused, and so is one
    // cut short to its first 90 bytes.
    compressed[26] = 0x02;
    EXPECT_FALSE(p256PointOf(compressed));
    EXPECT_FALSE(p256PointOf(std::span(compressed).first(90)));
}

}  // namespace
}  // namespace corvexa::update

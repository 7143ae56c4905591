// The update check against the stand-in playing the vendor's server.
#include "update/UpdateCheck.h"

#include <gmock/gmock.h>

#include <functional>
#include <random>

#include "core/FileText.h"
#include "tests/support/StandinTest.h"
#include "tests/update/UpdateServer.h"

namespace corvexa::update::testing {
namespace {

using corvexa::testing::manifestText;
using corvexa::testing::sha256Hex;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Kind = UpdateOutcome::Kind;

// The fixed seed gives the same bytes on every call, so hashes computed separately match. The MZ
// prefix adds 2 bytes: 64*1024 becomes 65538.
std::string installerBytes(std::size_t size) {
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return "MZ" + bytes;
}

class UpdateCheckTest : public UpdateServerTest {
protected:
    // The check always runs as version 1.0.0.0. A download folder is set only when download is
    // true.
    UpdateOutcome check(const UpdateChannel& channel, bool download = true) {
        UpdateCheck check(channel, "1.0.0.0");
        if (download)
            check.setDownloadFolder(downloads());
        return check.run();
    }
    // Each entry is the method and path, in the order the server received them.
    std::vector<std::string> requested() {
        std::vector<std::string> paths;
        for (const auto& request : standin().requests())
            paths.push_back(request.method + " " + request.path);
        return paths;
    }
};

TEST_F(UpdateCheckTest, ANewerVersionIsDownloadedUnderAFreshNameAndHeldVerified) {
    const std::string installer = installerBytes(300 * 1024);
    publishVersion("1.0.1.0", installer);

    UpdateOutcome first = check(channel());
    ASSERT_EQ(first.kind, Kind::Ready) << first.line;
    EXPECT_EQ(first.version, "1.0.1.0");
    EXPECT_THAT(first.line, StartsWith("Versão 1.0.1.0 baixada e conferida (tamanho e SHA-256)"));
    ASSERT_TRUE(first.installer);
    const std::filesystem::path file = first.installer->path();
    EXPECT_EQ(file.parent_path(), downloads());
    EXPECT_THAT(file.filename().string(), StartsWith("Corvexa-Setup-1.0.1.0-"));
    EXPECT_EQ(readFileBytes(file), installer);
    EXPECT_EQ(hexOf(first.installer->sha256()), sha256Hex(installer));
    // The order is manifest, then signature, then installer: the installer is only fetched after
    // both are in.
    EXPECT_EQ(requested(), (std::vector<std::string>{"GET /corvexa/atualizacao.txt",
                                                     "GET /corvexa/atualizacao.txt.sig",
                                                     "GET /corvexa/Corvexa-Setup-1.0.1.0.exe"}));

    // Never a name used before, even for the same version.
    const UpdateOutcome second = check(channel());
    ASSERT_EQ(second.kind, Kind::Ready) << second.line;
    EXPECT_NE(second.installer->path(), file);
    first.installer->discard();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(UpdateCheckTest, WithoutADownloadFolderANewerVersionIsOnlyAnnounced) {
    publishVersion("1.0.1.0", installerBytes(1000));
    // Without a download folder, the check stops after the manifest and signature and points to
    // the package manager.
    const UpdateOutcome outcome = check(channel(), false);
    EXPECT_EQ(outcome.kind, Kind::Announced);
    EXPECT_EQ(outcome.line, "Nova versão 1.0.1.0 anunciada: atualize pelo gerenciador de pacotes.");
    EXPECT_EQ(requested().size(), 2u) << "no installer fetched";
}

TEST_F(UpdateCheckTest, TheSameOrAnOlderVersionIsNothingNew) {
    // "1.0" has fewer parts but does not count as newer than 1.0.0.0. Each verdict is final and
    // fetches no installer.
    for (const char* versao : {"1.0.0.0", "1.0", "0.9.9.9"}) {
        standin().clearRequests();
        publishVersion(versao, installerBytes(1000));
        const UpdateOutcome outcome = check(channel());
        EXPECT_EQ(outcome.kind, Kind::NothingNew) << versao;
        EXPECT_EQ(outcome.line, std::string("Nenhuma atualização: a versão anunciada (") + versao +
                                    ") não é mais nova que a em uso (1.0.0.0).");
        EXPECT_TRUE(outcome.verdict());
        EXPECT_EQ(requested().size(), 2u) << versao;
    }
}

TEST_F(UpdateCheckTest, EachRefusalIsOneLineAndLeavesNothingDownloaded) {
    const std::string installer = installerBytes(64 * 1024);
    const std::string name = "Corvexa-Setup-1.0.1.0.exe";
    const std::string sha = sha256Hex(installer);
    const std::string port = std::to_string(standin().port());
    struct Case {
        const char* what;
        std::function<void(UpdateChannel&)> publish;
        // The leading "Atualização recusada: " is added by the StartsWith check in the loop.
        std::string line;  // what the line says, after "Atualização recusada: "
    };
    const Case cases[] = {
        {"address not https",
         [&](UpdateChannel& c) { c.address = "http://127.0.0.1:" + port + "/a.txt"; },
         "o endereço de atualização precisa começar com https:// (http://127.0.0.1:"},
        {"nothing published", [](UpdateChannel&) {},
         "o manifesto " + manifestUrl() + " respondeu HTTP/1.1 404 Not Found"},
        {"no signature",
         [&](UpdateChannel&) {
             // No signature is published, and the size of 1 does not matter because the check
             // stops before it.
             publishFile("corvexa/atualizacao.txt", manifestText("1.0.1.0", name, 1, sha));
         },
         "o manifesto não tem assinatura (" + manifestUrl() + ".sig respondeu HTTP/1.1 404"},
        {"signed by another key",
         [&](UpdateChannel&) {
             const std::string text = manifestText("1.0.1.0", name, installer.size(), sha);
             publishFile("corvexa/atualizacao.txt", text);
             // Signed by a freshly made UpdateKey rather than the channel's key.
             publishFile("corvexa/atualizacao.txt.sig", corvexa::testing::UpdateKey().sign(text));
         },
         "a assinatura do manifesto não confere com a chave de atualização do Corvexa"},
        {"altered after signing",
         [&](UpdateChannel&) {
             publishManifest(manifestText("1.0.1.0", name, installer.size(), sha));
             // publishManifest signs the first text. Overwriting the manifest afterwards leaves
             // that signature in place.
             publishFile("corvexa/atualizacao.txt",
                         manifestText("1.0.1.0", "https://127.0.0.1:" + port + "/outro.exe",
                                      installer.size(), sha));
         },
         "a assinatura do manifesto não confere"},
        {"signed but malformed",
         [&](UpdateChannel&) { publishManifest("produto=Corvexa\nversao=1.0.1.0\n"); },
         "manifesto inválido: falta a chave instalador"},
        {"another product",
         [&](UpdateChannel&) {
             publishManifest(manifestText("9.0", name, installer.size(), sha, "Outro"));
         },
         "o manifesto é do produto \"Outro\", não do Corvexa"},
        {"installer not https",
         [&](UpdateChannel&) {
             publishManifest(manifestText("1.0.1.0", "http://127.0.0.1:" + port + "/" + name,
                                          installer.size(), sha));
         },
         "o endereço do instalador precisa começar com https:// (http://127.0.0.1:"},
        {"installer on another server",
         [&](UpdateChannel&) {
             publishManifest(manifestText("1.0.1.0", "https://localhost:" + port + "/" + name,
                                          installer.size(), sha));
         },
         "o instalador (localhost:" + port +
             ") não está no servidor do manifesto (127.0.0.1:" + port + ")"},
        {"announced over the cap",
         [&](UpdateChannel&) {
             // One byte over kMaxInstallerBytes. The expected line shows the cap is 268435456.
             publishManifest(manifestText("1.0.1.0", name, kMaxInstallerBytes + 1, sha));
         },
         "o instalador anunciado tem 268435457 bytes, acima do limite de 268435456"},
        {"installer missing",
         [&](UpdateChannel&) {
             publishManifest(manifestText("1.0.1.0", name, installer.size(), sha));
         },
         "o instalador " + url("/corvexa/" + name) + " respondeu HTTP/1.1 404 Not Found"},
        {"shorter than announced",
         [&](UpdateChannel&) {
             publishVersion("1.0.1.0", installer);
             // Announces 65539 bytes against the 65538 that are served, so the size comparison
             // fails.
             publishManifest(manifestText("1.0.1.0", name, installer.size() + 1, sha));
         },
         "o instalador baixado tem 65538 bytes; o manifesto anuncia 65539"},
        {"longer than announced",
         [&](UpdateChannel&) {
             publishVersion("1.0.1.0", installer);
             // Announces 65537 bytes. The download itself stops at that limit before any size or
             // hash check.
             publishManifest(manifestText("1.0.1.0", name, installer.size() - 1, sha));
         },
         "o download do instalador falhou: A resposta de 127.0.0.1 passa do limite de 65537 "
         "bytes"},
        {"another hash",
         [&](UpdateChannel&) {
             publishVersion("1.0.1.0", installer);
             // A hash of different bytes, so the size matches but the SHA-256 does not.
             publishManifest(
                 manifestText("1.0.1.0", name, installer.size(), sha256Hex(installer + "x")));
         },
         "o SHA-256 do instalador baixado (" + sha + ") difere do anunciado"},
        {"cut short",
         [&](UpdateChannel&) {
             publishManifest(manifestText("1.0.1.0", name, installer.size(), sha));
             // Sends the first 1000 bytes while announcing the full size, so the connection ends
             // early.
             standin().setReply(
                 "/corvexa/" + name,
                 standin::Reply::cutShort(installer.substr(0, 1000), installer.size()));
         },
         "o download do instalador falhou: A conexão com 127.0.0.1"},
    };
    // Each case starts with an empty published folder and the usual installer reply, so nothing
    // carries over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(published());
        std::filesystem::create_directories(published());
        standin().setReply("/corvexa/" + name, standin::Reply::usual());
        UpdateChannel channel = this->channel();
        c.publish(channel);
        const UpdateOutcome outcome = check(channel);
        EXPECT_EQ(outcome.kind, Kind::Refused);
        EXPECT_TRUE(outcome.verdict());
        EXPECT_THAT(outcome.line, StartsWith("Atualização recusada: " + c.line));
        // A refusal is always one line, so it can be stored as a single outcome.
        EXPECT_EQ(outcome.line.find('\n'), std::string::npos);
        EXPECT_FALSE(outcome.installer);
        // A refused check must leave no installer file in the downloads folder.
        EXPECT_EQ(downloadsLeft(), 0u);
    }
}

// Both a closed port and an untrusted certificate give Unreachable with no verdict, so the check
// is tried again later.
TEST_F(UpdateCheckTest, AServerThatCannotBeReachedIsTriedAgainSooner) {
    const net::testing::RefusingPort closed;
    UpdateChannel refused = channel();
    refused.address = "https://127.0.0.1:" + std::to_string(closed.port()) + "/atualizacao.txt";
    UpdateChannel untrusted = channel();
    untrusted.caFile.clear();
    for (const UpdateChannel& c : {refused, untrusted}) {
        const UpdateOutcome outcome = check(c);
        EXPECT_EQ(outcome.kind, Kind::Unreachable) << outcome.line;
        EXPECT_FALSE(outcome.verdict());
        EXPECT_THAT(outcome.line, StartsWith("Verificação de atualização sem resposta: "));
        EXPECT_THAT(outcome.line, HasSubstr("nova tentativa na próxima hora"));
    }
}

// An empty public key ends the check before any request is made.
TEST_F(UpdateCheckTest, ABuildWithoutTheKeyAsksNothing) {
    publishVersion("1.0.1.0", installerBytes(1000));
    UpdateChannel keyless = channel();
    keyless.publicKey.clear();
    const UpdateOutcome outcome = check(keyless);
    EXPECT_EQ(outcome.kind, Kind::NoKey);
    EXPECT_THAT(outcome.line, StartsWith("Atualizações desligadas: esta compilação do Corvexa"));
    EXPECT_TRUE(standin().requests().empty());
}

}  // namespace
}  // namespace corvexa::update::testing

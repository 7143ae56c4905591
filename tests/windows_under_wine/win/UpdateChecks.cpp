// The update's Windows side: CNG's hash and signature check agree with
// OpenSSL's, a held download can be neither changed nor replaced and runs
// as it was checked, and the run mark is seen from another process.
#include <windows.h>

#include <fstream>
#include <string>
#include <thread>

#include "core/FileText.h"
#include "platform/Platform.h"
#include "platform/SyncRunMark.h"
#include "platform/win/tests/Check.h"
#include "tests/support/SignatureVector.h"
#include "update/HeldFile.h"
#include "update/Sha256.h"
#include "update/SignatureCheck.h"

namespace {

namespace fs = std::filesystem;
using namespace corvexa::update;
namespace vector = corvexa::testing::vector;

WIN_TEST(CngHashesAndVerifiesWhatOpenSslDoes) {
    CHECK_EQ(hexOf(sha256Of("abc")),
             std::string("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    Sha256 pieces;
    const std::string million(1000000, 'a');
    for (std::size_t at = 0; at < million.size(); at += 4093)
        pieces.add(million.data() + at, std::min<std::size_t>(4093, million.size() - at));
    CHECK_EQ(hexOf(pieces.finish()),
             std::string("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));

    CHECK(signatureVerifies(vector::kPublicKey, vector::kMessage, vector::kSignature));
    std::string altered(vector::kMessage);
    altered[altered.size() - 2] = '1';
    CHECK(!signatureVerifies(vector::kPublicKey, altered, vector::kSignature));
    std::string flipped(vector::kSignature);
    flipped[40] = static_cast<char>(flipped[40] ^ 0x01);
    CHECK(!signatureVerifies(vector::kPublicKey, vector::kMessage, flipped));
    // A point that is not on the curve is no key at all.
    std::vector<unsigned char> notOnTheCurve(std::begin(vector::kPublicKey),
                                             std::end(vector::kPublicKey));
    notOnTheCurve.back() ^= 0x01;
    CHECK(!signatureVerifies(notOnTheCurve, vector::kMessage, vector::kSignature));
}

bool waitForFile(const fs::path& file) {
    for (int i = 0; i < 200 && !fs::exists(file); ++i)
        Sleep(50);
    return fs::exists(file);
}

WIN_TEST(AHeldDownloadCannotBeChangedAndRunsAsItWasChecked) {
    corvexa::wintest::TempFolder folder;
    const fs::path installer = folder.path() / "Corvexa-Setup-9.9.9.9-0123456789abcdef.exe";
    fs::copy_file(corvexa::platform::executablePath(), installer);
    const std::string bytes = corvexa::readFileBytes(installer);

    std::unique_ptr<HeldFile> held = HeldFile::open(installer);
    CHECK_EQ(held->size(), bytes.size());
    CHECK_EQ(hexOf(held->sha256()), hexOf(sha256Of(bytes)));
    // Read again: the hash reads from the start each time.
    CHECK_EQ(hexOf(held->sha256()), hexOf(sha256Of(bytes)));

    // Nobody writes, deletes or renames it while it is held; reading is fine.
    HANDLE writer = CreateFileW(installer.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CHECK(writer == INVALID_HANDLE_VALUE);
    CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    CHECK(!DeleteFileW(installer.c_str()));
    CHECK(!MoveFileW(installer.c_str(), (folder.path() / "outro.exe").c_str()));
    CHECK_EQ(corvexa::readFileBytes(installer), bytes);

    const fs::path mark = folder.path() / "executou.txt";
    held->start({"--marca", mark.string()});
    CHECK(waitForFile(mark));
    // Let go once started: removable after the process has ended.
    for (int i = 0; i < 100 && !DeleteFileW(installer.c_str()); ++i)
        Sleep(50);
    CHECK(!fs::exists(installer));

    // A file that is not there is said so, in Portuguese.
    bool refused = false;
    try {
        HeldFile::open(folder.path() / "nao-existe.exe");
    } catch (const std::runtime_error& error) {
        refused = std::string(error.what()).rfind("não foi possível abrir o arquivo", 0) == 0;
    }
    CHECK(refused);
}

WIN_TEST(TheRunMarkIsSeenFromAnotherProcessUntilLetGo) {
    CHECK(!corvexa::platform::syncRunInProgress());
    {
        const auto mark = corvexa::platform::SyncRunMark::hold();
        CHECK(mark != nullptr);
        CHECK_EQ(corvexa::wintest::runSelf(L"--em-execucao"), 1);
        // The update task waits for the run, then goes on without it.
        bool waited = false;
        std::thread task([&] { waited = corvexa::platform::syncRunInProgress(300); });
        task.join();
        CHECK(waited);
    }
    CHECK_EQ(corvexa::wintest::runSelf(L"--em-execucao"), 0);
}

}  // namespace

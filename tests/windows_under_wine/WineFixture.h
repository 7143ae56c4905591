#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/windows_under_wine/WineRun.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::wine {

// A stand-in of the reporting API reached as "localhost" (Wine's name check
// fails for IP literals), and a scratch folder with an accented name.
class WineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (windowsPrograms().empty())
            GTEST_SKIP() << "CORVEXA_WINDOWS_BIN not set: run through scripts/test-windows";
        const char* base = std::getenv("CORVEXA_TEST_TMP");
        std::string pattern =
            ((base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
             "wine-XXXXXX")
                .string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_dir = m_root / "Loja S\xC3\xA3o Jo\xC3\xA3o";
        std::filesystem::create_directories(m_dir);
        startStandin("localhost");
    }

    void TearDown() override {
        m_standin.reset();
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }

    void startStandin(const std::string& certificateHost) {
        m_standin.reset();
        standin::StandinOptions options;
        options.certificateHost = certificateHost;
        // Each stand-in makes a CA of its own: each gets its own file.
        options.caFile = (m_dir / ("ca-" + std::to_string(++m_standins) + ".pem")).string();
        m_standin = std::make_unique<standin::ApiStandin>(options);
        m_caFile = options.caFile;
    }

    standin::ApiStandin& standin() { return *m_standin; }
    std::string url(const std::string& path) const {
        return "https://localhost:" + std::to_string(m_standin->port()) + path;
    }
    // The current stand-in's CA, as the Windows programs name it, and as
    // the Linux ones do.
    std::string caFile() const { return windowsPath(m_caFile); }
    std::string caFileOnLinux() const { return m_caFile.string(); }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_dir;
    std::filesystem::path m_caFile;
    std::unique_ptr<standin::ApiStandin> m_standin;
    int m_standins = 0;
};

}  // namespace corvexa::wine

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "tests/support/FirebirdVersions.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::versions {

// A test run once for each Firebird line named by its parameter ("2.5"),
// against that line's server; it skips, saying why, when there is none.
class OnLine : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        auto found = testing::versionServer(GetParam());
        if (const auto* reason = std::get_if<std::string>(&found))
            GTEST_SKIP() << *reason;
        m_version = std::get<testing::VersionServer>(std::move(found));
    }

    const testing::VersionServer& version() const { return m_version; }
    const testing::TestServer& server() const { return m_version.server; }
    // A folder of the test's own, and a new folder inside it.
    const std::filesystem::path& scratch() const { return m_scratch.path(); }
    std::filesystem::path newFolder(const std::string& name) const {
        const std::filesystem::path folder = scratch() / name;
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    testing::VersionServer m_version;
    testing::TempFolder m_scratch;
};

inline std::string lineName(const ::testing::TestParamInfo<std::string>& info) {
    return testing::lineTestName(info.param);
}

// app.ini in `folder`: `lines` under [config].
inline void writeAppIni(const std::filesystem::path& folder, const std::string& lines) {
    std::ofstream(folder / "app.ini") << "[config]\n" << lines;
}

}  // namespace corvexa::versions

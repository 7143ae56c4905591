/*
 * Gives each test its own scratch folder, plus helpers to write a file and build INI text with the
 * platform's line ending. TempFolder creates its folder on construction and removes it with
 * everything inside on destruction. It cannot be copied, so only one object ever deletes a given
 * folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/FileText.h"

namespace corvexa::test {

// A fresh folder per test, under CORVEXA_TEST_TMP when the test run gives
// one; removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const char* root = std::getenv("CORVEXA_TEST_TMP");
        const std::filesystem::path base =
            root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
        // This is null when no test is running, for example during suite setup; the name then
        // falls back to "test".
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random suffix keeps folders of same-named tests apart, giving names like
        // "settings-Foo-123456789".
        std::string name = std::string("settings-") + (info ? info->name() : "test") + "-" +
                           std::to_string(std::random_device{}());
        // Parameterized test names such as "Name/0" contain '/', which would add a nested folder
        // level; it becomes '_'.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        m_path = base / name;
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // Uses the error_code overload so a failed removal cannot throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void writeFile(const std::filesystem::path& file, const std::string& content) {
    // Binary mode writes "\n" as is on Windows, so tests control the exact bytes.
    std::ofstream out(file, std::ios::binary);
    out << content;
}

// Joins lines the way a saved INI file ends them on this platform.
inline std::string iniLines(std::initializer_list<std::string_view> lines) {
#ifdef _WIN32
    constexpr std::string_view newline = "\r\n";
#else
    constexpr std::string_view newline = "\n";
#endif
    // For {"[a]", "b=1"} this yields "[a]\r\nb=1\r\n" on Windows and "[a]\nb=1\n" elsewhere.
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += newline;
    }
    return text;
}

}  // namespace corvexa::test

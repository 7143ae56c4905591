/*
 * Two scope-bound helpers for the platform tests: a uniquely named folder created on construction
 * and deleted with its contents on destruction, and an environment variable set for a scope and
 * then restored or removed. Copying is deleted for both, so each folder is removed once and each
 * variable restored once.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvexa::testing {

// A fresh folder under the test run's scratch area, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        // A set, non-empty CORVEXA_TEST_TMP is used as the base; otherwise the system's temporary
        // directory is.
        const char* base = std::getenv("CORVEXA_TEST_TMP");
        std::string pattern =
            (base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
            "platform.XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error code swallows failures, so the destructor never throws.
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        m_had = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; callers pass string literals.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace corvexa::testing

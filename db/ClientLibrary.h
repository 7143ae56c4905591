#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Firebird {
class IMaster;
}

namespace corvexa::db {

// The Firebird client library, loaded at run time from one folder only (the
// program's own), so that the installer decides which client is used.
class ClientLibrary {
public:
    // Throws DbError naming the file when it is missing or not a client
    // library. The same file gives the same instance.
    static std::shared_ptr<ClientLibrary> load(const std::filesystem::path& folder);
    static std::string fileName();  // fbclient.dll / libfbclient.so.2

    ~ClientLibrary();
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    Firebird::IMaster* master() const { return m_master; }
    const std::filesystem::path& path() const { return m_path; }

private:
    ClientLibrary(void* handle, Firebird::IMaster* master, std::filesystem::path path);

    void* m_handle;
    Firebird::IMaster* m_master;
    std::filesystem::path m_path;
};

}  // namespace corvexa::db

#include "db/ClientLibrary.h"

#include <firebird/Interface.h>

#include "db/DbError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace corvexa::db {

namespace {

using MasterEntry = Firebird::IMaster* (*)();

#ifdef _WIN32
void* openLibrary(const std::filesystem::path& file, std::string& why) {
    HMODULE handle = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle) {
        why = "Windows error " + std::to_string(GetLastError());
    }
    return reinterpret_cast<void*>(handle);
}
void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* openLibrary(const std::filesystem::path& file, std::string& why) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        why = text ? text : "unknown error";
    }
    return handle;
}
void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void closeLibrary(void* handle) { dlclose(handle); }
#endif

}  // namespace

std::string ClientLibrary::fileName() {
#ifdef _WIN32
    return "fbclient.dll";
#else
    return "libfbclient.so.2";
#endif
}

std::shared_ptr<ClientLibrary> ClientLibrary::load(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / fileName();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw DbError("Biblioteca cliente do Firebird não encontrada: " + file.string());
    }
    std::string why;
    void* handle = openLibrary(file, why);
    if (!handle) {
        throw DbError("Biblioteca cliente do Firebird não pôde ser carregada: " + file.string() +
                      " (" + why + ")");
    }
    auto entry = reinterpret_cast<MasterEntry>(findSymbol(handle, "fb_get_master_interface"));
    Firebird::IMaster* master = entry ? entry() : nullptr;
    if (!master) {
        closeLibrary(handle);
        throw DbError("Não é uma biblioteca cliente do Firebird 3 ou posterior: " + file.string());
    }
    return std::shared_ptr<ClientLibrary>(new ClientLibrary(handle, master, file));
}

ClientLibrary::ClientLibrary(void* handle, Firebird::IMaster* master, std::filesystem::path path)
    : m_handle(handle), m_master(master), m_path(std::move(path)) {}

ClientLibrary::~ClientLibrary() {
    // The client keeps threads and plugin modules of its own; shutting it down
    // before unloading is what keeps the process from crashing at exit.
    if (m_master) {
        if (Firebird::IProvider* dispatcher = m_master->getDispatcher()) {
            Firebird::IStatus* status = m_master->getStatus();
            Firebird::CheckStatusWrapper wrapper(status);
            dispatcher->shutdown(&wrapper, 0, fb_shutrsn_app_stopped);
            dispatcher->release();
            status->dispose();
        }
    }
    // The library itself stays mapped: its exit handlers may still run.
    (void)m_handle;
}

}  // namespace corvexa::db

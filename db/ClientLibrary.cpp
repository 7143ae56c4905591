#include "db/ClientLibrary.h"

#include <firebird/Interface.h>

#include <map>
#include <mutex>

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
        // The two faults a technician meets: the ERP's 32-bit client, and a
        // client without the runtime DLLs it came with.
        const DWORD error = GetLastError();
        if (error == ERROR_BAD_EXE_FORMAT) {
            why = "é de 32 bits; o programa precisa do fbclient.dll de 64 bits";
        } else if (error == ERROR_MOD_NOT_FOUND) {
            why = "falta uma DLL de que ela precisa, como o runtime do Visual C++ que a acompanha";
        } else {
            why = "erro do Windows " + std::to_string(error);
        }
    }
    return reinterpret_cast<void*>(handle);
}
void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void* openLibrary(const std::filesystem::path& file, std::string& why) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        why = text ? text : "unknown error";
    }
    return handle;
}
void* findSymbol(void* handle, const char* name) {
    return dlsym(handle, name);
}
void closeLibrary(void* handle) {
    dlclose(handle);
}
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
    // One instance per file for the whole process: the client keeps global
    // state, and a second load must not tear down what the first set up.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<ClientLibrary>> loaded;
    const std::filesystem::path file = folder / fileName();
    std::lock_guard lock(mutex);
    if (auto found = loaded.find(file); found != loaded.end())
        return found->second;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw DbError("Biblioteca cliente do Firebird não encontrada: " + file.string(),
                      DbError::Kind::NoClientLibrary);
    }
    std::string why;
    void* handle = openLibrary(file, why);
    if (!handle) {
        throw DbError("Biblioteca cliente do Firebird não pôde ser carregada: " + file.string() +
                          " (" + why + ")",
                      DbError::Kind::NoClientLibrary);
    }
    auto entry = reinterpret_cast<MasterEntry>(findSymbol(handle, "fb_get_master_interface"));
    Firebird::IMaster* master = entry ? entry() : nullptr;
    if (!master) {
        closeLibrary(handle);
        throw DbError("Não é uma biblioteca cliente do Firebird 3 ou posterior: " + file.string(),
                      DbError::Kind::NoClientLibrary);
    }
    auto library = std::shared_ptr<ClientLibrary>(new ClientLibrary(handle, master, file));
    loaded.emplace(file, library);
    return library;
}

ClientLibrary::ClientLibrary(void* handle, Firebird::IMaster* master, std::filesystem::path path)
    : m_handle(handle), m_master(master), m_path(std::move(path)) {}

// Instances live until the process ends; the client's own exit handlers
// close what is still attached, and the library stays mapped for them.
ClientLibrary::~ClientLibrary() = default;

}  // namespace corvexa::db

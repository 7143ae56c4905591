/*
 * Works out which file a settings save should write, and refuses link setups that the running user
 * did not make. On Windows any reparse point is refused outright. Elsewhere the chain of symbolic
 * links is walked with lstat, and each link and the file it ends in are checked against the
 * effective user id. More than kMaxLinks links in a row are refused. Every refusal goes through
 * refuse, which throws before anything is written.
 */
#include "sync/settings/IniSaveTarget.h"

#include "core/SystemErrorText.h"

#include <stdexcept>
#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvexa {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const fs::path& file, const std::string& why) {
    throw std::runtime_error("Não foi possível salvar '" + file.string() + "': " + why +
                             "; o arquivo foi deixado como está");
}

}  // namespace

#ifdef _WIN32
fs::path iniSaveTarget(const fs::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    // When GetFileAttributesW fails, for example because the file does not exist yet, the path is
    // returned unchanged and the save creates it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        refuse(file, "é um link (ponto de nova análise) para outro lugar");
    }
    return file;
}
#else
fs::path iniSaveTarget(const fs::path& file) {
    constexpr int kMaxLinks = 40;  // as the kernel counts a loop
    const uid_t user = ::geteuid();
    fs::path current = file;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            // Nothing there yet: the save creates it, inside the folder the
            // last link (if any) named, which the owner of that link chose.
            return current;
        }
        if (!S_ISLNK(info.st_mode)) {
            // The file at the end must be the user's only when it was reached through a link; a
            // file named directly is returned whoever owns it.
            if (links > 0 && info.st_uid != user)
                refuse(file, "é um link para '" + current.string() + "', de outro usuário");
            return current;
        }
        if (info.st_uid != user)
            refuse(file, "é um link criado por outro usuário");
        // links counts the links already followed, so the 41st link in a row (links == 40) is
        // refused.
        if (links == kMaxLinks)
            refuse(file, "os links formam um ciclo");
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            refuse(file, "o link não pôde ser lido: " + systemErrorText(error));
        // A relative target is resolved against the link's own folder: a link a/x.ini pointing to
        // ../b.ini leads to a/../b.ini, which is not normalised.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}
#endif

}  // namespace corvexa

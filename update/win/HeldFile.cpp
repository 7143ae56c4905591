#include "update/HeldFile.h"

#include <windows.h>

#include <stdexcept>

#include "core/PathText.h"
#include "platform/WindowsCommandLine.h"
#include "platform/win/SystemError.h"

namespace corvexa::update {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, DWORD error) {
    throw std::runtime_error(what + " " + utf8Of(file) + " (" + platform::systemMessage(error) +
                             ")");
}

}  // namespace

std::unique_ptr<HeldFile> HeldFile::open(const std::filesystem::path& file) {
    // Reading shared, nothing else: no one writes, renames or deletes it
    // while it is held. A link is opened as itself, and refused below.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        fail("não foi possível abrir o arquivo", file, GetLastError());
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(handle);
        throw std::runtime_error("o arquivo " + utf8Of(file) + " não é um arquivo comum");
    }
    return std::unique_ptr<HeldFile>(new HeldFile(file, reinterpret_cast<std::intptr_t>(handle)));
}

HeldFile::~HeldFile() {
    close();
}

void HeldFile::close() {
    if (m_handle != 0)
        CloseHandle(handleOf(m_handle));
    m_handle = 0;
}

std::uint64_t HeldFile::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(m_handle), &size))
        fail("não foi possível ler o tamanho de", m_path, GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

Sha256Digest HeldFile::sha256() const {
    Sha256 hash;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handleOf(m_handle), start, nullptr, FILE_BEGIN))
        fail("não foi possível ler", m_path, GetLastError());
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handleOf(m_handle), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                      nullptr))
            fail("não foi possível ler", m_path, GetLastError());
        if (got == 0)
            return hash.finish();
        hash.add(buffer.data(), got);
    }
}

void HeldFile::start(const std::vector<std::string>& arguments) {
    // An argument without blanks or quotes goes as it is ("/S"): installers
    // read their switches from the raw command line, not all of them quoted.
    std::wstring commandLine = platform::windowsCommandLine({m_path.wstring()});
    for (const std::string& argument : arguments) {
        const std::wstring wide = pathFromUtf8(argument).wstring();
        commandLine += L" " + (!wide.empty() && wide.find_first_of(L" \t\"") == std::wstring::npos
                                   ? wide
                                   : platform::windowsCommandLine({wide}));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The image is the held file: Windows maps it before CreateProcessW
    // returns, and from then on refuses to change it.
    if (!CreateProcessW(m_path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        fail("não foi possível executar", m_path, GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    close();
}

void HeldFile::discard() {
    close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

}  // namespace corvexa::update

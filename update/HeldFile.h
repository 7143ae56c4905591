#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "update/Sha256.h"

namespace corvexa::update {

// A downloaded file, opened so that the file that is checked is the file
// that runs. On Windows it is opened sharing reading alone: while it is
// held nobody can write, rename or delete it, and start() runs it from the
// same handle's file before letting go (once a process runs from an image,
// Windows refuses to write or delete it). Linux holds no such lock, and the
// Linux program runs nothing it downloads.
class HeldFile {
public:
    // Throws std::runtime_error (Portuguese) when it cannot be opened, or is
    // a link rather than a file.
    static std::unique_ptr<HeldFile> open(const std::filesystem::path& file);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::uint64_t size() const;
    // Of the whole content, read through the held handle.
    Sha256Digest sha256() const;
    // Starts the file as a program with `arguments` (Windows), still held,
    // and lets go of it once the process exists; does not wait for it.
    // Throws std::runtime_error with the system's reason.
    void start(const std::vector<std::string>& arguments);
    // Lets go of the file and deletes it; best effort.
    void discard();

private:
    HeldFile(std::filesystem::path path, std::intptr_t handle)
        : m_path(std::move(path)), m_handle(handle) {}
    void close();

    std::filesystem::path m_path;
    std::intptr_t m_handle;
};

}  // namespace corvexa::update

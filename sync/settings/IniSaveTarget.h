#pragma once

#include <filesystem>

namespace corvexa {

// The file a save of `file` writes. Whoever may write the settings folder
// could plant a link there to a file elsewhere (another user's, or a system
// file when the program runs as root or an administrator): a link is
// followed only when it and every link after it, and the file it ends in,
// belong to the user running the program (Linux); on Windows a link or
// other reparse point is never written through. Throws std::runtime_error
// naming the file otherwise, and nothing is written.
std::filesystem::path iniSaveTarget(const std::filesystem::path& file);

}  // namespace corvexa

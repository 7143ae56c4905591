#pragma once

#include <filesystem>
#include <string>

// Services that differ between Windows and Linux. Each has one
// implementation per system (platform/win, platform/nix), chosen by CMake.
namespace corvexa::platform {

std::filesystem::path executablePath();
// The folder of the running program: settings and the database client live there.
std::filesystem::path programFolder();

}  // namespace corvexa::platform

#pragma once

#include <filesystem>
#include <string>

// Services that differ between Windows and Linux. Each has one
// implementation per system (platform/win, platform/nix), chosen by CMake.
namespace corvexa::platform {

std::filesystem::path executablePath();
// The folder of the running program: settings and the database client live there.
std::filesystem::path programFolder();

// The program's file version as "major.minor.release.build", or empty when
// it cannot be read.
std::string programVersion();

// Whether the machine has a usable network connection (an interface other
// than loopback that is up and has an address).
bool hasNetworkConnection();

}  // namespace corvexa::platform

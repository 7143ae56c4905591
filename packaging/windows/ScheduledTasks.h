#pragma once

#include <string>

// The two tasks the installer registers in Windows' Task Scheduler, as the
// task XML that `schtasks /Create /XML` takes (UTF-8 here; written to disk
// as UTF-16, which schtasks reads).
namespace corvexa::setup {

// Runs "<program folder>\corvexa.com" --update as SYSTEM every day from
// 07:00, again every hour until 21:59; the verb decides whether a check is
// due. SYSTEM may install a program where no one is there to grant
// administrator rights; it runs nothing a standard user can change (the
// program folder is writable by administrators and SYSTEM only).
inline constexpr const char* kUpdateTaskName = "Corvexa\\Atualizacao";
std::string updateTaskXml(const std::string& programFolder);

// Started by the installer after an upgrade that closed the program: the
// Users group as principal, so Windows starts corvexa.exe in the session of
// each logged-on user, as that user, without elevation. No trigger of its
// own.
inline constexpr const char* kOpenTaskName = "Corvexa\\Abrir";
std::string openTaskXml(const std::string& programFolder, std::string settingsFolder);

}  // namespace corvexa::setup

#pragma once

#include <filesystem>
#include <string>

#include "core/DateTime.h"
#include "update/UpdateCheck.h"

namespace corvexa::update {

// What the last update check left, in a small UTF-8 file: on Windows
// atualizacao\estado.ini in the program folder (written by the update task
// alone, read by the window), on Linux the desktop program's own file in
// the user's data folder.
//   [atualizacao]
//   data=2026-06-15                     (the last check that reached a verdict)
//   quando=15/06/2026 10:15:00          (the last check)
//   resultado=Nenhuma atualização: ...  (its line)
struct UpdateState {
    std::string verdictOn;
    std::string checkedAt;
    std::string outcome;

    bool operator==(const UpdateState&) const = default;
};

// Empty fields for a file that is missing or cannot be read.
UpdateState readUpdateState(const std::filesystem::path& file);
// Replaces the file whole (a temporary file beside it, then a rename).
// Throws std::runtime_error naming the file when it cannot.
void writeUpdateState(const std::filesystem::path& file, const UpdateState& state);

// At most one check a day, between 07:00 and 21:59: due when `now` is in
// those hours and no check reached a verdict on its date.
bool updateDue(const DateTime& now, const UpdateState& state);

// The state after a check at `now` that ended in `outcome`.
UpdateState stateAfter(const UpdateState& before, const UpdateOutcome& outcome,
                       const DateTime& now);

// The window's line: when the last check ran and what it said.
std::string updateStatusText(const UpdateState& state);

}  // namespace corvexa::update

# Sourced by scripts/run (and its test): whether the built program has the
# window. ldd's output is read whole before it is searched: `ldd | grep -q`
# under pipefail fails whenever grep stops reading before ldd has written
# everything, and the run then took the headless path with a display.
program_has_window() {
  local libraries
  libraries=$(ldd "$1" 2>/dev/null) || return 1
  [[ $libraries == *libQt6Widgets* ]]
}

# shellcheck shell=bash
# Sourced by the scripts that build the Windows program: the MinGW-w64 cross
# build is configured from CMakePresets.json's "windows" preset, the one place
# that names its toolchain and settings (editors read it there too).

mingw_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# configure_mingw BUILD [CMAKE_ARGS...]: configures BUILD with the "windows"
# preset (the checks run under Wine included; -DCORVEXA_WINDOWS_CHECKS=OFF
# leaves them out), through ccache when there is one.
configure_mingw() {
  local build=$1 launcher=()
  shift
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$mingw_source" --preset windows -B "$build" "${launcher[@]}" "$@" >/dev/null
}

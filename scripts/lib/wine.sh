# shellcheck shell=bash
# Sourced by the scripts that run the Windows program under Wine: a prefix of
# their own, set up the same way everywhere.

# use_wine_prefix DIR: Wine's environment for a 64-bit prefix in DIR, quiet,
# with no Mono or Gecko installers on first start (no network, no display)
# and no copy of the Start menu in the user's own desktop folders (~/.local).
use_wine_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# boot_wine_prefix: makes the prefix, or brings an existing one up to date.
boot_wine_prefix() {
  wineboot -i </dev/null >/dev/null 2>&1
}

# stop_wine: ends everything running in the prefix, its server included, and
# waits until it has.
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# wine_path PATH -> PATH as the Windows programs in the prefix see it (Z:\...).
wine_path() {
  # shellcheck disable=SC1003 # tr reads "\\" as one backslash
  printf 'Z:%s\n' "$1" | tr / '\\'
}

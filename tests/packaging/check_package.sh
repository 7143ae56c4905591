#!/usr/bin/env bash
# Builds the .deb with CPack into a temporary folder and checks its contents.
# CPack builds only the program it installs, so this stays quick.
set -euo pipefail
build=$1
out=$(mktemp -d "${CORVEXA_TEST_TMP:-/tmp}/deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
listing=$(dpkg-deb -c "$deb")
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
prefix=${prefix%/}
status=0
fail() { echo "$*"; status=1; }
for f in "$prefix/corvexa" "$prefix/libfbclient.so.2" "$prefix/app.ini" \
         "$prefix/resources/sample-dashboard.json" "$prefix/resources/app.ini" \
         /usr/share/applications/corvexa.desktop /usr/share/doc/corvexa/copyright \
         /usr/share/doc/corvexa/changelog.gz /usr/share/man/man1/corvexa.1.gz; do
  grep -q " \.$f\$" <<<"$listing" || fail "missing from the package: $f"
done
# The command is a link the package owns, into the program it installs.
grep -q " \./usr/bin/corvexa -> .*corvexa$" <<<"$listing" || fail "no /usr/bin/corvexa link"
link=$(sed -n 's|.* \./usr/bin/corvexa -> ||p' <<<"$listing")
[ "$(realpath -m "/usr/bin/$link")" = "$prefix/corvexa" ] || fail "/usr/bin/corvexa points at $link"
info=$(dpkg-deb -I "$deb")
grep -q "Depends:.*libtommath1" <<<"$info" || fail "no libtommath1 dependency"
# Each package named once.
depends=$(sed -n 's/^ Depends: //p' <<<"$info" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
repeated=$(sort <<<"$depends" | uniq -d)
[ -z "$repeated" ] || fail "Depends names more than once: $repeated"
# The program's own version, all four parts.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -qx " Version: $version" <<<"$info" || fail "package version is not $version: $(grep Version <<<"$info")"
# Nothing made outside the package's own files at installation.
! grep -q "ln -s" <<<"$(dpkg-deb -I "$deb" postinst 2>/dev/null)" || fail "postinst makes a link"
files=$(mktemp -d "$out/files.XXXXXX")
dpkg-deb -x "$deb" "$files"
# The installation values are in resources/app.ini (root's alone); the app.ini
# a user's settings start from has none.
grep -q '^\[instalacao\]' "$files$prefix/resources/app.ini" ||
  fail "resources/app.ini without [instalacao]"
! grep -qi '^\[instalacao\]' "$files$prefix/app.ini" || fail "app.ini with [instalacao]"
grep -q '^\[config\]' "$files$prefix/app.ini" || fail "app.ini without [config]"
grep -qx "Exec=$prefix/corvexa" "$files/usr/share/applications/corvexa.desktop" ||
  fail "the menu entry does not start $prefix/corvexa"
file "$files$prefix/corvexa" | grep -q ', stripped' || fail "the program is not stripped"
# The client library stays out of the system's library cache: the program
# opens it by its path, so no maintainer script runs ldconfig.
for script in postinst postrm; do
  ! dpkg-deb -I "$deb" "$script" 2>/dev/null | grep -q ldconfig || fail "$script calls ldconfig"
done
# "man corvexa" answers, without groff warnings, for every option --help lists.
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$files/usr/share/man/man1/corvexa.1.gz" 2>&1 || true)
grep -q '^EXIT STATUS' <<<"$page" || fail "the manual page has no exit status: $page"
grep -q 'warning' <<<"$page" && fail "the manual page has groff warnings: $(grep warning <<<"$page")"
for option in $("$build/bin/corvexa" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$page" || fail "the manual page does not name $option"
done
if command -v lintian >/dev/null; then
  # Errors and warnings; the informational tags are advice.
  found=$(lintian --tag-display-limit 0 "$deb" 2>/dev/null | grep -E '^(E|W):' || true)
  [ -z "$found" ] || fail "lintian: $found"
fi
if [ $status -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $status

#!/usr/bin/env bash
# Builds the .deb with CPack into a temporary folder and checks its contents.
set -euo pipefail
build=$1
out=$(mktemp -d "${CORVEXA_TEST_TMP:-/tmp}/deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
listing=$(dpkg-deb -c "$deb")
status=0
for f in ./opt/corvexa/corvexa ./opt/corvexa/libfbclient.so.2 ./opt/corvexa/app.ini \
         ./opt/corvexa/resources/sample-dashboard.json ./opt/corvexa/resources/app.ini \
         ./opt/corvexa/share/applications/corvexa.desktop; do
  if ! grep -q " $f\$" <<<"$listing"; then echo "missing from the package: $f"; status=1; fi
done
info=$(dpkg-deb -I "$deb")
grep -q "Depends:.*libtommath1" <<<"$info" || { echo "no libtommath1 dependency"; status=1; }
grep -q "postinst" <<<"$info" || { echo "no postinst"; status=1; }
# The shipped settings carry the installation section.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./opt/corvexa/app.ini | grep -q '^\[instalacao\]' || {
  echo "app.ini without [instalacao]"; status=1; }
if [ $status -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $status

#!/usr/bin/env bash
# The window check answers the same every time: yes for the program, no for
# a program without Qt. Repeated, since the fault it guards against (a pipe
# failing when its reader stops early) came about one time in three.
set -euo pipefail
. "$1/scripts/lib/desktop.sh"
program=$2
for i in $(seq 1 60); do
  program_has_window "$program" || { echo "run $i: no window found in $program"; exit 1; }
  if program_has_window /bin/true; then
    echo "run $i: /bin/true taken for a program with a window"; exit 1
  fi
done
echo "60 runs: the window was found every time"

# shellcheck shell=bash
# Sourced by the scripts that start servers and displays of their own: the
# first port or display number that nothing else holds, so that runs side by
# side (and other helpers' servers) never meet.

# free_port FIRST LAST -> the first loopback TCP port from FIRST to LAST that
# nobody listens on; fails, saying so, when there is none.
free_port() {
  local p
  for p in $(seq "$1" "$2"); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/"$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  echo "no free port in $1-$2" >&2
  return 1
}

# free_display FIRST -> the first X display number from FIRST with neither a
# socket nor a lock file.
free_display() {
  local d=$1
  while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
  echo "$d"
}

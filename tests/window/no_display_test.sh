#!/bin/sh
# Starts the tester program with no display configured, and with a display that cannot be
# reached: each time it must print one line that points to xvfb-run and the command-line
# program, and exit with status 1 instead of crashing.
check() {
  out=$("$@" 2>&1)
  status=$?
  printf '%s\n' "$out"
  [ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
  printf '%s\n' "$out" | grep -q "xvfb-run -a ./run" || { echo "no xvfb-run hint"; exit 1; }
}
check env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1"
check env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:64999 "$1"

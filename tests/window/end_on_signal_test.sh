#!/bin/sh
# Starts the tester program on the offscreen platform (as under a virtual display, where no one
# can click the close box), then sends SIGTERM and SIGINT: each must close the window the way
# the close box does, with exit status 0.
for sig in TERM INT; do
  QT_QPA_PLATFORM=offscreen "$1" >/dev/null &
  pid=$!
  # Wait until the window is up: the program has loaded its modules and runs its event loop.
  sleep 2
  kill -"$sig" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || { echo "SIG$sig: exit status $status, expected 0"; exit 1; }
done

#!/usr/bin/env bash
# Runs a command with DISPLAY on a private Xvfb of its own, which ends with the command.
set -u
for n in $(seq $((300 + $$ % 4000)) $((340 + $$ % 4000))); do
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
  server=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$server" 2>/dev/null; then
    DISPLAY=":$n" "$@"
    code=$?
    kill "$server"
    wait "$server" 2>/dev/null
    exit $code
  fi
done
echo "no Xvfb could be started" >&2
exit 1

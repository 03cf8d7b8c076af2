#!/usr/bin/env bash
# The program on the X server of DISPLAY ends cleanly when the session ends it: for each of
# SIGTERM, SIGINT and SIGHUP, start it, wait for its window, send the signal, and expect exit
# status 0 with the settings saved.
#   endsonsignal.sh <vorantis>
set -u
program=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
for signal in TERM INT HUP; do
  export HOME=$work/$signal TMPDIR=$work
  mkdir -p "$HOME"
  "$program" &
  pid=$!
  shown=
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Vorantis$' >/dev/null 2>&1 && { shown=1; break; }
    sleep 0.05
  done
  [ -n "$shown" ] || { echo "FAILED: no window before SIG$signal" >&2; exit 1; }
  kill -s "$signal" "$pid"
  wait "$pid"
  code=$?
  pid=
  [ "$code" -eq 0 ] || { echo "FAILED: SIG$signal ended the program with $code" >&2; exit 1; }
  [ -n "$(find "$HOME" -name 'Vorantis.SCHEME' -size +0)" ] || { echo "FAILED: no settings after SIG$signal" >&2; exit 1; }
done
echo "ends cleanly on TERM, INT and HUP"

#!/usr/bin/env bash
# The program on the X server of DISPLAY when its main window goes from outside: destroyed by
# another client (`xdotool windowclose`, as a crashed window manager or a session manager may
# do), it closes as on a close request, with exit status 0 and its settings saved; with its
# connection to the server cut (`xdotool windowkill`) it ends and leaves the settings file as
# it was, whole.
#   endswithwindow.sh <vorantis>
set -u
program=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
export HOME=$work/home TMPDIR=$work
mkdir -p "$HOME"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Starts the program and waits up to 30 s for its main window.
start() {
  "$program" &
  pid=$!
  window=
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Vorantis$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
# Waits up to 30 s for the program to end; its exit status in $code.
ended() {
  for _ in $(seq 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      pid=
      return 0
    fi
    sleep 0.05
  done
  return 1
}
settings() { find "$HOME" -name 'Vorantis.SCHEME' -size +0 | head -n 1; }

start || fail "no window at the first start"
xdotool windowclose "$window" || fail "xdotool could not destroy the window"
ended || fail "the program ran on after its main window was destroyed"
[ "$code" -eq 0 ] || fail "the destroyed window ended the program with $code"
file=$(settings)
[ -n "$file" ] || fail "no settings after the main window was destroyed"
echo "a destroyed main window closes the program with 0 and its settings saved"

cp "$file" "$work/before"
start || fail "no window at the second start"
xdotool windowkill "$window" || fail "xdotool could not cut the connection"
ended || fail "the program ran on without its connection"
cmp -s "$file" "$work/before" || fail "the settings file changed when the connection was cut"
left=$(find "$(dirname "$file")" -type f ! -name 'Vorantis.SCHEME' | head -n 1)
[ -z "$left" ] || fail "a save was left behind: $left"
echo "a cut connection ends the program (status $code) and leaves the settings whole"

#!/usr/bin/env bash
# The program's main road as a user walks it, on the X server of DISPLAY (with-xvfb.sh gives a
# private one): start the program, highlight the third language with the keyboard, find it
# installed in the three folders (readable by our readers and by Free Pascal's component
# reader), highlight English and find the six files gone, close the window and see the
# program end with 0 and its settings saved.
#   mainroad.sh <vorantis> <langcheck> <xprobe> <objtotext.pas> <window.png>
set -u
program=$1 langcheck=$2 xprobe=$3 objtotext=$4 shot=$5

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

export HOME=$work/home TMPDIR=$work
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
mkdir -p "$HOME"
folders=("$HOME/.local/share/Kestrum/System/Critical/Language" "$HOME/.local/state/Kestrum/Settings"
         "$HOME/.config/Kestrum/Settings")

# Waits up to 10 s for a command to succeed.
await() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
installed() {  # installed <language name>: the pair in every folder, read back as that language
  local f name
  for f in "${folders[@]}"; do
    [ -f "$f/language.llf" ] && [ -f "$f/language.ll2" ] || return 1
    name=$("$langcheck" "$f/language.llf" "$f/language.ll2" 2>/dev/null) || return 1
    [ "$name" = "$1" ] || return 1
  done
}
removed() {
  local f
  for f in "${folders[@]}"; do
    [ -e "$f/language.llf" ] || [ -e "$f/language.ll2" ] && return 1
  done
  return 0
}

"$program" &
pid=$!
window=
find_window() { window=$(xdotool search --onlyvisible --name '^Vorantis$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
await find_window || fail "no window appeared"
# The splash stays over the window for about a second after it appeared: a click meanwhile
# would open the maker's portal.
only_window() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -le 1 ]; }
await only_window || fail "the splash did not go"
sleep 0.5  # the first frame
"$xprobe" shot "$window" "$shot" || fail "no picture of the window"

# The list takes the keyboard once clicked; Home, then two rows down: the third language.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 3)) click 1
xdotool key Home Down Down
await installed Deutsch || fail "the third language was not installed in the three folders"

if command -v fpc >/dev/null; then
  fpc -v0 "$objtotext" -FU"$work" -o"$work/objtotext" >"$work/fpc.log" 2>&1 || fail "fpc: $(cat "$work/fpc.log")"
  for f in "${folders[@]}"; do
    "$work/objtotext" "$f/language.llf" >"$work/llf.txt" 2>&1 || fail "Free Pascal does not read $f/language.llf"
    grep -q "object" "$work/llf.txt" || fail "Free Pascal finds no component in $f/language.llf"
  done
else
  echo "fpc is not installed: the Free Pascal reader's check is skipped" >&2
fi

xdotool key Home
await removed || fail "English left language files behind"

"$xprobe" close "$window" || fail "the close request could not be sent"
wait "$pid"
code=$?
pid=
[ "$code" -eq 0 ] || fail "the program ended with $code"
[ -n "$(find "$HOME" -name 'Vorantis.SCHEME' -size +0)" ] || fail "the settings were not saved"
echo "main road walked"

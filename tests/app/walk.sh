#!/usr/bin/env bash
# The whole program walked on the X server of DISPLAY (with-xvfb.sh gives a private one), in a
# home of its own: first every language highlighted in turn and back to English, ending on
# German; then, started again in German, every tab and page of the main window, the settings
# page and the information page with the dialogs they offer, a picture of each kept in the
# folder; then every page the harness vorantis-pages opens, each closed again. Each run must
# end with status 0 after the window manager's close request.
#   walk.sh <vorantis-walk> <vorantis-pages> <xprobe> <folder>
set -u
walk=$1 pages=$2 xprobe=$3 folder=$4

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

export HOME=$work/home TMPDIR=$work SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
mkdir -p "$HOME" "$folder"
rm -f "$folder"/walk-*.png "$folder"/pages-*.png

"$walk" languages || fail "the walk through the languages"
out=$("$walk" pages "$folder") || { echo "$out"; fail "the walk through the pages"; }
echo "$out"
grep -qx "interface language: Deutsch" <<<"$out" || fail "the second start did not speak German"
for name in languages options schemes information-0 about; do
  [ -s "$folder/walk-$name.png" ] || fail "no picture walk-$name.png"
done

# Waits up to 60 s for a command to succeed.
await() {
  for _ in $(seq 1200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
window=
find_window() { window=$(xdotool search --onlyvisible --name "^Vorantis pages: $1\$" 2>/dev/null | head -n 1); [ -n "$window" ]; }
for kind in $("$pages" --list); do
  upper=${kind^^}
  "$pages" "$kind" &
  pid=$!
  await find_window "$upper" || fail "no window of the page $kind"
  "$xprobe" shot "$window" "$folder/pages-$kind.png" || fail "no picture of the page $kind"
  "$xprobe" close "$window" || fail "the close request to the page $kind"
  wait "$pid"
  code=$?
  pid=
  [ "$code" -eq 0 ] || fail "the page $kind ended with $code"
  echo "page $kind shown and closed"
done
echo "walked"

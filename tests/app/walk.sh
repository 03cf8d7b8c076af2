#!/usr/bin/env bash
# The whole program walked on the X server of DISPLAY (with-xvfb.sh gives a private one), in a
# home of its own: first every language highlighted in turn and back to English, ending on
# German; then every page the harness vorantis-pages opens, in German, each closed again, and
# once more at font size 12;
# then, started again in German, every tab and page of the main window, the settings page and
# the information page with the dialogs they offer, and every page and list that scrolls
# moved by the wheel, Page Down and its arrow. A picture of each page and dialog is kept in the
# folder. Each run must end with status 0 after the window manager's close request; the
# German walk through the pages ends instead with its main window destroyed from outside, and
# must end with 0 and its settings saved all the same.
# Given a row of the language list, the walk speaks that language instead (0: English) and
# shows the same pages, tabs and dialogs in it, without the scrolling.
# Given a window manager as well (the tests' own, vorantis-testwm), the walk runs under it: it
# switches to the language of the row, then takes only the steps where windows hand on the
# focus and the keyboard (vorantis-walk windows), and ends with the close request.
#   walk.sh <vorantis-walk> <vorantis-pages> <xprobe> <folder> [language row [window manager]]
set -u
walk=$1 pages=$2 xprobe=$3 folder=$4 row=${5:-} manager=${6:-}

work=$(mktemp -d)
pid=
wm=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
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

if [ -n "$manager" ]; then
  "$manager" >"$work/wm.out" &
  wm=$!
  for _ in $(seq 200); do
    grep -qx ready "$work/wm.out" 2>/dev/null && break
    kill -0 "$wm" 2>/dev/null || fail "the window manager did not start"
    sleep 0.05
  done
  grep -qx ready "$work/wm.out" || fail "the window manager did not start"
  "$walk" language "$row" || fail "the walk to the language in row $row under the window manager"
  "$walk" windows "$folder" | tee "$work/windows.out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "the walk through the windows under the window manager"
  grep -q "^interface language: " "$work/windows.out" || fail "the walk did not start"
  for name in save-as-counting save-as-menu save-as-pasted; do
    [ -s "$folder/walk-$name.png" ] || fail "no picture walk-$name.png"
  done
  echo "walked under the window manager"
  exit 0
fi

if [ -z "$row" ]; then
  "$walk" languages || fail "the walk through the languages"
else
  "$walk" language "$row" || fail "the walk to the language in row $row"
fi

# Waits up to 60 s for a command to succeed.
await() {
  for _ in $(seq 1200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
still() {
  "$xprobe" shot "$1" "$work/shot.png" || return 1
  if [ -f "$work/last.png" ] && cmp -s "$work/shot.png" "$work/last.png"; then
    mv "$work/shot.png" "$2"
    rm -f "$work/last.png"
    return 0
  fi
  mv "$work/shot.png" "$work/last.png"
  return 1
}
window=
find_window() { window=$(xdotool search --onlyvisible --name "^Vorantis pages: $1\$" 2>/dev/null | head -n 1); [ -n "$window" ]; }
# The harness speaks the language the walk left installed: it runs before the program's
# own walk, which ends on English.
# Each page at the stored font size, then at font size 12 (pages-<kind>-12.png).
for kind in $("$pages" --list); do
  upper=${kind^^}
  for size in "" 12; do
    "$pages" ${size:+--font-size "$size"} "$kind" &
    pid=$!
    await find_window "$upper" || fail "no window of the page $kind"
    # The picture is kept once two shots in a row agree: the page has finished painting.
    await still "$window" "$folder/pages-$kind${size:+-$size}.png" || fail "no picture of the page $kind"
    "$xprobe" close "$window" || fail "the close request to the page $kind"
    wait "$pid"
    code=$?
    pid=
    [ "$code" -eq 0 ] || fail "the page $kind ended with $code"
    echo "page $kind${size:+ at font size $size} shown and closed"
  done
done

# The walk's lines show as they come, so a walk that hangs shows where.
if [ -z "$row" ]; then
  "$walk" pages "$folder" scroll | tee "$work/pages.out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "the walk through the pages"
  out=$(cat "$work/pages.out")
  grep -qx "interface language: Deutsch" <<<"$out" || fail "the second start did not speak German"
else
  "$walk" pages "$folder" | tee "$work/pages.out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "the walk through the pages"
  out=$(cat "$work/pages.out")
  if [ "$row" -eq 0 ]; then
    grep -qx "interface language: English" <<<"$out" || fail "the second start did not speak English"
  else
    grep -q "^interface language: " <<<"$out" && ! grep -qx "interface language: English" <<<"$out" ||
      fail "the second start spoke no language of the catalogue"
  fi
fi
for name in languages options schemes information-0 about about-tooltip bad-name-error cursors tile scheme-save-question scheme-load-from-picked scheme-loaded-from save-as-counting save-as-menu save-as-pasted; do
  [ -s "$folder/walk-$name.png" ] || fail "no picture walk-$name.png"
done
echo "walked"

#!/usr/bin/env bash
# Runs the colour probe on the current X display, types a value into its window with xdotool
# and checks the value it returns.
set -u
probe=$1
out=$(mktemp)
"$probe" > "$out" &
pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --name '^Color$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.05
done
if [ -z "$window" ]; then
  echo "the colour window did not open" >&2
  kill $pid 2>/dev/null
  exit 1
fi
sleep 0.3
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# The value field has the focus: clear it and type the new colour, then Enter.
for _ in $(seq 10); do xdotool key --window "$window" BackSpace; done
xdotool type --window "$window" --delay 20 '#1a2b3c'
xdotool key --window "$window" Return
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.05
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null
got=$(cat "$out")
rm -f "$out"
echo "returned: $got"
[ "$got" = "#1A2B3C" ]

#!/usr/bin/env bash
# Runs a command with DISPLAY on a private Xvfb of its own, which ends with the command. Xvfb
# picks a free display number itself and tells it through -displayfd once it accepts clients, so
# tests running side by side never share or race for a number. It never resets when its last
# client goes, so a client starting just then still finds it.
set -u
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
server=$!
number=
for _ in $(seq 200); do
  number=$(sed -n '1{/^[0-9][0-9]*$/p}' "$ready")
  [ -n "$number" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
rm -f "$ready"
if [ -z "$number" ]; then
  kill "$server" 2>/dev/null
  echo "no Xvfb could be started" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
code=$?
kill "$server"
wait "$server" 2>/dev/null
exit $code

#!/usr/bin/env bash
# The program's start and close under valgrind on the X server of DISPLAY: start it, wait for
# its window, end it as the session does (SIGTERM), and expect exit status 0 and not one error
# in memory use. The program is a build without the sanitizers, which valgrind cannot run.
#   valgrind.sh <vorantis> <suppressions>
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
export HOME=$work/home TMPDIR=$work
mkdir -p "$HOME"
log=$work/valgrind.log
valgrind --error-exitcode=99 --leak-check=no --child-silent-after-fork=yes \
  --suppressions="$suppressions" --log-file="$log" "$program" &
pid=$!
shown=
for _ in $(seq 1200); do
  xdotool search --onlyvisible --name '^Vorantis$' >/dev/null 2>&1 && { shown=1; break; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$shown" ]; then
  echo "FAILED: no window under valgrind" >&2
  cat "$log" >&2
  exit 1
fi
kill -s TERM "$pid"
wait "$pid"
code=$?
pid=
if [ "$code" -ne 0 ]; then
  echo "FAILED: the program ended with $code under valgrind (99: errors found)" >&2
  cat "$log" >&2
  exit 1
fi
grep -E "ERROR SUMMARY" "$log"
echo "starts and closes under valgrind without an error"

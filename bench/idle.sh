#!/usr/bin/env bash
# The idle program and the idle server, each tree against xclock and nginx in one run (on
# demand, never in CI), with the bare cost of the server's wake-ups beside them. Installs the
# bench's own comparison programs when missing: xclock (x11-apps) and nginx-light; the program
# needs neither.
#   bench/idle.sh [--before TREE] [--seconds S] [--rounds N]
# TREE is another worktree with a Release build in TREE/build/release (the state before a
# change); this tree's build/release is built here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
before=""
if [ "${1:-}" = "--before" ]; then
  before=$(cd "$2" && pwd)
  shift 2
fi
vorantis_install_packages "${VORANTIS_PACKAGES[@]}" xvfb xdotool x11-apps nginx-light python3
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(vorantis_jobs)" --target vorantis netharness bench_wake_floor
args=(--floor "$PWD/build/release/bench/bench_wake_floor")
if [ -n "$before" ]; then
  args+=(--program "before=$before/build/release/vorantis" --harness "before=$before/build/release/tests/netserver/netharness")
fi
args+=(--program "after=$PWD/build/release/vorantis" --harness "after=$PWD/build/release/tests/netserver/netharness")
exec python3 bench/idle.py "${args[@]}" "$@"

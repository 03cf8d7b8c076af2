#!/usr/bin/env bash
# The server's end-to-end figures on the loopback address (on demand, never in CI): installs
# wrk, curl and nginx-light when missing, builds the headless server harness optimised in
# build/release, and runs bench/server_loopback.py against it and nginx.
#   bench/server_loopback.sh [--seconds S] [--rounds N] [--levels 1,10,100] [--before HARNESS]
#   (default: 15 s per wrk run; --before: a harness built from the tree before a change, in turns)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
vorantis_install_packages "${VORANTIS_PACKAGES[@]}" wrk curl nginx-light python3
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(vorantis_jobs)" --target netharness
exec python3 bench/server_loopback.py build/release/tests/netserver/netharness "$@"

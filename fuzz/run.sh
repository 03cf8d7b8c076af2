#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a while.
#   fuzz/run.sh [SECONDS] [TARGET...]     default: 60 seconds, every target
# Each target starts from its seed corpus (fuzz/corpus/<name>/) and keeps what it learns in
# build/fuzz/corpus/<name>/; a crashing input lands in build/fuzz/findings/. Copy a crashing
# input into fuzz/corpus/<name>/ once its fault is mended, so the test run replays it.
# VORANTIS_JOBS (default 3) bounds the build and the fuzzers run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${VORANTIS_JOBS:-3}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORANTIS_FUZZ=ON -DVORANTIS_TESTS=OFF -DVORANTIS_BENCH=OFF >/dev/null
if [ $# -eq 0 ]; then
  for source in fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    case $name in replay_main|seeds|pixelbudget|privatehome) continue ;; esac
    set -- "$@" "$name"
  done
fi
cmake --build "$build" -j "$jobs" --target "${@/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"
status=0
run_one() {
  local name=$1
  mkdir -p "$build/corpus/$name"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
    "$build/corpus/$name" "fuzz/corpus/$name" >"$build/findings/$name.log" 2>&1
}
pids=()
names=()
for name in "$@"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    if ! wait "${pids[0]}"; then echo "fuzz_${names[0]}: FAULT, see $build/findings/${names[0]}.log"; status=1
    else echo "fuzz_${names[0]}: clean"; fi
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then echo "fuzz_${names[$i]}: FAULT, see $build/findings/${names[$i]}.log"; status=1
  else echo "fuzz_${names[$i]}: clean"; fi
done
exit $status

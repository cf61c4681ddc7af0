#!/usr/bin/env bash
# A long run of every fuzz target, side by side, outside ctest:
#   scripts/fuzz.sh [RUNS] [SECONDS]
# Each target stops after RUNS executions (default 10 000 000) or SECONDS
# (default 3600), whichever comes first. For speed the long run builds with
# UndefinedBehaviorSanitizer only and without comparison tracing; the bounded
# runs in scripts/test.sh keep AddressSanitizer and comparison tracing. The
# runs are niced, so other work on the machine goes first. Logs, corpora and any crash go to
# build-fuzz-long/run/; the last line of each log holds libFuzzer's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
seconds=${2:-3600}
CC=clang CXX=clang++ cmake -S . -B build-fuzz-long -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUILLON_TESTS=OFF -DQUILLON_DESKTOP=OFF -DQUILLON_FUZZ=ON -DQUILLON_SANITIZE=undefined \
  -DQUILLON_FUZZ_EXTRA_FLAGS=-fno-sanitize-coverage=trace-cmp >/dev/null
cmake --build build-fuzz-long -j "$(nproc)"
out=build-fuzz-long/run
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  mkdir -p "$out/$name" "$out/crashes-$name"
  cp -r examples/. "$out/$name/"
  [ ! -d "fuzz/corpus/$name" ] || cp -r "fuzz/corpus/$name/." "$out/$name/"
  nice -n 10 "build-fuzz-long/fuzz/$name" -runs="$runs" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/crashes-$name/" "$out/$name" >"$out/$name.log" 2>&1 &
done
wait
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  echo "$name: $(grep -E '^#[0-9]+.*(DONE|cov)' "$out/$name.log" | tail -n 1)"
  echo "  crashes: $(ls "$out/crashes-$name" | wc -l)"
done

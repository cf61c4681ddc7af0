#!/usr/bin/env bash
# Compares quillon-convert with the tools a user would pick instead, on the same
# generated tasks, interleaved round by round so the machine's drift hits every
# tool alike. Prints a table: median seconds, MB/s, peak memory, ratio to
# quillon-convert --auto.
#
#   bash bench/compare.sh [ROUNDS] [SIZES...]     (default 5 rounds; 10000 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quillon_install_packages "${QUILLON_PACKAGES[@]}" hyperfine time highlight source-highlight \
  python3 python3-pygments
# -Wno-restrict: GCC 12 at -O3 warns falsely inside std::string (GCC bug 105329).
quillon_configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF \
  -DQUILLON_DESKTOP=OFF -DQUILLON_BENCH=ON -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null

rounds=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)

bin=$PWD/build-bench/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=$work/results.tsv
: >"$results"

tools=(quillon-auto quillon-auto-sync quillon-convert quillon-format highlight source-highlight pygmentize cp)
command_for() { # tool task out
  local task=$2 out=$3
  case $1 in
    quillon-auto) echo "$bin/quillon-convert --auto -q $task" ;;
    quillon-auto-sync) echo "$bin/quillon-convert --auto --sync -q $task" ;;
    quillon-convert) echo "$bin/quillon-convert --convert $task -o $out" ;;
    quillon-format) echo "$bin/quillon-convert --format $task -o $out" ;;
    highlight) echo "highlight --syntax=vb --out-format=html --input=$task --output=$out" ;;
    source-highlight) echo "source-highlight --src-lang=vbscript --out-format=html --input=$task --output=$out" ;;
    pygmentize) echo "pygmentize -l qbasic -f html -o $out $task" ;;
    cp) echo "cp $task $out" ;;
  esac
}

for size in "${sizes[@]}"; do
  task=$work/task$size.TSK
  "$bin/quillon-gentask" "$size" 7 >"$task"
  bytes=$(stat -c %s "$task")
  for tool in "${tools[@]}"; do
    # Peak memory, once per tool and size.
    cmd=$(command_for "$tool" "$task" "$work/out.$tool")
    /usr/bin/time -f '%M' -o "$work/mem" $cmd >/dev/null 2>/dev/null || true
    mem=$(tail -n 1 "$work/mem")
    printf 'mem\t%s\t%s\t%s\t%s\n' "$size" "$bytes" "$tool" "$mem" >>"$results"
  done
  for ((r = 1; r <= rounds; r++)); do
    for tool in "${tools[@]}"; do
      cmd=$(command_for "$tool" "$task" "$work/out.$tool")
      hyperfine -N --runs 1 --style none --export-json "$work/h.json" "$cmd" >/dev/null 2>&1
      secs=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/h.json")
      printf 'time\t%s\t%s\t%s\t%s\n' "$size" "$bytes" "$tool" "$secs" >>"$results"
    done
  done
done

python3 - "$results" <<'PY'
import statistics, sys, collections
times = collections.defaultdict(list); mem = {}; size_bytes = {}
for line in open(sys.argv[1]):
    kind, size, nbytes, tool, value = line.rstrip("\n").split("\t")
    size_bytes[int(size)] = int(nbytes)
    if kind == "time": times[(int(size), tool)].append(float(value))
    else: mem[(int(size), tool)] = int(value) if value.isdigit() else 0
order = ["quillon-auto", "quillon-auto-sync", "quillon-convert", "quillon-format", "highlight", "source-highlight", "pygmentize", "cp"]
print("| lines | tool | seconds (median) | MB/s | peak MB | time / quillon --auto |")
print("|---:|---|---:|---:|---:|---:|")
for size in sorted(size_bytes):
    base = statistics.median(times[(size, "quillon-auto")])
    for tool in order:
        t = statistics.median(times[(size, tool)])
        mbs = size_bytes[size] / 1e6 / t if t > 0 else float("inf")
        print(f"| {size} | {tool} | {t:.3f} | {mbs:.0f} | {mem[(size, tool)] / 1024:.1f} | {t / base:.2f} |")
PY

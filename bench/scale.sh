#!/usr/bin/env bash
# The converter at scale: peak memory on a 10 000 000-line task, one line of
# 10 MB, and a folder of 200 tasks with -j 1 against -j 2. Run after
# bench/compare.sh (it uses that script's build-bench). Everything it writes
# goes into its temporary folder, removed on exit.
#
#   bash bench/scale.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build-bench/bin
[ -x "$bin/quillon-convert" ] || { echo "run bench/compare.sh first (it builds build-bench)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak() { # label, command...: elapsed seconds and peak memory of one run
  local label=$1; shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/stdout"
  read -r secs kb <"$work/time"
  printf '%-44s %6.2f s  %7.1f MB peak\n' "$label" "$secs" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
}

"$bin/quillon-gentask" 10000000 7 >"$work/ten.TSK"
peak "--auto, 10 000 000 lines ($(($(stat -c %s "$work/ten.TSK") / 1000000)) MB)" \
  "$bin/quillon-convert" --auto -q "$work/ten.TSK"
rm -f "$work"/ten.*

# One line of 10 MB: words, operators, strings and a remark.
python3 - "$work/line.TSK" <<'PY'
import sys
piece = 'IF A<=B THEN MOVE(X,Y) PRINT "a=b" '
line = piece * (10_000_000 // len(piece)) + "' the end"
open(sys.argv[1], "wb").write(line.encode() + b"\r\n")
PY
peak "--auto, one line of 10 MB" "$bin/quillon-convert" --auto -q "$work/line.TSK"
peak "--format, one line of 10 MB" "$bin/quillon-convert" --format -o "$work/line.out" "$work/line.TSK"

mkdir "$work/many"
for i in $(seq 200); do "$bin/quillon-gentask" 5000 "$i" >"$work/many/t$i.TSK"; done
hyperfine -N --warmup 1 --runs 5 --style basic --output="$work/stdout" \
  "$bin/quillon-convert --auto -q -j 1 $work/many" \
  "$bin/quillon-convert --auto -q -j 2 $work/many" 2>&1 | grep -E 'Time|±|faster|quillon'

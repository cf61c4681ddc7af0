#!/usr/bin/env bash
# Peak memory of quillon-convert on a task of one long line, in the modes that
# read it: --format to standard output, --format --check and --format -i. A
# line is held once in each; the formatted line only passes by in pieces.
#
#   bash bench/long_line_memory.sh [MB] [PROGRAM]
#
# MB is the line's length (default 200). PROGRAM defaults to the program of
# build-bench (see bench/compare.sh), else of build. Everything the script
# writes goes into its temporary folder, removed on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-200}
[[ $mb =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash bench/long_line_memory.sh [MB] [PROGRAM]" >&2; exit 2; }
program=${2:-}
if [ -z "$program" ]; then
  for candidate in build-bench/bin/quillon-convert build/bin/quillon-convert; do
    [ -x "$candidate" ] && { program=$PWD/$candidate; break; }
  done
fi
[ -n "$program" ] && [ -x "$program" ] || { echo "no quillon-convert built (build-bench or build)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Blanks around "=", remarks at column 20: formatting changes the line.
printf '%s\r\n' 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STDBRSSPB0x' 'Edit1=none' \
  'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >"$work/S.THS"
# One line: words, operators, strings, and a remark at its end.
{
  yes 'IF A<=B THEN MOVE(X,Y) PRINT "a=b" ' | tr -d '\n' | head -c $((mb * 1000 * 1000)) || true
  printf "' the end\r\n"
} >"$work/line.TSK"

peak() { # label, command...: seconds and peak memory of one run
  local label=$1
  shift
  local rc=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>>"$work/err" || rc=$?
  read -r secs kb < <(tail -n 1 "$work/time") # after "Command exited with ..."
  printf '%-34s %7.2f s %8.1f MB peak  (%6.2f x the line)  exit %d\n' "$label" "$secs" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$kb" -v b="$(stat -c %s "$work/line.TSK")" 'BEGIN { print k * 1024 / b }')" "$rc"
}

echo "one line of $mb MB, $program"
run=("$program" --setup "$work/S.THS" -q)
peak "--format to standard output" "${run[@]}" --format "$work/line.TSK"
mv "$work/out" "$work/formatted"
peak "--format --check" "${run[@]}" --format --check "$work/line.TSK"
cp "$work/line.TSK" "$work/copy.TSK"
peak "--format -i" "${run[@]}" --format -i "$work/copy.TSK"
cmp -s "$work/formatted" "$work/copy.TSK" || echo "--format -i wrote other bytes than --format" >&2

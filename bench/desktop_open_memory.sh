#!/usr/bin/env bash
# Time and peak memory of opening a big task in the desktop program (Open TSK
# in the main window, under Qt's offscreen platform), for a task of N lines
# and one of 100,000 lines.
#
#   bash bench/desktop_open_memory.sh [N] [BUILD]
#
# N defaults to 1000000. BUILD is the build folder holding tests/tst_big_task
# (default build). The time is what its openTask benchmark measures around
# the command; the peak memory (/usr/bin/time) is the whole run's: the
# window's start, the open, and the test's check that reads the text back.
# Everything the script writes goes into its temporary folder (HOME and XDG_*
# too), removed on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: bash bench/desktop_open_memory.sh [N] [BUILD]"
lines=${1:-1000000}
build=${2:-build}
[[ $lines =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
program=$PWD/$build/tests/tst_big_task
[ -x "$program" ] || { echo "no $build/tests/tst_big_task built" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"

# A task of n lines, CR LF after each: code, remarks, strings, TABs, blank
# lines and bytes above 127, as tasks have them.
make_task() { # n, file
  LC_ALL=C awk -v n="$1" 'BEGIN {
    split("\tX=Y+12 \047add|IF POS<=100 THEN GOSUB pick|\tMOVE(10,20)   \047above" \
          "|PRINT \"POS=\";MPOS|\047 temp\351rature in \260C||WAIT IDLE" \
          "|\tSPEED=1200 \047 speed <= 1200 mm/s|pick:", kind, "|")
    for (i = 0; i < n; ++i)
      printf "%s\r\n", kind[i % 9 + 1]
  }' >"$2"
}

open_task() { # n
  local task=$work/task$1.TSK
  make_task "$1" "$task"
  local rc=0
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    QUILLON_BENCH_TASK="$task" /usr/bin/time -f '%e %M' -o "$work/time" \
    "$program" openTask >"$work/out" 2>"$work/err" || rc=$?
  if [ "$rc" -ne 0 ] || ! grep -q '^PASS   : BigTaskBenchmark::openTask()' "$work/out"; then
    echo "opening $1 lines failed (exit $rc):" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
  fi
  local msecs kb
  msecs=$(grep -m1 'msecs per iteration' "$work/out" | awk '{ gsub(",", "", $1); print $1 }')
  read -r _ kb < <(tail -n 1 "$work/time")
  printf '%9d lines  %6.2f MB task  open %7.3f s  peak %7.1f MB  (whole run)\n' "$1" \
    "$(awk -v b="$(stat -c %s "$task")" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v m="$msecs" 'BEGIN { print m / 1000 }')" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
  rm -f "$task"
}

echo "Open TSK in the desktop program, $program"
open_task 100000
[ "$lines" -eq 100000 ] || open_task "$lines"

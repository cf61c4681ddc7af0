#!/usr/bin/env bash
# Compares quillon-convert, in every mode, with the tools a user would pick
# instead and with a plain cp and cat of the task, on the same generated tasks,
# interleaved round by round so the machine's drift hits every tool alike.
# Prints a table (median seconds, spread over the rounds, MB/s, peak memory,
# ratio to quillon-convert --auto) and the goals, worked out from the same run.
#
#   bash bench/compare.sh [ROUNDS] [SIZES...]
#
# ROUNDS defaults to 5. A SIZE is a number of lines for a generated task,
# longNM for a task of one line of N MB (words, operators, strings and a
# remark), or siteN for a folder of N generated tasks of 1000 lines each, made
# into pages by --auto (each beside its task) and into a site by --site, then
# by --site again with nothing changed. Default sizes: 10000 100000 1000000
# long16M long50M site1000. cp-page copies the page --auto makes of the
# task (made once, untimed, before the rounds): the floor of writing the page
# itself. highlight,
# source-highlight and pygmentize take minutes on one long line, so they are
# left out of the long-line tasks and show "-" there.
#
# Everything the script writes goes into its temporary folder (removed on exit)
# and into build-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000 long16M long50M site1000)
usage="usage: bash bench/compare.sh [ROUNDS] [SIZES...]   (SIZE: a number of lines, longNM or siteN)"
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
for size in "${sizes[@]}"; do
  [[ $size =~ ^[1-9][0-9]*$ || $size =~ ^long[1-9][0-9]*M$ || $size =~ ^site[1-9][0-9]*$ ]] ||
    { echo "$usage" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source scripts/deps.sh
quillon_install_packages "${QUILLON_PACKAGES[@]}" hyperfine time highlight source-highlight \
  python3 python3-pygments
# -Wno-restrict: GCC 12 at -O3 warns falsely inside std::string (GCC bug 105329).
quillon_configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF \
  -DQUILLON_DESKTOP=OFF -DQUILLON_BENCH=ON -DCMAKE_CXX_FLAGS=-Wno-restrict >"$work/build.log" ||
  { cat "$work/build.log" >&2; exit 1; }

bin=$PWD/build-bench/bin
results=$work/results.tsv

# The cores of a shared machine need not be equally fast, and -j 2 can gain
# no more than its second core gives: the same fixed loop, pinned to each core
# in turn (seconds of CPU; lower is faster), before and after the rounds.
core_speeds() {
  local c
  for ((c = 0; c < $(nproc); c++)); do
    printf 'core %s: %s s  ' "$c" "$(taskset -c "$c" python3 -c 'import time
t = time.process_time(); x = 0
for i in range(3_000_000): x += i * i
print(f"{time.process_time() - t:.3f}")')"
  done
}
speeds_before=$(core_speeds)
: >"$results"

tools=(quillon-auto quillon-auto-sync quillon-auto-j1 quillon-auto-j2 quillon-convert quillon-page
  quillon-format highlight source-highlight pygmentize cp cp-page cat quillon-site quillon-site-rerun)
# A folder of tasks: --auto against the site, first made and then made again.
site_tools=" quillon-auto quillon-site quillon-site-rerun "
slow_tools=" highlight source-highlight pygmentize "
command_for() { # tool task out
  local task=$2 out=$3
  case $1 in
    quillon-auto) echo "$bin/quillon-convert --auto -q $task" ;;
    quillon-auto-sync) echo "$bin/quillon-convert --auto --sync -q $task" ;;
    quillon-auto-j1) echo "$bin/quillon-convert --auto -q -j 1 $task" ;;
    quillon-auto-j2) echo "$bin/quillon-convert --auto -q -j 2 $task" ;;
    quillon-convert) echo "$bin/quillon-convert --convert $task -o $out" ;;
    quillon-page) echo "$bin/quillon-convert --page $task -o $out" ;;
    quillon-format) echo "$bin/quillon-convert --format $task -o $out" ;;
    quillon-site | quillon-site-rerun) echo "$bin/quillon-convert --site $task -o $out -q" ;;
    highlight) echo "highlight --syntax=vb --out-format=html --input=$task --output=$out" ;;
    source-highlight) echo "source-highlight --src-lang=vbscript --out-format=html --input=$task --output=$out" ;;
    # The Debian package's pygmentize: a pygmentize found first on PATH may be a
    # version manager's shell shim, which adds its own start-up to every run.
    pygmentize) echo "/usr/bin/pygmentize -l qbasic -f html -o $out $task" ;;
    cp) echo "cp $task $out" ;;
    cp-page) echo "cp $work/page.HTML $out" ;;
    cat) echo "cat $task" ;; # its standard output goes to $out, see stdout_for
  esac
}
stdout_for() { # tool out: where the tool's standard output goes, in both passes
  if [ "$1" = cat ]; then echo "$2"; else echo "$work/stdout"; fi
}

make_long_line() { # megabytes file: one line of words, operators, strings and a remark
  python3 - "$1" "$2" <<'PY'
import sys
size = int(sys.argv[1]) * 1_000_000
piece = 'IF A<=B THEN MOVE(X,Y) PRINT "a=b" '
line = piece * (size // len(piece)) + "' the end"
open(sys.argv[2], "wb").write(line.encode() + b"\r\n")
PY
}

# Before each run, untimed: the earlier outputs go; the rerun's site is made.
prepare() { # size tool task out
  if [[ $1 == site* ]]; then
    rm -rf "$4"
    find "$3" -name '*.HTML' -delete
    # shellcheck disable=SC2046 # the command's words
    [ "$2" != quillon-site-rerun ] || $(command_for "$2" "$3" "$4")
  else
    rm -f "$4" "${3%.TSK}.HTML"
  fi
}

for size in "${sizes[@]}"; do
  task=$work/task$size.TSK
  if [[ $size == site* ]]; then
    task=$work/$size
    mkdir -p "$task"
    for ((k = 1; k <= ${size#site}; k++)); do
      "$bin/quillon-gentask" 1000 "$k" >"$task/task$k.TSK"
    done
  elif [[ $size == long* ]]; then
    mb=${size#long}
    make_long_line "${mb%M}" "$task"
  else
    "$bin/quillon-gentask" "$size" 7 >"$task"
  fi
  bytes=$(find "$task" -name '*.TSK' -printf '%s\n' | awk '{ s += $1 } END { print s }')
  if [[ $size != site* ]]; then
    "$bin/quillon-convert" --auto -q "$task"
    mv "${task%.TSK}.HTML" "$work/page.HTML"
  fi
  for ((r = 1; r <= rounds; r++)); do
    for tool in "${tools[@]}"; do
      slow=0
      [[ $slow_tools == *" $tool "* ]] && slow=1
      [[ $size == long* && $slow == 1 ]] && continue
      if [[ $size == site* ]]; then
        [[ $site_tools == *" $tool "* ]] || continue
      else
        [[ $tool == quillon-site* ]] && continue
      fi
      out=$work/out.$tool
      cmd=$(command_for "$tool" "$task" "$out")
      # Every run writes a new file: the earlier output goes before, untimed.
      # Peak memory: every round, except once for the slow tools.
      if [ $slow = 0 ] || [ "$r" = 1 ]; then
        prepare "$size" "$tool" "$task" "$out"
        # shellcheck disable=SC2086 # split into words, as hyperfine -N does
        /usr/bin/time -f '%M' -o "$work/mem" $cmd >"$(stdout_for "$tool" "$out")" 2>"$work/stderr" || true
        mem=$(tail -n 1 "$work/mem")
        printf 'mem\t%s\t%s\t%s\t%s\n' "$size" "$bytes" "$tool" "$mem" >>"$results"
      fi
      # hyperfine -N runs no shell, so it cannot redirect: --output sends the
      # command's standard output (cat's copy) to a file of the work folder.
      prepare "$size" "$tool" "$task" "$out"
      hyperfine -N --runs 1 --style none --output="$(stdout_for "$tool" "$out")" \
        --export-json "$work/h.json" "$cmd" >"$work/hyperfine.log" 2>&1 ||
        { echo "failed: $cmd" >&2; cat "$work/hyperfine.log" >&2; exit 1; }
      secs=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/h.json")
      printf 'time\t%s\t%s\t%s\t%s\n' "$size" "$bytes" "$tool" "$secs" >>"$results"
    done
  done
  rm -rf "$work"/out.* "$work"/task* "$work"/site* "$work"/page.HTML
done

speeds_after=$(core_speeds)
echo "A fixed loop on each core, before the rounds: $speeds_before"
echo "and after: $speeds_after"
echo

python3 - "$results" "$rounds" "${tools[@]}" <<'PY'
import collections, statistics, sys

results, rounds, order = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
times = collections.defaultdict(list); mem = collections.defaultdict(int); size_bytes = {}
for line in open(results):
    kind, size, nbytes, tool, value = line.rstrip("\n").split("\t")
    size_bytes[size] = int(nbytes)  # dicts keep the order the sizes were given in
    if kind == "time": times[(size, tool)].append(float(value))
    elif value.isdigit(): mem[(size, tool)] = max(mem[(size, tool)], int(value))

def median(size, tool):
    return statistics.median(times[(size, tool)]) if times[(size, tool)] else None

def peak_mb(size, tool):  # KiB from /usr/bin/time, shown as MB (KiB / 1024)
    return mem[(size, tool)] / 1024 if (size, tool) in mem else None

def task_name(size):
    if size.startswith("site"):
        return f"{size[4:]} tasks of 1000 lines"
    return f"1 line of {size[4:-1]} MB" if size.startswith("long") else f"{size} lines"

print(f"{rounds} round(s), interleaved; peak MB is the highest of the rounds "
      "(of the first round for highlight, source-highlight and pygmentize)")
print()
print("| task | tool | seconds (median) | spread (min..max s) | MB/s | peak MB | time / quillon --auto |")
print("|---|---|---:|---:|---:|---:|---:|")
for size in size_bytes:
    base = median(size, "quillon-auto")
    for tool in order:
        t = median(size, tool)
        if t is None:
            print(f"| {task_name(size)} | {tool} | - | - | - | - | - |")
            continue
        ts = times[(size, tool)]
        mbs = f"{size_bytes[size] / 1e6 / t:.0f}" if t > 0 else "-"
        mb = peak_mb(size, tool)
        mb = f"{mb:.1f}" if mb is not None else "-"
        ratio = f"{t / base:.2f}" if base else "-"
        print(f"| {task_name(size)} | {tool} | {t:.4f} | {min(ts):.4f}..{max(ts):.4f} | {mbs} | {mb} | {ratio} |")

def verdict(figure, goal, at_most):
    met = figure <= goal if at_most else figure >= goal
    off = figure / goal if at_most else goal / figure
    return "met" if met else f"missed ({off:.2f}x off)"

def goal(text, figure, goal_value, at_most, judge=True):
    sign = "<=" if at_most else ">="
    if figure is None:
        print(f"- {text}: not measured (goal {sign} {goal_value})")
    elif judge:
        print(f"- {text}: {figure:.2f} (goal {sign} {goal_value}): {verdict(figure, goal_value, at_most)}")
    else:
        print(f"- {text}: {figure:.2f} (goal {sign} {goal_value} on 1000000 lines; no verdict)")

def ratio(a, b):
    return a / b if a is not None and b else None

print()
print("Goals, from this run:")
line_sizes = [s for s in size_bytes if not s.startswith(("long", "site"))]
if line_sizes:
    # Without the 1000000-line task, the largest one gives the figures, unjudged.
    big = "1000000" if "1000000" in line_sizes else max(line_sizes, key=int)
    on, judge = f"on {big} lines", big == "1000000"
    auto = median(big, "quillon-auto")
    goal(f"--auto / cp {on}", ratio(auto, median(big, "cp")), 4, True, judge)
    # The floor is writing the page: cp of --auto's own page.
    page = median(big, "cp-page")
    goal(f"--auto / cp of its own page {on}", ratio(auto, page), 3, True, judge)
    goal(f"--auto -j 1 / cp of its own page {on}", ratio(median(big, "quillon-auto-j1"), page), 4, True,
         judge)
    goal(f"highlight / --auto {on}", ratio(median(big, "highlight"), auto), 150, False, judge)
    goal(f"source-highlight / --auto {on}", ratio(median(big, "source-highlight"), auto), 400, False, judge)
    goal(f"--auto peak MB {on}", peak_mb(big, "quillon-auto"), 8, True, judge)
    goal(f"-j 1 / -j 2 {on}", ratio(median(big, "quillon-auto-j1"), median(big, "quillon-auto-j2")), 1.8, False,
         judge)
else:
    print("- the goals on the 1000000-line task: not measured (no line-count task in this run)")
# Every mode peaks at no more than 3 times the longest line plus 8 MB: 158 MB for the 50 MB line.
long_sizes = [s for s in size_bytes if s.startswith("long")]
for size in long_sizes:
    limit = 3 * int(size[4:-1]) + 8
    peaks = [(peak_mb(size, t), t) for t in order if t.startswith("quillon-") and peak_mb(size, t) is not None]
    if not peaks:
        goal(f"peak MB of every mode on {task_name(size)}", None, limit, True)
        continue
    worst, worst_tool = max(peaks)
    over = [t for p, t in peaks if p > limit]
    goal(f"peak MB of every mode on {task_name(size)} (3 x line + 8), worst {worst_tool}", worst, limit, True)
    if over:
        print(f"  above {limit} MB: {', '.join(f'{t} {peak_mb(size, t):.0f}' for t in over)}")
for size in [s for s in size_bytes if s.startswith("site")]:
    auto = median(size, "quillon-auto")
    goal(f"--site / --auto on {task_name(size)}", ratio(median(size, "quillon-site"), auto), 1.5, True)
    goal(f"--site again, nothing changed / --auto on {task_name(size)}",
         ratio(median(size, "quillon-site-rerun"), auto), 0.2, True)
if "long50M" not in long_sizes:
    print("- peak MB of every mode on 1 line of 50 MB: not measured (goal <= 158)")
PY

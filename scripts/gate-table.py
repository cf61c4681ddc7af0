#!/usr/bin/env python3
"""The table of the test command's stages, from the runs that
`scripts/fresh-check.sh --gate DIR` keeps in DIR (run1, run2, ...):

  - the stages of the test command and their seconds (its own table);
  - the steps of the fresh-machine check it ran and their seconds;
  - every build of the run (ninja's logs): compiles, the seconds of its
    longest stretch of work, the compile seconds added up, and its slowest
    translation units.

Usage: scripts/gate-table.py DIR [--slowest N]
       scripts/gate-table.py --ninja BUILD_DIR... [--slowest N]
The second form reads the .ninja_log of build folders made here.
"""
import argparse
import os
import re
import sys

STAGE = re.compile(r"^-- (.+): (\d+) s$")
STEP = re.compile(r"^fresh-check \[[0-9:]+\] (\S+): (?:passed in|FAILED in) (\d+)s")
OBJECT = re.compile(r"\.(o|obj)$")


def ninja_builds(path):
    """Each run of ninja in a .ninja_log, in order: {output: (start, end)}
    in milliseconds from that run's start. A run's entries are appended as
    its steps end; the next run's times start again from zero."""
    runs, entries, last_end = [], {}, 0
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 5:
                continue
            start, end, output = int(parts[0]), int(parts[1]), parts[3]
            if entries and end + 5000 < last_end:
                runs.append(entries)
                entries = {}
            entries[output] = (start, end)
            last_end = end
    if entries:
        runs.append(entries)
    return runs


def summarise_ninja(path, slowest):
    """The last run of ninja in the log (the build the stage made)."""
    runs = ninja_builds(path)
    if not runs:
        return None
    entries = runs[-1]
    compiles = {o: (s, e) for o, (s, e) in entries.items() if OBJECT.search(o)}
    span = (max(e for _, e in entries.values()) - min(s for s, _ in entries.values())) / 1000
    total = sum(e - s for s, e in compiles.values()) / 1000
    top = sorted(compiles.items(), key=lambda kv: kv[1][0] - kv[1][1])[:slowest]
    return {
        "steps": len(entries),
        "compiles": len(compiles),
        "span": span,
        "compile_seconds": total,
        "slowest": [(short(o), (e - s) / 1000) for o, (s, e) in top],
    }


def ctest_times(path):
    """Each test's last time from ctest's CTestCostData.txt."""
    times = []
    with open(path, encoding="utf-8", errors="replace") as data:
        for line in data:
            if line.startswith("---"):
                break
            parts = line.rsplit(None, 2)  # a name may hold blanks
            if len(parts) == 3:
                try:
                    times.append((parts[0], float(parts[2])))
                except ValueError:
                    continue
    return times


def short(output):
    output = re.sub(r"CMakeFiles/[^/]+\.dir/", "", output)
    return OBJECT.sub("", output)


def read_run(run_dir):
    stages, steps = [], []
    log = os.path.join(run_dir, "test.log")
    if os.path.exists(log):
        with open(log, encoding="utf-8", errors="replace") as text:
            for line in text:
                line = line.rstrip("\n")
                m = STAGE.match(line)
                if m:
                    stages.append((m.group(1), int(m.group(2))))
                m = STEP.match(line)
                if m:
                    steps.append((m.group(1), int(m.group(2))))
    builds, tests = {}, {}
    for where, folder in (("", "ninja"), ("fresh root: ", os.path.join("fresh", "ninja"))):
        folder = os.path.join(run_dir, folder)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith(".ninja_log"):
                builds[where + name[: -len(".ninja_log")]] = os.path.join(folder, name)
            if name.endswith(".ctest_times"):
                tests[where + name[: -len(".ctest_times")]] = os.path.join(folder, name)
    return stages, steps, builds, tests


def table(rows, heads):
    out = ["| " + " | ".join(heads) + " |", "|" + "|".join(["---"] + ["---:"] * (len(heads) - 1)) + "|"]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(out)


def merged(per_run):
    """Names in the order first seen, with each run's value or a dash."""
    names = []
    for run in per_run:
        for name, _ in run:
            if name not in names:
                names.append(name)
    return [[name] + [dict(run).get(name, "-") for run in per_run] for name in names]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir", nargs="*")
    parser.add_argument("--ninja", action="store_true", help="the arguments are build folders")
    parser.add_argument("--slowest", type=int, default=5)
    args = parser.parse_args()
    if not args.dir:
        parser.error("give the folder of --gate, or build folders with --ninja")

    if args.ninja:
        for build in args.dir:
            s = summarise_ninja(os.path.join(build, ".ninja_log"), args.slowest)
            if s:
                print_build(build, s)
        return 0

    base = args.dir[0]
    runs = sorted((d for d in os.listdir(base) if re.fullmatch(r"run\d+", d)), key=lambda d: int(d[3:]))
    if not runs:
        print(f"gate-table: no run1, run2, ... in {base}", file=sys.stderr)
        return 2
    data = [read_run(os.path.join(base, r)) for r in runs]

    print("## Stages of the test command (seconds)\n")
    rows = merged([d[0] for d in data])
    rows.append(["total"] + [sum(s for _, s in d[0]) for d in data])
    print(table(rows, ["stage"] + runs))
    print("\n## Steps of the fresh-machine check (seconds)\n")
    print(table(merged([d[1] for d in data]), ["step"] + runs))
    print("\n## Builds\n")
    rows = []
    slow = {}
    for run, d in zip(runs, data):
        for name, path in d[2].items():
            s = summarise_ninja(path, args.slowest)
            if not s:
                continue
            rows.append([run, name, s["compiles"], f"{s['span']:.0f}", f"{s['compile_seconds']:.0f}"])
            slow[(run, name)] = s["slowest"]
    print(table(rows, ["run", "build", "compiles", "seconds (first to last step)", "compile seconds, added"]))
    print("\n## Slowest translation units (seconds)\n")
    rows = []
    for (run, name), units in slow.items():
        for unit, secs in units:
            rows.append([run, name, unit, f"{secs:.1f}"])
    print(table(rows, ["run", "build", "unit", "seconds"]))
    print("\n## Tests (seconds, as ctest last timed them)\n")
    rows = []
    for run, d in zip(runs, data):
        for name, path in d[3].items():
            times = ctest_times(path)
            top = sorted(times, key=lambda t: -t[1])[: args.slowest * 2]
            rows.append([run, name, len(times), f"{sum(t for _, t in times):.0f}",
                         ", ".join(f"{n} {t:.0f}" for n, t in top)])
    print(table(rows, ["run", "build", "tests", "seconds, added", "slowest"]))
    return 0


def print_build(name, s):
    print(f"{name}: {s['compiles']} compiles of {s['steps']} steps, "
          f"{s['span']:.0f} s first to last, {s['compile_seconds']:.0f} compile seconds added")
    for unit, secs in s["slowest"]:
        print(f"  {secs:7.1f} s  {unit}")


if __name__ == "__main__":
    sys.exit(main())

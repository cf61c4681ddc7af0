#!/usr/bin/env bash
# Several large tasks printed to one standard output at once: peak memory and
# time of two 4 000 000-line tasks, --page -j 2 against -j 1, into /dev/null,
# and whether both print the same bytes. A task waiting for its turn holds a
# few MB of its page, never the whole, so -j 2 should peak near -j 1.
# Run after bench/compare.sh (it uses that script's build-bench), or name
# another folder of built programs in QUILLON_BENCH_BIN. Further
# converters given (an older build, say) are measured the same way, for a
# before and after. Everything it writes goes into its temporary folder,
# removed on exit.
#
#   [QUILLON_BENCH_BIN=FOLDER] bash bench/several_to_stdout.sh [CONVERTER...]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${QUILLON_BENCH_BIN:-$PWD/build-bench/bin}
[ -x "$bin/quillon-gentask" ] || { echo "run bench/compare.sh first (it builds build-bench)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/quillon-gentask" 4000000 1 >"$work/a.TSK"
"$bin/quillon-gentask" 4000000 2 >"$work/b.TSK"
data=(--setup "$bin/DefaultSetup.THS" --keywords "$bin/KEYWORDS.TXT")

for converter in "$bin/quillon-convert" "$@"; do
  echo "$converter"
  for j in 1 2; do
    /usr/bin/time -f '%e %M' -o "$work/time" \
      "$converter" "${data[@]}" --page -q -j $j "$work/a.TSK" "$work/b.TSK" >/dev/null
    read -r secs kb <"$work/time"
    printf '  --page -j %s, two tasks of 4 000 000 lines  %6.2f s  %7.1f MB peak\n' \
      "$j" "$secs" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
  done
  if cmp -s <("$converter" "${data[@]}" --page -q -j 1 "$work/a.TSK" "$work/b.TSK") \
    <("$converter" "${data[@]}" --page -q -j 2 "$work/a.TSK" "$work/b.TSK"); then
    echo "  -j 2 prints the bytes of -j 1"
  else
    echo "  -j 2 prints other bytes than -j 1"
  fi
done

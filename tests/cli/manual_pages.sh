#!/usr/bin/env bash
# The manual pages (resources/man) against the programs: every option that
# quillon-convert --help prints is described, no option is described that the
# program does not know, the environment the programs read is named, and man
# shows the pages without a warning.
set -u
source "$(dirname "$0")/common.bash"
man_dir="$QUILLON_SOURCE/resources/man"
page="$man_dir/quillon-convert.1"

help=$("$convert" --help)
# Options as troff has them, with the hyphens escaped ("\-\-setup").
long_in_help=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | LC_ALL=C sort -u)
short_in_help=$(grep -oE -- '(^|[ ,])-[a-z],--' <<<"$help" | grep -o -- '-[a-z]' | LC_ALL=C sort -u)
escaped() { sed 's/-/\\-/g' <<<"$1"; }
unescaped() { sed 's/\\-/-/g' <<<"$1"; }

[ -n "$long_in_help" ] && [ -n "$short_in_help" ]
check "--help lists long and short options" $?
for option in $long_in_help $short_in_help; do
  grep -qF -- "$(escaped "$option")" "$page"
  check "quillon-convert.1 describes $option" $?
done
# Each short option next to its long one, as in --help ("-o, --output").
while read -r pair; do
  short=${pair%%,*}; long=${pair#*,}
  grep -qF -- ".BR $(escaped "$short") \", \" $(escaped "$long")" "$page"
  check "quillon-convert.1 gives $short and $long together" $?
done < <(grep -oE -- '-[a-z],--[a-z-]+' <<<"$help")

# No option on the page that the program does not know.
for option in $(unescaped "$(grep -oE -- '(\\-){2}[a-z]+(\\-[a-z]+)*' "$page")" | LC_ALL=C sort -u); do
  grep -qxF -- "$option" <<<"$long_in_help"
  check "quillon-convert.1 names $option, which --help knows" $?
done

# The environment variables the programs read are named on quillon(1).
for variable in $(grep -rhoE 'getenv\("[A-Z_]+"\)' "$QUILLON_SOURCE/src" | grep -oE '[A-Z_]{2,}' | sort -u); do
  grep -qF -- "$variable" "$man_dir/quillon.1"
  check "quillon.1 names the variable $variable" $?
done

# The files the programs look for beside themselves are named on both pages.
for name in $(grep -rhoE '(DataFileFor(Reading|Writing)\([^,]+, |JoinPath\(exeFolder, )"[^"]+"' "$QUILLON_SOURCE/src" |
              grep -oE '"[^"]+"' | tr -d '"' | sort -u); do
  for file in quillon.1 quillon-convert.1; do
    case "$file:$name" in quillon-convert.1:*.HLP) continue ;; esac
    grep -qF -- "$name" "$man_dir/$file"
    check "$file names the file $name" $?
  done
done

# man shows each page without a warning (where man-db is installed).
if command -v man >/dev/null; then
  for file in "$man_dir"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    rc=$?
    name=$(basename "$file")
    [ "$rc" -eq 0 ] && [ -z "$warnings" ]
    check "man --warnings: $name shows without a warning" $?
    [ -z "$warnings" ] || echo "$warnings"
  done
else
  echo "note: man not installed, the pages are not rendered"
fi
exit $fail

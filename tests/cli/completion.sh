#!/usr/bin/env bash
# The bash completion of quillon-convert (resources/completion/quillon-convert):
# what it offers for a table of command lines, in a folder of task files
# named in every letter case.
set -u
source "$(dirname "$0")/common.bash"
source "$QUILLON_SOURCE/resources/completion/quillon-convert"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir tasks "sub folder"
touch demo.tsk DEMO2.TSK Mixed.Tsk "my task.tsk" -- -dash.tsk notask.tskx page.HTML \
      site.THS other.ths setup.txt KEYWORDS.TXT words.Txt tasks/inner.TSK tasks/inner.txt

# Completes the words given (the last one is the word under the cursor) and
# prints the offers, sorted, separated by "|".
offers() {
  COMP_WORDS=(quillon-convert "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quillon_convert 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}

# words before the cursor ; word under the cursor ; expected offers
cases=(
  "                ;       ;-dash.tsk|DEMO2.TSK|Mixed.Tsk|demo.tsk|my task.tsk|sub folder|tasks"
  "                ;d      ;demo.tsk"
  "                ;D      ;DEMO2.TSK"
  "                ;my     ;my task.tsk"
  "                ;tasks/ ;tasks/inner.TSK"
  "                ;x      ;"
  "--format -i     ;M      ;Mixed.Tsk"
  "                ;--s    ;--setup|--site|--sync"
  "                ;--p    ;--page|--print-setup|--print-syntax"
  "                ;--in   ;--in-place"
  "                ;-      ;--annotate|--auto|--check|--convert|--diff|--format|--help|--in-place|--jobs|--keywords|--line-numbers|--links|--name|--no-setup|--output|--page|--print-setup|--print-syntax|--quiet|--setup|--site|--sync|--version|--xref-names|-h|-i|-j|-o|-q"
  "--setup         ;       ;other.ths|site.THS|sub folder|tasks"
  "--setup =       ;s      ;site.THS|sub folder"
  "--setup         ;=      ;other.ths|site.THS|sub folder|tasks"
  "--no-setup      ;s      ;sub folder"
  "--keywords      ;       ;KEYWORDS.TXT|setup.txt|sub folder|tasks|words.Txt"
  "--keywords      ;tasks/ ;tasks/inner.txt"
  "-o              ;       ;-dash.tsk|DEMO2.TSK|KEYWORDS.TXT|Mixed.Tsk|demo.tsk|my task.tsk|notask.tskx|other.ths|page.HTML|setup.txt|site.THS|sub folder|tasks|words.Txt"
  "--output        ;p      ;page.HTML"
  "-j              ;       ;"
  "--jobs          ;2      ;"
  "--name          ;d      ;"
  "--site          ;       ;sub folder|tasks"
  "--site          ;t      ;tasks"
  "--xref-names    ;V      ;"
  "--annotate      ;       ;github|gitlab"
  "--print-syntax  ;v      ;vim|vim-ftdetect"
  "--annotate      ;gitl   ;gitlab"
  "--page --       ;-      ;-dash.tsk"
  "--page -- a.tsk ;       ;-dash.tsk|DEMO2.TSK|Mixed.Tsk|demo.tsk|my task.tsk|sub folder|tasks"
)
for row in "${cases[@]}"; do
  IFS=';' read -r before cur expected <<<"$row"
  read -ra words <<<"$before"
  cur=${cur%"${cur##*[! ]}"}
  got=$(offers "${words[@]}" "$cur")
  [ "$got" = "$expected" ]
  check "quillon-convert ${before%"${before##*[! ]}"} '$cur' offers: $expected" $?
  [ "$got" = "$expected" ] || echo "     got: $got"
done

# Every long option the program knows is offered.
known=$("$convert" --help | grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u | paste -sd '|')
offered=$(offers "--" | tr '|' '\n' | grep -- '^--' | paste -sd '|')
[ "$offered" = "$known" ]
check "the long options offered are those of --help" $?
[ "$offered" = "$known" ] || echo "     --help: $known"$'\n'"     offered: $offered"

# Registered for the command, and needs nothing but bash.
complete -p quillon-convert | grep -q -- '-F _quillon_convert'
check "complete -F _quillon_convert quillon-convert" $?
env -i bash --norc --noprofile -c "source '$QUILLON_SOURCE/resources/completion/quillon-convert'" 2>&1 | grep -q .
[ $? -ne 0 ]
check "sourcing it in a bare bash prints nothing" $?
exit $fail

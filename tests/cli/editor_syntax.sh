#!/usr/bin/env bash
# The syntax files quillon-convert --print-syntax writes for editors, read by
# the editors' own engines: KSyntaxHighlighting (Kate, KWrite), Vim, and the
# TextMate engine of Visual Studio Code. Each engine must mark the bundled
# examples and a task of awkward keywords just as the listing does: keywords,
# remarks, strings and labels at the same bytes as print_spans finds them.
# The scripts in tests/editors turn what each engine marks into those spans.
#
# A missing engine (Debian's libkf5syntaxhighlighting-tools, vim, nodejs and
# npm; scripts/deps.sh installs them) skips its part, and fails it under CI.
set -u
source "$(dirname "$0")/common.bash"
editors=$QUILLON_SOURCE/tests/editors
source "$editors/common.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Nothing of the machine's own: every engine's settings and caches are here.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
mkdir "$HOME"

missing() { # engine, why
  if [ "${CI:-}" = true ]; then
    check "$1: $2 (under CI every engine must run)" 1
  else
    echo "skip $1: $2"
  fi
}

engines=()
if command -v kate-syntax-highlighter >/dev/null; then
  engines+=(kate)
else
  missing kate "no kate-syntax-highlighter (apt-get install libkf5syntaxhighlighting-tools)"
fi
if command -v vim >/dev/null; then
  engines+=(vim)
else
  missing vim "no vim (apt-get install vim)"
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing textmate "no node or no npm (apt-get install nodejs npm)"
elif ! node_modules=$(editors_npm_ci "$QUILLON_BIN/../editor-node"); then
  missing textmate "npm could not install vscode-textmate and vscode-oniguruma"
else
  engines+=(textmate)
fi

# The file each engine reads, and how its spans are printed.
declare -A file=([kate]=quillon.xml [vim]=quillon.vim [textmate]=quillon.tmLanguage.json)
spans() { # engine, syntax file, task
  case "$1" in
    kate) bash "$editors/kate_spans.sh" "$2" "$3" ;;
    vim) bash "$editors/vim_spans.sh" "$2" "$3" ;;
    textmate) NODE_PATH=$node_modules node "$editors/textmate_spans.js" "$2" "$3" ;;
  esac
}

# Keywords that a syntax file has to escape, in a regular expression, in XML,
# in JSON or in a Vim pattern, or that no word of a task can ever be (a word
# starts at a letter, "#" or "$"); one in lower case only, one with a letter
# beyond ASCII (Windows-1252), which matches in either case too.
crlf 'STR$' '#DEFINE' 'A.B' 'X*Y' 'A|B' '<TAG>' 'R&D' 'Q"T' 'BACK\SLASH' '[IDX]' \
  '{BRACE}' '^CARET' 'PLUS+' 'WHY?' 'SL/ASH' 'lower' 'IF' 'THEN' 'PRINT' 'GOTO' >awkward.txt
printf 'CAF\xc9\r\n' >>awkward.txt
# A task that uses them as they are, in other words and where they only look
# alike, in strings and in remarks; and labels that are and are not.
{
  crlf "' STR\$ R&D \"no string in a remark" \
    'start:	STR$(1) #DEFINE A.B X*Y A|B R&D Q"T BACK\SLASH' \
    "label_2:'a remark straight after a label" \
    '  indented: PLUS+ WHY? SL/ASH lower' \
    'end:' \
    'not a label: here' \
    'a:b IF x THEN y' \
    '1abc: _x: Label:x' \
    'AXB XXY Y A B PLUSS PLUS WH WHY SLASH BACKSLASH DEFINE #DEF' \
    '<TAG> [IDX] {BRACE} ^CARET TAG> IDX] BRACE} CARET' \
    "PRINT \"STR\$ R&D ' a remark even inside quotes\" THEN" \
    'PRINT "open string STR$' \
    'PRINT "a""b" STR$"x" Q"T(1) xSTR$ STR$x A.BC' \
    'str$ r&d q"t LOWER Lower #define' \
    'IF(1)THEN GOTO start' \
    "x=STR\$ 'STR\$ \"" \
    '	IF	THEN  PRINT	' \
    ''
  printf 'caf\xe9 CAF\xc9 Caf\xe9s\r\n'
} >AWKWARD.TSK

tasks=("$QUILLON_SOURCE"/examples/*.tsk "$QUILLON_SOURCE"/examples/*.TSK "$work/AWKWARD.TSK")
# The keyword lists: the bundled one beside the program, and the awkward one.
lists=(bundled awkward)
declare -A list_file=([bundled]=$QUILLON_BIN/KEYWORDS.TXT [awkward]=$work/awkward.txt)

# What the listing marks, once for each list and task.
mkdir want
for list in "${lists[@]}"; do
  for task in "${tasks[@]}"; do
    "$QUILLON_BIN/print_spans" "${list_file[$list]}" "$task" >"want/$list-$(basename "$task")"
    check "print_spans marks $(basename "$task") with the $list keywords" $?
  done
done

for engine in "${engines[@]}"; do
  for list in "${lists[@]}"; do
    mkdir -p "$engine-$list"
    syntax=$engine-$list/${file[$engine]}
    args=(--print-syntax "$engine" -o "$syntax")
    [ "$list" = bundled ] || args+=(--keywords "${list_file[$list]}")
    "$convert" "${args[@]}" >convert.out 2>&1
    check "--print-syntax $engine with the $list keywords" $?
    [ -s convert.out ] && cat convert.out
    for task in "${tasks[@]}"; do
      name=$(basename "$task")
      got=$engine-$list/$name.spans
      if ! spans "$engine" "$syntax" "$task" >"$got"; then
        check "$engine reads its file with the $list keywords and marks $name" 1
        continue
      fi
      diff -u --label "listing ($list keywords)" --label "$engine" "want/$list-$name" "$got" >diff.out
      check "$engine marks $name as the listing does, with the $list keywords" $?
      [ -s diff.out ] && cat diff.out
    done
  done
done

# What an editor finds the files by: Kate's language name and file name
# patterns, the TextMate grammar's scope name, Vim's file type for a task of
# either letter case (and for no other file).
for engine in "${engines[@]}"; do
  syntax=$engine-bundled/${file[$engine]}
  [ -s "$syntax" ] || continue
  case "$engine" in
    kate)
      python3 - "$syntax" <<'PY'
import sys, xml.etree.ElementTree as ET
language = ET.parse(sys.argv[1]).getroot()
sys.exit(language.get("name") != "Quillon Task" or language.get("extensions") != "*.tsk;*.TSK")
PY
      check "Kate: the language is \"Quillon Task\", for *.tsk and *.TSK" $?
      ;;
    textmate)
      node -e 'process.exit(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).scopeName === "source.quillon-task" ? 0 : 1)' "$syntax"
      check "TextMate: the grammar's scope is source.quillon-task" $?
      ;;
    vim)
      mkdir -p vimfiles/ftdetect vimfiles/syntax
      cp "$syntax" vimfiles/syntax/quillon.vim
      "$convert" --print-syntax vim-ftdetect -o vimfiles/ftdetect/quillon.vim >convert.out 2>&1
      check "--print-syntax vim-ftdetect" $?
      # Vim's own runtime and these files only, not a copy the machine has
      # installed.
      crlf 'IF x THEN y' >a.tsk
      cp a.tsk B.TSK
      cp a.tsk c.tskx
      while read -r name want; do
        vim -es -N -u NONE -i NONE -n --cmd "set runtimepath=$work/vimfiles,\$VIMRUNTIME" \
          -c 'filetype on' -c 'syntax on' -c "edit $name" \
          -c 'call writefile([&filetype . "/" . get(b:, "current_syntax", "")], "ft.out")' \
          -c 'qall!' </dev/null
        [ "$(cat ft.out 2>/dev/null)" = "$want" ]
        check "Vim: file type and syntax of $name: $want" $?
        rm -f ft.out
      done <<'EOF'
a.tsk quillon/quillon
B.TSK quillon/quillon
c.tskx /
EOF
      ;;
  esac
done

# Bad requests: each fails with its exit status, says why on standard error,
# and writes no file.
mkdir bad
cd bad || exit 1
while IFS='|' read -r status description args; do
  # shellcheck disable=SC2086 # the arguments are words without blanks
  "$convert" $args >out 2>err
  rc=$?
  [ "$rc" -eq "$status" ] && [ ! -s out ] && [ -s err ] && [ "$(ls)" = "$(printf 'err\nout')" ]
  check "$description: exit $status, a message, no file (exit $rc)" $?
  [ "$rc" -eq "$status" ] || cat err
done <<EOF
2|an unknown format|--print-syntax emacs
2|no format|--print-syntax
2|a keyword list that does not exist|--print-syntax kate --keywords $work/no-such-list.txt
2|a keyword list that is a folder|--print-syntax vim --keywords $work
1|-o into a folder that does not exist|--print-syntax textmate -o $work/bad/no-such-folder/quillon.json
EOF
cd "$work" || exit 1

exit $fail

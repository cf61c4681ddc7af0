#!/usr/bin/env bash
# quillon-convert.exe under Wine: wildcards from cmd.exe and a .bat (no shell
# there expands them, so the program does), and a name beyond ASCII in a
# page's title and in the messages.
source "$(dirname "$0")/common.bash"
if [ -z "${QUILLON_WINE:-}" ]; then
  echo "skip: cmd.exe needs Wine (run through scripts/windows.sh)"
  exit 0
fi

crlf MOVE IF THEN >K.TXT
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STxxRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >S.THS
exe_win="Z:$(tr / '\\' <<<"$QUILLON_EXE")"
# A command line as cmd.exe reads it: what it passes on is the program's own.
# Wine hands cmd its command line with any quote in it escaped as \", which
# cmd does not undo: a line with quotes goes through a .bat instead, whose
# lines reach cmd as they are.
run_cmd() {
  rc=0
  "$QUILLON_WINE" cmd /c "$exe_win --setup S.THS --keywords K.TXT $*" >out 2>err || rc=$?
  tr -d '\r' <out >out.lines
}
run_bat() {
  printf '@%s --setup S.THS --keywords K.TXT %s\r\n' "$exe_win" "$*" >line.bat
  rc=0
  "$QUILLON_WINE" cmd /c line.bat >out 2>err || rc=$?
  tr -d '\r' <out >out.lines
}
fresh() { rm -rf tasks && mkdir -p tasks/sub && cd tasks || exit 2; }
# The pages --auto names on standard output, one a line.
pages_are() { printf '%s\n' "$@" >expected.lines && cmp -s out.lines expected.lines; }

# ---- wildcards ---------------------------------------------------------------
fresh
for name in b.TSK a.tsk C.tsk ab.tsk x.tskx notes.txt sub/d.tsk sub/e.TSK; do
  crlf 'MOVE X=1' >"$name"
done
cp ../K.TXT ../S.THS .
run_cmd '*.tsk'
check "*.tsk from cmd: exit 0" test $rc -eq 0
check "*.tsk: every .TSK of the folder in any case, sorted without letter case, no .tskx" \
  pages_are a.HTML ab.HTML b.HTML C.HTML
check "*.tsk: the pages are there" test -f a.HTML -a -f b.HTML -a -f C.HTML -a ! -f x.HTML
rm -f ./*.HTML
run_cmd '?.tsk'
check "?.tsk: the one-letter names only" pages_are a.HTML b.HTML C.HTML
run_cmd 'sub\*.tsk'
check "sub\\*.tsk: the tasks of the sub folder, named with it" \
  pages_are 'sub\d.HTML' 'sub\e.HTML'
check "sub\\*.tsk: pages beside the tasks" test -f sub/d.HTML -a -f sub/e.HTML
rm -f ./*.HTML sub/*.HTML
run_bat '"*.tsk"'
check "\"*.tsk\" in quotes: taken as a name, which does not exist: exit 1" \
  bash -c "test $rc -eq 1 && grep -q 'Cannot open file \\*\\.tsk' err"
run_cmd 'q*.tsk a.tsk'
check "a pattern that matches nothing: exit 1, named" \
  bash -c "test $rc -eq 1 && grep -q '^quillon-convert: no file matches q\\*\\.tsk' err"
check "... and nothing was written, not even for a.tsk" test ! -f a.HTML
run_cmd '*\a.tsk'
check "a wildcard in a folder's part: exit 1, said so" \
  bash -c "test $rc -eq 1 && grep -q 'last part of a name only' err"
run_in a.tsk --page --setup S.THS --keywords K.TXT --name 'a*' -
check "--name a*: a value, never expanded" grep -q '^<TITLE>Program Listing : a\* </TITLE>' out
printf '@"%s" --setup S.THS --keywords K.TXT %%*\r\n' "$exe_win" >convert.bat
rm -f ./*.HTML
rc=0
"$QUILLON_WINE" cmd /c 'convert.bat *.tsk' >out 2>err || rc=$?
tr -d '\r' <out >out.lines
check "*.tsk through a .bat (%*): exit 0" test $rc -eq 0
check "... the same pages in the same order" pages_are a.HTML ab.HTML b.HTML C.HTML
cd ..

# ---- names beyond ASCII --------------------------------------------------------
crlf 'MOVE X=1' >задача.tsk
crlf 'MOVE X=1' >café.tsk
run --page --setup S.THS --keywords K.TXT -o page.html задача.tsk
check "a Cyrillic name: character references in the page's title" \
  grep -q '^<TITLE>Program Listing : &#1079;&#1072;&#1076;&#1072;&#1095;&#1072;.tsk </TITLE>' \
  page.html
run --page --setup S.THS --keywords K.TXT -o page.html café.tsk
check "café: the title in Windows-1252 (byte E9)" \
  grep -q $'^<TITLE>Program Listing : caf\xe9.tsk </TITLE>' page.html
run_in café.tsk --page --setup S.THS --keywords K.TXT --name 'задача' -
check "--name задача: character references" \
  grep -q '^<TITLE>Program Listing : &#1079;&#1072;&#1076;&#1072;&#1095;&#1072; </TITLE>' out
run --setup S.THS --keywords K.TXT задача.tsk
check "--auto into a pipe: the page's name as UTF-8 bytes, as before" \
  bash -c "tr -d '\r' <out | grep -qx 'задача.HTML'"
run --setup S.THS --keywords K.TXT нет.tsk
check "a message into a pipe: the name as UTF-8 bytes" grep -q 'нет.tsk' err

# On a console (Wine makes one of a terminal: script(1) gives it a pty) the
# messages and the names of the pages written are text in their own letters;
# as bytes the console read them in its code page, "╨╖╨░╨┤╨░╤ç╨░.HTML".
# Escape sequences and blanks of Wine's console are left out of the compare.
on_console() {
  script -qec "$(printf '%q ' "$QUILLON_WINE" "$QUILLON_EXE" "$@")" /dev/null |
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r '
}
if command -v script >/dev/null; then
  on_console --setup S.THS --keywords K.TXT нет.tsk >console
  check "a message on the console: the name in its own letters" grep -q 'fileнет.tsk:' console
  on_console --setup S.THS --keywords K.TXT задача.tsk >console
  check "--auto on the console: the page's name in its own letters" grep -qx 'задача.HTML' console
else
  echo "skip: no script(1) to give Wine a console"
fi
exit $fail

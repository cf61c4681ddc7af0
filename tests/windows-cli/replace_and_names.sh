#!/usr/bin/env bash
# quillon-convert.exe under Wine: a file replaced as Windows users expect it
# (-i on every spelling of a name, attributes kept, paths past MAX_PATH),
# the names Windows gives its own meaning (devices, trailing dots and blanks)
# and the resources of the .exe.
source "$(dirname "$0")/common.bash"

crlf MOVE IF THEN >K.TXT
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STxxRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >S.THS
opts=(--setup S.THS --keywords K.TXT)
crlf 'MOVE X=1' >unformatted
crlf 'MOVE X = 1 ' >formatted

# The attributes Windows' attrib shows for a file: its letters, e.g. "AH".
attributes() {
  "$QUILLON_WINE" cmd /c attrib "$1" 2>/dev/null | tr -d '\r' | head -n 1 |
    sed 's/[A-Za-z]:\\.*//; s/ //g'
}
set_attributes() { # +h +s ... then the file; Wine's attrib takes one at a time
  local file=${*: -1} flag
  for flag in "${@:1:$#-1}"; do
    "$QUILLON_WINE" cmd /c attrib "$flag" "$file" >/dev/null 2>&1
  done
}
# No temporary file (.quillon-*) is left anywhere below.
no_temporaries() { test -z "$(find . -name '.quillon-*')"; }

# ---- -i on every spelling of a task's name --------------------------------
mkdir sub
while IFS='|' read -r name file; do
  cp unformatted "$file"
  run --format -i "${opts[@]}" "$name"
  check "-i $name: exit 0, the task formatted in place" \
    bash -c "test $rc -eq 0 && cmp -s '$file' formatted"
  check "-i $name: no temporary file left" no_temporaries
  rm -f "$file"
done <<'ROWS'
t.tsk|t.tsk
./t.tsk|t.tsk
sub/t.tsk|sub/t.tsk
.\t.tsk|t.tsk
sub\t.tsk|sub/t.tsk
ROWS

# ---- attributes stay when a file is replaced --------------------------------
# A new file is not hidden: the temporary file's attributes never reach it.
cp unformatted fresh.tsk
run "${opts[@]}" fresh.tsk
check "a new page: not hidden, not temporary" \
  bash -c "test $rc -eq 0 && ! grep -q '[HT]' <<<'$(attributes fresh.HTML)'"
while IFS='|' read -r flags letters; do
  cp unformatted kept.tsk
  # shellcheck disable=SC2086 # the flags are words of their own
  set_attributes $flags kept.tsk
  run --format -i "${opts[@]}" kept.tsk
  check "-i on a task with $flags: exit 0, formatted" bash -c "test $rc -eq 0 && cmp -s kept.tsk formatted"
  check "-i on a task with $flags: still $letters" test "$(attributes kept.tsk)" == "$letters"
  set_attributes -h -s -r kept.tsk
  rm -f kept.tsk
done <<'ROWS'
+h|AH
+h +s|ASH
+s|AS
ROWS
cp unformatted page.tsk
run "${opts[@]}" page.tsk
set_attributes +h page.HTML
crlf 'MOVE X=2' >page.tsk
run "${opts[@]}" page.tsk
check "--auto over a hidden page: exit 0, the new page, still hidden" \
  bash -c "test $rc -eq 0 && grep -q 'X = 2' page.HTML && test '$(attributes page.HTML)' == AH"
set_attributes -h page.HTML

# ---- a path past MAX_PATH -----------------------------------------------------
long=.
for i in 1 2 3 4 5 6; do long=$long/folder-$i-$(printf '%040d' 0); done
mkdir -p "$long"
cp unformatted "$long/long.tsk"
check "the task's path is over 300 letters" test ${#long} -gt 300
run --format -i "${opts[@]}" "$long/long.tsk"
check "-i on a path of ${#long} letters: exit 0, formatted" \
  bash -c "test $rc -eq 0 && cmp -s '$long/long.tsk' formatted"
run "${opts[@]}" "$long/long.tsk"
check "--auto on a path of ${#long} letters: the page beside it, nothing else" \
  bash -c "test $rc -eq 0 && grep -q 'MOVE' '$long/long.HTML' && test \$(ls -A '$long' | wc -l) -eq 2"

# ---- names Windows gives its own meaning -------------------------------------
# A device is never read as a task: reading AUX or COM1 would wait for ever.
for name in aux.tsk AUX.TSK 'aux .tsk' aux.tsk. com1.tsk Lpt9.Tsk prn.tsk nul.tsk con.tsk; do
  rc=0
  timeout 60 "$QUILLON_WINE" "$QUILLON_EXE" "${opts[@]}" "$name" >out 2>err </dev/null || rc=$?
  check "the device name '$name' as a task: refused, exit 1, named" \
    bash -c "test $rc -eq 1 && grep -q 'device' err"
done
rc=0
timeout 60 "$QUILLON_WINE" "$QUILLON_EXE" --format -i "${opts[@]}" aux.tsk >out 2>err </dev/null || rc=$?
check "-i on aux.tsk: refused, exit 1" bash -c "test $rc -eq 1 && test -s err"

# Win32 drops trailing dots and blanks from a name: both name a.tsk, whose
# page is a.HTML.
cp unformatted a.tsk
for name in 'a.tsk.' 'a.tsk ' 'a.tsk..'; do
  rm -f a.HTML a.tsk.HTML
  run "${opts[@]}" "$name"
  check "the task '$name' is a.tsk: its page is a.HTML" \
    bash -c "test $rc -eq 0 && test -f a.HTML && ! ls -A | grep -q 'tsk\\.HTML'"
done

# ---- the .exe's resources ------------------------------------------------------
wrestool -l "$QUILLON_EXE" >resources 2>&1
check "the .exe holds a manifest, version information and an icon" \
  bash -c "grep -q 'type=24' resources && grep -q 'type=version' resources && grep -q 'type=group_icon' resources"
wrestool -x --raw --type=24 "$QUILLON_EXE" >manifest 2>/dev/null
check "the manifest: longPathAware, UTF-8, Windows 10" \
  bash -c "grep -q '<longPathAware[^>]*>true<' manifest && grep -q '>UTF-8<' manifest && grep -q '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' manifest"
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' "$QUILLON_SOURCE/CMakeLists.txt")
check "the version information is the project's version $version" \
  bash -c "wrestool -x --raw --type=version '$QUILLON_EXE' | tr -d '\\0' | grep -q 'FileVersion$version'"
check "the released .exe carries no debug sections" \
  bash -c "! x86_64-w64-mingw32-objdump -h '$QUILLON_EXE' | grep -q '\\.debug'"
exit $fail

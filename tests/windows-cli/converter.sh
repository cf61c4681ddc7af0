#!/usr/bin/env bash
# quillon-convert.exe under Wine, end to end: every mode, -j, folders,
# standard input, and the files that must not be replaced or cannot be
# written (a read-only page, a missing folder, a full disk).
source "$(dirname "$0")/common.bash"

crlf MOVE IF THEN >K.TXT
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STxxRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >S.THS
opts=(--setup S.THS --keywords K.TXT)
mkdir tasks
crlf $'\tMOVE X=1 \'go' 'PRINT "A=B"' >tasks/one.TSK
crlf 'IF A<B THEN X=2' >tasks/two.tsk
crlf 'Y=3' >tasks/three.Tsk
crlf 'not a task' >tasks/notes.txt

run --version
check "--version: exit 0, the program and its version" \
  grep -qE '^quillon-convert [0-9]+\.[0-9]+\.[0-9]+\r?$' out
run --help
check "--help: exit 0 with the usage" test $rc -eq 0 -a -s out

# ---- every mode --------------------------------------------------------------
run --format "${opts[@]}" tasks/one.TSK
check "--format: exit 0" test $rc -eq 0
crlf " MOVE X = 1$(printf '%9s' '')' go" 'PRINT "A=B" ' >expected
check "--format prints the formatted task, CR LF, no CR CR LF" cmp -s out expected

run --format --check "${opts[@]}" tasks
check "--check on a folder of unformatted tasks: exit 1" test $rc -eq 1
check "--check names the three .TSK files of the folder, any case, not the .txt" \
  test "$(grep -c 'would change$' err)" -eq 3
run --format -i -q "${opts[@]}" tasks
check "--format -i on a folder: exit 0" test $rc -eq 0
check "-i rewrote the task in place" cmp -s tasks/one.TSK expected
check "-i left no other file in the folder" test "$(ls -A tasks | wc -l)" -eq 4
run --format --check "${opts[@]}" tasks
check "--check after -i: exit 0" test $rc -eq 0

run --convert "${opts[@]}" tasks/two.tsk
check "--convert: exit 0, the listing" grep -q '<B>IF</B>' out
run --page "${opts[@]}" -o two.HTML tasks/two.tsk
check "--page -o FILE: exit 0, the whole page in the file" \
  grep -q '^<TITLE>Program Listing : two.tsk </TITLE>' two.HTML
check "--page -o FILE: nothing on standard output" test ! -s out
check "the page has CR LF line ends and no CR CR LF" \
  bash -c "! grep -q $'\r\r' two.HTML && test \$(grep -c $'\r\$' two.HTML) -eq \$(wc -l <two.HTML)"

run --no-setup --print-setup
crlf Edit3=Corvanth Edit4=Brellik Edit5=0 Edit2=xxxxxxxxxx "Edit1=Choose a file...." \
     Edit7=Header Edit8=Footer Edit6=../index.html Edit9=Background >design
check "--print-setup --no-setup: the design state, CR LF" cmp -s out design
run --print-setup
check "--print-setup: DefaultSetup.THS beside the .exe" \
  cmp -s out "$(dirname "$QUILLON_EXE")/DefaultSetup.THS"

# --auto, the default, on a folder: a page beside each task, in any case.
cp -r "$QUILLON_SOURCE/examples" examples
rm -f examples/*.HTML
run "${opts[@]}" examples
check "--auto on a folder: exit 0" test $rc -eq 0
pages=0
for task in examples/*.[Tt][Ss][Kk]; do
  [ -f "${task%.*}.HTML" ] && pages=$((pages + 1))
done
check "--auto wrote a page beside each of the $pages tasks" \
  test $pages -ge 3 -a "$(wc -l <out)" -eq $pages
mkdir serial
cp examples/*.HTML serial/
run -j 3 "${opts[@]}" examples
check "-j 3: exit 0" test $rc -eq 0
same=0
for page in serial/*.HTML; do cmp -s "$page" "examples/$(basename "$page")" || same=1; done
check "-j 3 writes the same pages" test $same -eq 0

# ---- standard input and output -------------------------------------------------
run_in tasks/two.tsk --convert "${opts[@]}" -
cp out stdin.out
run --convert "${opts[@]}" tasks/two.tsk
check "standard input gives the same listing as the file" cmp -s out stdin.out
# Read as bytes: a CR LF stays two bytes, a Ctrl-Z ends nothing.
printf 'A=1\r\nB=2\032\r\nC=3\nD=4' >bytes.tsk
run --format "${opts[@]}" bytes.tsk
cp out file.out
run_in bytes.tsk --format "${opts[@]}" -
check "standard input read as bytes: the same as the file, past a Ctrl-Z" \
  bash -c "cmp -s out file.out && grep -q 'D = 4' out"

# ---- files that are refused or cannot be written ----------------------------
crlf 'X=1' >a.tsk
printf 'earlier\r\n' >a.HTML
chmod a-w a.HTML
run "${opts[@]}" a.tsk
check "a read-only page: exit 1" test $rc -eq 1
check "a read-only page: Cannot create file, named" grep -q 'Cannot create file a.HTML' err
check "a read-only page keeps its bytes" test "$(cat a.HTML)" == $'earlier\r'
check "a read-only page: no temporary file left" test "$(ls -A | grep -c '^\.')" -eq 0
chmod u+w a.HTML

run "${opts[@]}" -o missing/a.HTML a.tsk
check "a missing folder: exit 1, Cannot create file" \
  bash -c "test $rc -eq 1 && grep -q 'Cannot create file missing' err"
check "a missing folder is not made" test ! -e missing
run "${opts[@]}" gone.tsk
check "a missing task: exit 1, Cannot open file" \
  bash -c "test $rc -eq 1 && grep -q 'Cannot open file gone.tsk' err"

# Folder separators of Windows: \ and / in one name.
mkdir -p sub/deeper
crlf 'Z=9' >sub/deeper/s.tsk
run "${opts[@]}" 'sub\deeper/s.tsk'
check "\\ and / both separate folders" test $rc -eq 0 -a -f sub/deeper/s.HTML

# A name outside ASCII reaches the program whole (UTF-16 arguments).
crlf 'W=1' >'tâche €.tsk'
run "${opts[@]}" 'tâche €.tsk'
check "a name with â and €: its page beside it" test $rc -eq 0 -a -f 'tâche €.HTML'

# NUL is the null device, written directly: no file of that name appears.
run --page "${opts[@]}" -o NUL a.tsk
check "-o NUL: exit 0, no file NUL" test $rc -eq 0 -a ! -e NUL -a ! -e nul

# Two tasks whose pages differ in letter case only are one output on Windows.
crlf 'X=1' >case.tsk
run "${opts[@]}" case.tsk CASE.TSK
check "one task named in two cases: refused as one output, exit 1" \
  bash -c "test $rc -eq 1 && grep -q 'would both write' err && test ! -e case.HTML"

# A full disk: the file size limit stands in for it (SIGXFSZ ignored, so the
# write fails with EFBIG, which Wine reports as a full disk).
yes "MOVE X=1 'a remark that makes the line long" | head -n 20000 | sed 's/$/\r/' >big.tsk
printf 'earlier\r\n' >big.HTML
rc=0
(trap '' XFSZ; ulimit -f 64; run_exe "${opts[@]}" big.tsk >out 2>err) || rc=$?
check "a full disk: exit 1 with a message" bash -c "test $rc -eq 1 && test -s err"
check "a full disk: the old page kept, no temporary file left" \
  bash -c "test \"\$(cat big.HTML)\" == \$'earlier\r' && test \$(ls -A | grep -c '^\.') -eq 0"
exit $fail

#!/usr/bin/env bash
# --format (-i, --check) and --auto over tasks and folders, in parallel too.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crlf MOVE IF THEN >"$work/K.TXT"
# Space around, TAB to space, remarks fixed at 20 (Left); standard head and foot.
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STxxRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >"$work/S.THS"
opts=(--setup "$work/S.THS" --keywords "$work/K.TXT")

mkdir "$work/tasks"
crlf $'\tMOVE X=1 \'go' 'PRINT "A=B"' >"$work/tasks/one.TSK"
crlf 'IF A<B THEN X=2' >"$work/tasks/two.tsk"
crlf 'Y=3' >"$work/tasks/three.Tsk"
crlf 'not a task' >"$work/tasks/notes.txt"

out=$("$convert" --format "${opts[@]}" "$work/tasks/one.TSK")
check "--format exits 0" $?
[ "$out" == "$(crlf " MOVE X = 1$(printf '%9s' '')' go" 'PRINT "A=B" ')" ]
check "--format prints the formatted task; quoted text kept" $?

"$convert" --format --check "${opts[@]}" "$work/tasks" 2>"$work/err"
[ $? -eq 1 ]; check "--check on unformatted tasks: exit 1" $?
[ "$(grep -c 'would change$' "$work/err")" -eq 3 ]; check "--check names the three tasks" $?
! grep -q notes.txt "$work/err"; check "a folder means its .TSK files, any case" $?

"$convert" --format -i -q "${opts[@]}" "$work/tasks"
check "--format -i exits 0" $?
[ "$(cat "$work/tasks/one.TSK")" == "$out" ]; check "-i wrote the formatted text" $?
"$convert" --format --check "${opts[@]}" "$work/tasks" 2>"$work/err"
check "--check on a folder of formatted tasks: exit 0" $?
[ ! -s "$work/err" ] || grep -q '3 tasks, 0 would change' "$work/err"; check "--check: nothing would change" $?

# Formatted, but with LF endings: the text does not change, so -i leaves it alone.
printf 'Y = 3 \n' >"$work/tasks/three.Tsk"
"$convert" --format -i -q "${opts[@]}" "$work/tasks/three.Tsk"
[ "$(cat "$work/tasks/three.Tsk")" == $'Y = 3 ' ] && [ "$(od -c "$work/tasks/three.Tsk" | grep -c '\\r')" -eq 0 ]
check "-i rewrites only a task that changes" $?

printf 'IF A<B THEN X=2\r\n' >"$work/tasks/two.tsk"
"$convert" --format --check -q "${opts[@]}" "$work/tasks" 2>"$work/err"
[ $? -eq 1 ]; check "--check after one task was disturbed: exit 1" $?
grep -q "two.tsk would change" "$work/err" && [ "$(grep -c 'would change$' "$work/err")" -eq 1 ]
check "--check names the disturbed task only" $?
"$convert" --format -i -q "${opts[@]}" "$work/tasks/two.tsk"

# --auto, the default: a page beside each task, its path printed.
cp -r "$QUILLON_SOURCE/examples" "$work/examples"
listed=$("$convert" "${opts[@]}" "$work/examples" 2>/dev/null)
check "--auto on a folder exits 0" $?
count=0
for task in "$work"/examples/*.[Tt][Ss][Kk]; do
  page="${task%.*}.HTML"
  [ -f "$page" ] && grep -q "^<TITLE>Program Listing : $(basename "$task") </TITLE>" "$page" || { echo "  no page for $task"; fail=1; }
  grep -qx "$page" <<<"$listed" || { echo "  $page not printed"; fail=1; }
  count=$((count + 1))
done
[ $count -ge 3 ]; check "--auto wrote a page beside each of the $count tasks" $?

# Several at a time give the same pages, printed in the same order.
mkdir "$work/serial"
cp "$work"/examples/*.HTML "$work/serial/"
listed_parallel=$("$convert" -j 3 "${opts[@]}" "$work/examples" 2>/dev/null)
[ "$listed_parallel" == "$listed" ]; check "-j 3 prints the paths in the order of the tasks" $?
same=0
for page in "$work"/serial/*.HTML; do
  cmp -s "$page" "$work/examples/$(basename "$page")" || same=1
done
[ $same -eq 0 ]; check "-j 3 writes the same pages" $?

# One task long enough to be shared out among threads in many parts: every
# thread count gives the same bytes in every mode, from a file or from
# standard input, synced or not.
for i in $(seq 300); do cat "$work"/examples/*.[Tt][Ss][Kk]; done >"$work/long.tsk"
for mode in --auto --page --convert --format; do
  "$convert" -q -j 1 "${opts[@]}" $mode -o "$work/long.1" "$work/long.tsk"
  same=0
  for j in 2 5; do
    "$convert" -q -j $j "${opts[@]}" $mode -o "$work/long.$j" "$work/long.tsk" &&
      cmp -s "$work/long.1" "$work/long.$j" || same=1
  done
  "$convert" -q -j 1 "${opts[@]}" $mode -o - - <"$work/long.tsk" >"$work/long.in1"
  "$convert" -q -j 2 "${opts[@]}" $mode -o - - <"$work/long.tsk" | cmp -s - "$work/long.in1" || same=1
  "$convert" -q --sync "${opts[@]}" $mode -o "$work/long.s" "$work/long.tsk" &&
    cmp -s "$work/long.1" "$work/long.s" || same=1
  [ $same -eq 0 ] && [ "$(wc -c <"$work/long.1")" -gt 300000 ]
  check "$mode on a long task: the same bytes with 1, 2 and 5 threads, from standard input and with --sync" $?
done

# Several tasks printed to standard output at once: the pages of tasks far
# larger than what a task may hold while it waits for its turn, among small
# ones, one cut by a NUL byte (a warning) and one missing (an error), give
# the bytes and the messages of one task at a time, in order.
for i in $(seq 20); do cat "$work/long.tsk"; done >"$work/huge1.tsk"
tac "$work/huge1.tsk" >"$work/huge2.tsk"
crlf 'A=1' >"$work/small.tsk"
printf 'B=1\r\nC\0=2\r\n' >"$work/nul.tsk"
several=("$work/huge1.tsk" "$work/small.tsk" "$work/huge2.tsk" "$work/nul.tsk" "$work/gone.tsk"
  "$work/small.tsk" "$work/huge1.tsk")
for mode in --page --convert --format; do
  "$convert" -j 1 "${opts[@]}" $mode "${several[@]}" >"$work/several.1" 2>"$work/several.err1"
  rc1=$?
  same=0
  for j in 2 4; do
    "$convert" -j $j "${opts[@]}" $mode "${several[@]}" >"$work/several.$j" 2>"$work/several.err$j"
    [ $? -eq $rc1 ] && cmp -s "$work/several.1" "$work/several.$j" &&
      cmp -s "$work/several.err1" "$work/several.err$j" || same=1
  done
  [ $same -eq 0 ] && [ $rc1 -eq 1 ] && [ "$(wc -c <"$work/several.1")" -gt 12000000 ]
  check "$mode of several tasks to standard output: -j 2 and -j 4 print what -j 1 prints" $?
done

# A failed task is reported, the others convert, exit 1; summary without -q.
rm "$work"/examples/*.HTML
"$convert" "${opts[@]}" "$work/examples" "$work/gone.tsk" >"$work/out" 2>"$work/err"
[ $? -eq 1 ]; check "one failed task: exit 1" $?
grep -qx "quillon-convert: Cannot open file $work/gone.tsk: No such file or directory." "$work/err"; check "the failed task is named" $?
[ "$(grep -c '\.HTML$' "$work/out")" -eq $count ]; check "the other tasks still convert" $?
grep -q "$((count + 1)) tasks, $count converted, 1 failed" "$work/err"; check "a summary at the end" $?

# Output that cannot be created fails that task.
mkdir "$work/blocked.HTML"
crlf 'X=1' >"$work/blocked.tsk"
"$convert" -q "${opts[@]}" "$work/blocked.tsk" 2>"$work/err"
[ $? -eq 1 ] && grep -qxE "quillon-convert: Cannot create file $work/blocked.HTML: Is a directory\." "$work/err"
check "an output that cannot be created: exit 1 with the message" $?

# "none" as picture: the warning, the task fails and nothing is written; an
# earlier page stays as it was.
sed 's/Edit1=back.gif/Edit1=none/' "$work/S.THS" >"$work/N.THS"
crlf 'X=1' >"$work/plain.tsk"
crlf 'Y=2' >"$work/kept.tsk"
printf '<p>earlier</p>\r\n' >"$work/kept.HTML"
"$convert" --setup "$work/N.THS" --keywords "$work/K.TXT" "$work/plain.tsk" "$work/kept.tsk" \
  >"$work/out" 2>"$work/err"
check "--auto refused page: exit 1" $(( $? == 1 ? 0 : 1 ))
[ "$(grep -c 'Page setup missing' "$work/err")" -eq 2 ] && [ ! -e "$work/plain.HTML" ] &&
  [ "$(cat "$work/kept.HTML")" == "$(printf '<p>earlier</p>\r')" ] && [ ! -s "$work/out" ]
check "--auto refused page: nothing written, the earlier page kept" $?

# -o with several tasks is a usage error.
"$convert" "${opts[@]}" -o "$work/x.HTML" "$work/plain.tsk" "$work/blocked.tsk" 2>/dev/null
[ $? -eq 2 ]; check "-o with two tasks: exit 2" $?
exit $fail

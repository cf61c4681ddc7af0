#!/usr/bin/env bash
# --check's exit status, --diff (applied by patch -p1 and git apply) and
# --annotate github|gitlab.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

crlf MOVE IF THEN >K.TXT
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STxxRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >S.THS
opts=(--setup S.THS --keywords K.TXT)

# 22 lines; 1, 5, 14 and 22 not formatted: 1 and 5 share a hunk, 14 and 22
# stand alone (8 and 7 unchanged lines apart).
for i in $(seq 22); do printf 'V%d=%d\n' "$i" "$i"; done >raw.txt
"$convert" --format "${opts[@]}" - <raw.txt | tr -d '\r' >formatted.txt
awk 'NR == FNR { f[FNR] = $0; next } { print (FNR == 1 || FNR == 5 || FNR == 14 || FNR == 22) ? $0 : f[FNR] }' \
  formatted.txt raw.txt >base.txt
# The task in each kind of line end, and what formatting makes of it.
ends() { # kind, file
  case $1 in
    lf) cat "$2" ;;
    crlf) sed 's/$/\r/' "$2" ;;
    noend) head -c -1 "$2" ;;
    crlf-noend) sed 's/$/\r/' "$2" | head -c -2 ;;
  esac
}
mkdir tasks
for kind in lf crlf noend crlf-noend; do
  ends $kind base.txt >"tasks/$kind.TSK"
  ends $kind formatted.txt >"$kind.want"
done
"$convert" --format "${opts[@]}" tasks/crlf.TSK | cmp -s - crlf.want
check "the CR LF task formatted is what the diff must give" $?

for kind in lf crlf noend crlf-noend; do
  "$convert" --format --diff "${opts[@]}" "tasks/$kind.TSK" >"$kind.diff" 2>"$kind.err"
  rc=$?
  [ $rc -eq 0 ] && [ ! -s "$kind.err" ] && [ "$(head -2 "$kind.diff")" == $'--- a/tasks/'$kind$'.TSK\n+++ b/tasks/'$kind.TSK ] &&
    [ "$(grep -c '^@@' "$kind.diff")" -eq 3 ] && grep -q '^@@ -1,8 +1,8 @@$' "$kind.diff"
  check "--format --diff $kind: exit 0, headers a/ and b/, hunks joined when close and apart when far" $?
  for tool in patch git; do
    rm -rf "$tool" && mkdir -p "$tool/tasks" && cp "tasks/$kind.TSK" "$tool/tasks/"
    if [ $tool == patch ]; then
      (cd patch && patch -s -p1 <"../$kind.diff")
    else
      (cd git && git apply --whitespace=nowarn "../$kind.diff")
    fi
    [ $? -eq 0 ] && cmp -s "$tool/tasks/$kind.TSK" "$kind.want"
    check "$tool applies the $kind diff: the formatted task, line ends kept" $?
  done
done
grep -q $'^-V22=22\r$' crlf.diff && grep -q $'^+V22 = 22 \r$' crlf.diff
check "a CR LF task's lines keep CR LF on both sides" $?
[ "$(grep -c '^\\ No newline at end of file$' noend.diff)" -eq 2 ]
check "a last line without an end is marked on both sides" $?

# Standard input is named by --name; an absolute path applies from /.
"$convert" --format --diff "${opts[@]}" --name tasks/lf.TSK - <tasks/lf.TSK | cmp -s - lf.diff
check "standard input with --name: the diff of the task of that name" $?
rm -rf abs && mkdir abs && cp tasks/lf.TSK abs/
"$convert" --format --diff "${opts[@]}" "$work/abs/lf.TSK" >abs.diff &&
  head -1 abs.diff | grep -qx -- "--- a/${work#/}/abs/lf.TSK" && patch -s -d / -p1 <abs.diff &&
  cmp -s abs/lf.TSK lf.want
check "an absolute path: its diff applies from the root folder" $?

# Lines that end in a lone CR: a note, and the diff with LF ends.
tr '\n' '\r' <base.txt >tasks/cr.TSK
"$convert" --format --diff "${opts[@]}" tasks/cr.TSK >cr.diff 2>cr.err
[ $? -eq 0 ] && grep -q 'lone CR' cr.err && [ "$(wc -l <cr.err)" -eq 1 ] &&
  ! grep -q $'\r' cr.diff && diff -q <(grep -v '^[-+]' cr.diff) <(grep -v '^[-+]' lf.diff | sed 's|lf\.TSK|cr.TSK|') >/dev/null
check "lone CR ends: one note on standard error, the diff shows LF ends" $?

# Exit status. A formatted task, a changed one, one missing, one holding a
# NUL byte, an empty folder.
cp formatted.txt tasks/fine.TSK
printf 'A=1\r\nB\0=2\r\n' >nul.TSK
mkdir empty
while IFS='|' read -r want args; do
  read -ra words <<<"$args"
  "$convert" "${opts[@]}" "${words[@]}" >out.txt 2>/dev/null
  rc=$?
  [ $rc -eq "$want" ]; check "$args: exit $want (got $rc)" $?
done <<'ROWS'
0|--format --check tasks/fine.TSK
1|--format --check tasks/fine.TSK tasks/lf.TSK
2|--format --check tasks/fine.TSK gone.TSK
2|--format --check tasks/lf.TSK gone.TSK
2|--format --check nul.TSK
2|--format --check empty
0|--format --check --diff tasks/fine.TSK
1|--format --check --diff tasks/lf.TSK
2|--format --check --diff tasks/lf.TSK gone.TSK
2|--format --check --diff nul.TSK
0|--format --diff tasks/fine.TSK tasks/lf.TSK
1|--format --diff gone.TSK
1|--format --diff nul.TSK
1|--format gone.TSK
1|--format --annotate github gone.TSK
2|--format --check --annotate github tasks/lf.TSK gone.TSK
2|--format --diff -i tasks/lf.TSK
2|--format --diff -o out.txt tasks/lf.TSK
2|--format --annotate github -i tasks/lf.TSK
2|--page --diff tasks/lf.TSK
2|--format --annotate gitlab --diff tasks/lf.TSK
2|--format --annotate nowhere tasks/lf.TSK
ROWS
"$convert" --format --check --diff "${opts[@]}" tasks/fine.TSK tasks/lf.TSK >out.txt 2>err.txt
cmp -s out.txt lf.diff && grep -q 'tasks/lf.TSK would change' err.txt && ! grep -q fine err.txt
check "--check --diff: the diff of the task that would change alone, its name on standard error" $?
cmp -s tasks/lf.TSK <(ends lf base.txt); check "--diff leaves the task as it was" $?

# GitHub's marks: one per hunk, the path escaped as a property, CR LF tasks.
mkdir 'odd dir'
name='odd dir/50%, v1: x.TSK'
cp tasks/crlf.TSK "$name"
"$convert" --format --check --annotate github "${opts[@]}" "$name" >github.txt 2>/dev/null
rc=$?
cat >github.want <<'WANT'
::error file=odd dir/50%25%2C v1%3A x.TSK,line=1,endLine=5,title=Not formatted::2 lines from 1 to 5 would change when formatted (quillon-convert --format)
::error file=odd dir/50%25%2C v1%3A x.TSK,line=14,endLine=14,title=Not formatted::Line 14 would change when formatted (quillon-convert --format)
::error file=odd dir/50%25%2C v1%3A x.TSK,line=22,endLine=22,title=Not formatted::Line 22 would change when formatted (quillon-convert --format)
WANT
[ $rc -eq 1 ] && cmp -s github.txt github.want; check "--annotate github: a mark per hunk, the name escaped" $?
# Its diff applies by that name too (a TAB after a name with blanks).
"$convert" --format --diff "${opts[@]}" "$name" >odd.diff
for tool in patch git; do
  rm -rf "$tool" && mkdir -p "$tool/odd dir" && cp "$name" "$tool/odd dir/"
  if [ $tool == patch ]; then
    (cd patch && patch -s -p1 <../odd.diff)
  else
    (cd git && git apply --whitespace=nowarn ../odd.diff)
  fi
  [ $? -eq 0 ] && cmp -s "$tool/$name" crlf.want
  check "$tool applies the diff of a task whose name holds blanks, commas, colons and %" $?
done
"$convert" --format --diff --annotate github "${opts[@]}" "$name" >both.txt &&
  [ "$(grep -c '^::error ' both.txt)" -eq 3 ] && [ "$(grep -c '^@@' both.txt)" -eq 3 ]
check "--diff with --annotate github: the diff and the marks" $?

# GitLab's code-quality report: one JSON array over every task, whatever -j.
"$convert" --format --annotate gitlab "${opts[@]}" tasks/fine.TSK | python3 -c '
import json, sys
sys.exit(0 if json.load(sys.stdin) == [] else 1)'
check "--annotate gitlab, nothing would change: an empty array" $?
for j in 1 2; do
  "$convert" --format --check --annotate gitlab -j $j "${opts[@]}" tasks/lf.TSK tasks/fine.TSK "$name" \
    >gitlab$j.json 2>/dev/null
  [ $? -eq 1 ] || echo "  exit $? with -j $j"
done
python3 - gitlab1.json "$name" <<'PY'
import json, sys
findings = json.load(open(sys.argv[1]))
assert [(i["location"]["path"], i["location"]["lines"]["begin"], i["location"]["lines"]["end"]) for i in findings] == \
    [("tasks/lf.TSK", 1, 5), ("tasks/lf.TSK", 14, 14), ("tasks/lf.TSK", 22, 22),
     (sys.argv[2], 1, 5), (sys.argv[2], 14, 14), (sys.argv[2], 22, 22)], findings
assert all(i["severity"] == "minor" and i["check_name"] and i["description"] for i in findings)
assert len({i["fingerprint"] for i in findings}) == len(findings)
PY
check "--annotate gitlab: a finding per hunk with path, lines and a fingerprint of its own" $?
cmp -s gitlab1.json gitlab2.json; check "--annotate gitlab with -j 2: the same report" $?
exit $fail

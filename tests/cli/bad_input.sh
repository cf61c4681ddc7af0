#!/usr/bin/env bash
# Awkward and broken input through the converter: task files of every kind,
# setup files with missing, repeated, lower-case and garbage lines, keyword
# files with blank lines and a NUL, header and footer files that are missing
# or cannot be read. Each gives what the program promises and nothing else.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
status_is() { [ "$1" -eq "$2" ] && echo 0 || echo 1; }

mkdir "$work/bin"
cp "$QUILLON_BIN/quillon-convert" "$work/bin/"
convert="$work/bin/quillon-convert"
crlf MOVE IF >"$work/K.TXT"
# Every option off, so --format changes nothing but the line ends.
setup() { # Edit2, Edit5, Edit9, Edit7, Edit8
  crlf 'Edit3=Corvanth' 'Edit4=Brellik' "Edit5=$2" "Edit2=$1" 'Edit1=back.gif' \
       "Edit7=$4" "Edit8=$5" 'Edit6=../index.html' "Edit9=$3"
}
setup xxxxxxxxx0x 40 '#FFFFCC' Header Footer >"$work/plain.THS"
chmod 644 "$work"/*.THS "$work/K.TXT"
plain=(--setup "$work/plain.THS" --keywords "$work/K.TXT")

# ---- task files -------------------------------------------------------------------
t="$work/tasks"; mkdir "$t"
printf '' >"$t/empty.TSK"
printf 'A=1\r\nB=2\0C=3\r\n' >"$t/nul.TSK"
printf 'A=1\rB=2\r' >"$t/cr.TSK"
printf 'A=1\nB=2\n' >"$t/lf.TSK"
printf 'A=1\r\nB=2' >"$t/nofinal.TSK"
for name in empty nul cr lf nofinal; do
  out=$("$convert" --format "${plain[@]}" "$t/$name.TSK" | od -An -c | tr -s ' ')
  want=$([ $name == empty ] && printf '' || printf 'A=1\r\nB=2\r\n' | od -An -c | tr -s ' ')
  [ "$out" == "$want" ]; check "task $name: read by the rules, written with CR LF" $?
done

head -c $((10 * 1024 * 1024)) /dev/zero | tr '\0' 'A' >"$t/long.TSK"
"$convert" --convert "${plain[@]}" "$t/long.TSK" >"$work/long.out"
check "a 10 MB line: exit 0" $?
[ "$(awk 'length($0) >= 10485760' "$work/long.out" | wc -l)" -eq 1 ]
check "a 10 MB line: one listing line holds it" $?

printf "$(printf '\\%03o' $(seq 128 255))\r\n" >"$t/high.TSK"
"$convert" --format "${plain[@]}" "$t/high.TSK" | cmp -s - "$t/high.TSK"
check "bytes 128-255 pass unchanged" $?

"$convert" --format "${plain[@]}" "$t/missing.TSK" >/dev/null 2>"$work/err"
check "missing task: exit 1" "$(status_is $? 1)"
grep -qxF "quillon-convert: Cannot open file $t/missing.TSK: No such file or directory." "$work/err"
check "missing task: Cannot open file" $?

mkdir "$t/folder.TSK"
"$convert" --format "${plain[@]}" -o "$work/out" "$t/folder.TSK" >/dev/null 2>"$work/err"
check "a folder named as a task: exit 1" "$(status_is $? 1)"
grep -qxF "quillon-convert: no task found in the folders given" "$work/err" && [ ! -e "$work/out" ]
check "a folder named as a task: a folder means its tasks, none here; no output" $?

crlf SECRET >"$t/locked.TSK"; chmod 000 "$t/locked.TSK"
if [ "$(id -u)" -ne 0 ]; then as_user=(); else as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
if [ "$(id -u)" -eq 0 ] && ! "${as_user[@]}" true 2>/dev/null; then
  echo "skip unreadable task: running as root and cannot switch to another user here"
else
  "${as_user[@]}" "$convert" --format "${plain[@]}" "$t/locked.TSK" >"$work/out" 2>"$work/err"
  check "unreadable task: exit 1" "$(status_is $? 1)"
  grep -qxF "quillon-convert: Cannot open file $t/locked.TSK: Permission denied." "$work/err" && ! grep -q SECRET "$work/out"
  check "unreadable task: Cannot open file" $?
fi

# ---- setup files ------------------------------------------------------------------
print() { "$convert" --print-setup --setup "$1" 2>"$work/err"; }
crlf 'edit3=lower' 'EDIT4=upper' 'Edit3=second' 'garbage' '=' 'Edit5=12' 'Edit2=SxxxxSSPB0x' \
     'Edit9=#000000' 'Edit4 =blank' >"$work/odd.THS"
out=$(print "$work/odd.THS")
check "odd setup: exit 0" $?
grep -qx 'Edit3=lower.' <<<"$out" && grep -qx 'Edit4=upper.' <<<"$out" && grep -qx 'Edit7=.' <<<"$out"
check "odd setup: names in any case, the first of repeated lines, missing lines empty" $?

setup xxxxxxxxx0x 'abc' '#FFFFCC' Header Footer >"$work/nodigits.THS"
print "$work/nodigits.THS" >/dev/null
check "Edit5 without digits: exit 2" "$(status_is $? 2)"
grep -qxF "quillon-convert: '' is not a valid integer value." "$work/err"
check "Edit5 without digits: the integer message" $?
crlf 'Edit3=x' 'Edit2=xxxxxxxxx0x' >"$work/noedit5.THS"
print "$work/noedit5.THS" >/dev/null
grep -qxF "quillon-convert: '' is not a valid integer value." "$work/err"
check "no Edit5 line: the integer message" $?

setup SxxxxSSCB0x 40 'Background' Header Footer >"$work/nocolour.THS"
out=$(print "$work/nocolour.THS")
check "a colour that is not a colour: exit 0, the text kept" $?
grep -qx 'Edit9=Background.' <<<"$out"
check "a colour that is not a colour: printed as it was" $?

# ---- header and footer files ---------------------------------------------------------
crlf 'MOVE X=1' >"$t/page.TSK"
setup xxxxxFFPx0x 40 '#FFFFCC' "$work/no-header.txt" "$work/no-footer.txt" >"$work/files.THS"
"$convert" --page --setup "$work/files.THS" --keywords "$work/K.TXT" "$t/page.TSK" \
  >"$work/out" 2>"$work/err"
check "missing header and footer: exit 0" $?
[ "$(grep -c 'Missing File: The selected "\(Header\|Footer\)" file does not exist.' "$work/err")" -eq 2 ] &&
  grep -q '<B>MOVE</B>' "$work/out"
check "missing header and footer: both said, the page made without them" $?

crlf '<p>header</p>' >"$work/header.txt"; chmod 000 "$work/header.txt"
setup xxxxxFSPx0x 40 '#FFFFCC' "$work/header.txt" Footer >"$work/locked.THS"
if [ "$(id -u)" -eq 0 ] && ! "${as_user[@]}" true 2>/dev/null; then
  echo "skip unreadable header: running as root and cannot switch to another user here"
else
  chmod 644 "$work/locked.THS"
  "${as_user[@]}" "$convert" --page --setup "$work/locked.THS" --keywords "$work/K.TXT" \
    "$t/page.TSK" >"$work/out" 2>"$work/err"
  check "unreadable header: exit 1" "$(status_is $? 1)"
  grep -qxF "quillon-convert: Cannot open file $work/header.txt: Permission denied." "$work/err"
  check "unreadable header: Cannot open file" $?
fi

# ---- keyword files ----------------------------------------------------------------------
printf 'move\r\n\r\n\r\nIF\0THEN\r\n' >"$work/K2.TXT"
crlf 'IF X THEN MOVE' >"$t/kw.TSK"
"$convert" --convert --setup "$work/plain.THS" --keywords "$work/K2.TXT" "$t/kw.TSK" >"$work/out"
check "keyword file with blank lines and a NUL: exit 0" $?
grep -q '<B>IF</B> X THEN <B>MOVE</B>' "$work/out"
check "keyword file: blank lines mark nothing, the NUL ends the list" $?

exit $fail

#!/usr/bin/env bash
# --site FOLDER -o OUT: a page per task with anchors, numbers and links, the
# index and the cross-reference; a second run that writes nothing; a changed
# task that rewrites its page alone; pages of tasks that are gone removed
# through the manifest only; bad input refused before anything is written;
# the same bytes whatever -j; tidy finds no error.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
logs=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work" "$logs"' EXIT
chmod 755 "$work"
status_is() { [ "$1" -eq "$2" ] && echo 0 || echo 1; }

crlf IF THEN GOTO GOSUB RUN VR IN OP PRINT >"$work/K.TXT"
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=0' 'Edit2=xxDBxSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >"$work/S.THS"
chmod 644 "$work/K.TXT" "$work/S.THS"
opts=(--setup "$work/S.THS" --keywords "$work/K.TXT")
site() { "$convert" "${opts[@]}" --site "$@"; }

t="$work/tasks"
mkdir -p "$t/sub" "$t/other folder"
cp "$QUILLON_SOURCE/examples/demo.tsk" "$t/demo.tsk"
crlf "' HOMING  datum search" 'home:' 'GOTO home' >"$t/homing.tsk"
crlf 'A=1' "  '  inner & <loop>  " 'RUN demo' 'RUN "HOMING"' 'RUN nothing' 'VR(7)=1' >"$t/sub/Inner.TSK"
crlf "' the other homing" 'IN(2)=1' >"$t/sub/homing.tsk"
crlf 'RUN Inner' 'TABLE(2,3)=4' >"$t/other folder/pick.Tsk"
crlf 'not a task' >"$t/notes.txt"

# ---- the pages -----------------------------------------------------------------
out="$work/out"
site "$t" -o "$out" 2>"$work/err"
check "a site: exit 0" $?
grep -qx 'quillon-convert: site made: 5 pages written of 5, index written, cross-reference written' "$work/err"
check "a site: one summary line" $?
(cd "$out" && find . -type f | LC_ALL=C sort | paste -sd ' ') >"$work/files"
[ "$(cat "$work/files")" == "./.quillon-site ./demo.html ./homing.html ./index.html ./other folder/pick.html ./sub/Inner.html ./sub/homing.html ./xref.html" ]
check "a page per task, at its path with .html, letter case kept; index, xref, manifest" $?
[ $? -eq 0 ] || cat "$work/files"

# Each page is the page --page makes, with the marks on top: without them
# (the style, the spans, the links) and with the footer's exit link, the same.
unmark() {
  sed -e '/^<style type="text\/css">/,/^<\/style>/d' -e 's/^<pre class="listing">/<pre>/' \
      -e '/^<span id="L[0-9]*" class="n">/{s/^<span id="L[0-9]*" class="n">//;s/<\/span>\r$/\r/;s/<a href="[^"]*">//g;s/<\/a>//g}' \
      -e "s|<br><a href=\"$2\">Back to main Index|<br><a href=\" file:///../index.html\">Back to main Index|" "$1"
}
for page in demo:index.html "sub/Inner:../index.html" "other folder/pick:../index.html"; do
  name=${page%%:*}
  task=$(ls "$t/$name".*)
  "$convert" "${opts[@]}" --page "$task" >"$work/plain.html"
  unmark "$out/$name.html" "${page#*:}" | cmp -s - "$work/plain.html"
  check "$name.html without its marks is the page of --page" $?
done
grep -qF '<span id="L12" class="n">	<B>IF</B> <B>VR</B>(10)&gt;=100 <B>THEN</B> <B>GOTO</B> <a href="#L27">finish</a>            </span>' "$out/demo.html"
check "line anchors, numbers and a label link" $?
grep -qF '<br><a href="../index.html">Back to main Index</a>' "$out/sub/Inner.html" &&
  grep -qF '<br><a href="../index.html">Back to main Index</a>' "$out/other folder/pick.html" &&
  grep -qF '<br><a href="index.html">Back to main Index</a>' "$out/demo.html"
check "the footer leads to the site's index, relative to each page" $?
inner=$(cat "$out/sub/Inner.html")
grep -qF '<B>RUN</B> <a href="../demo.html">demo</a>' <<<"$inner" &&
  grep -qF '<B>RUN</B> <a href="homing.html">"HOMING"</a>' <<<"$inner" &&
  grep -qF '<span id="L5" class="n"><B>RUN</B> nothing' <<<"$inner" &&
  grep -qF '<B>RUN</B> <a href="../sub/Inner.html">Inner</a>' "$out/other folder/pick.html"
check "RUN NAME and RUN \"NAME\" link to the task of that name, the same folder's first" $?
[ $? -eq 0 ] || grep RUN "$out/sub/Inner.html" "$out/other folder/pick.html"

# ---- index and cross-reference -------------------------------------------------
index=$(tr -d '\r' <"$out/index.html")
grep -qxF '<tr><td><a href="demo.html">demo.tsk</a></td><td>DEMO.TSK  pick and place cycle for axis 0 and 1</td><td class="count">29</td></tr>' <<<"$index" &&
  grep -qxF '<tr><td><a href="sub/Inner.html">Inner.TSK</a></td><td>inner &amp; &lt;loop&gt;</td><td class="count">6</td></tr>' <<<"$index" &&
  grep -qxF '<tr><td><a href="other%20folder/pick.html">pick.Tsk</a></td><td></td><td class="count">2</td></tr>' <<<"$index"
check "index: each task with its link, first remark (escaped) and line count" $?
[ "$(grep -o '<h2>[^<]*</h2>' <<<"$index" | paste -sd ' ')" == "<h2>tasks/</h2> <h2>tasks/other folder/</h2> <h2>tasks/sub/</h2>" ]
check "index: grouped by folder, in the folders' order" $?
xref=$(tr -d '\r' <"$out/xref.html")
grep -A4 -xF '<tr><td>PICK</td><td><a href="demo.html">demo.tsk</a></td><td class="uses">' <<<"$xref" |
  paste -sd ' ' | grep -qF '<a href="demo.html#L16">16</a> </td><td class="uses"> <a href="demo.html#L11">11</a> </td></tr>'
check "xref: a label, where defined and where used" $?
grep -A7 -xF '<tr><td>VR(10)</td><td><a href="demo.html">demo.tsk</a></td><td class="uses">' <<<"$xref" | paste -sd ' ' |
  grep -qF '<a href="demo.html#L8">8</a> <a href="demo.html#L23">23</a> </td><td class="uses"> <a href="demo.html#L12">12</a> <a href="demo.html#L23">23</a> <a href="demo.html#L24">24</a> </td></tr>'
check "xref: VR(10) set at 8 and 23, read at 12, 23 and 24" $?
grep -A2 -xF '<tr><td>OP(8)</td><td><a href="demo.html">demo.tsk</a></td><td class="uses">' <<<"$xref" | paste -sd ' ' |
  grep -qF '<a href="demo.html#L19">19</a> <a href="demo.html#L22">22</a>' &&
  grep -qxF '<tr><td>VR(7)</td><td><a href="sub/Inner.html">Inner.TSK</a></td><td class="uses">' <<<"$xref" &&
  ! grep -q 'TABLE' <<<"$xref"
check "xref: OP(8,ON) is a set; names from XREF.TXT only" $?

for page in demo.html index.html xref.html "sub/Inner.html"; do
  tidy -q -e "$out/$page" >/dev/null 2>&1
  [ $? -lt 2 ]; check "tidy finds no error in $page" $?
done

# ---- a second run, and a change -------------------------------------------------
facts() { (cd "$out" && find . -type f -printf '%i %T@ %p\n' | LC_ALL=C sort -k3); }
facts >"$work/before"
site "$t" -o "$out" 2>"$work/err"
check "a second run: exit 0" $?
[ "$(cat "$work/err")" == "quillon-convert: site up to date: 5 pages" ]; check "a second run says it is up to date" $?
facts | cmp -s - "$work/before"; check "a second run rewrites nothing (inodes and times kept)" $?
site "$t" -o "$out" -q 2>"$work/err"; [ ! -s "$work/err" ]; check "-q: not a word" $?

sed -i 's/^home:/home:  '"'"'the start/' "$t/homing.tsk"
site "$t" -o "$out" 2>"$work/err"
grep -qx 'quillon-convert: site made: 1 page written of 5' "$work/err"; check "a changed task: its page alone is written" $?
facts >"$work/after"
[ "$(diff "$work/before" "$work/after" | grep '^>' | sed 's/.* //' | paste -sd ' ')" == "./.quillon-site ./homing.html" ]
check "a changed task: its page and the manifest change, the index and xref stay" $?
grep -qF "'the start" "$out/homing.html"; check "a changed task: its page holds the change" $?

crlf 'X=1' >"$t/new.tsk"
site "$t" -o "$out" -q
grep -qF 'new.html' "$out/index.html"; check "a new task: in the index" $?

# ---- pages of tasks that are gone --------------------------------------------------
crlf '<p>mine</p>' >"$out/notes.html"
crlf '<p>mine too</p>' >"$out/sub/old.html"
rm "$t/new.tsk" "$t/sub/homing.tsk"
crlf '<p>edited</p>' >>"$out/demo.html"
rm "$t/demo.tsk"
site "$t" -o "$out" 2>"$work/err"
check "tasks removed: exit 0" $?
[ ! -e "$out/new.html" ] && [ ! -e "$out/sub/homing.html" ]; check "the pages of removed tasks are removed" $?
[ -f "$out/notes.html" ] && [ -f "$out/sub/old.html" ]; check "files the site did not make stay" $?
[ -f "$out/demo.html" ] && grep -qxF "quillon-convert: $out/demo.html was changed since the site made it; left in place." "$work/err"
check "a page changed by hand stays, and that is said" $?
! grep -q 'demo.html\|new.html\|sub/homing.html' "$out/.quillon-site"; check "the manifest forgets them" $?
! grep -q 'demo.tsk' "$out/index.html"; check "the index lists only tasks there are" $?
cp "$QUILLON_SOURCE/examples/demo.tsk" "$t/demo.tsk"

# ---- bad input: exit 2, nothing written -----------------------------------------------
mkdir "$work/empty"
bad_rows=(
  "OUT inside FOLDER|--site $t -o $t/sub/site|lies inside"
  "OUT is FOLDER|--site $t -o $t|is the folder of the tasks itself"
  "a missing FOLDER|--site $work/none -o $work/new|no such folder"
  "FOLDER a file|--site $t/notes.txt -o $work/new|is not a folder"
  "--site without -o|--site $t|needs -o OUT"
  "tasks given with --site|--site $t -o $work/new $t/demo.tsk|takes no TASK"
  "-o -|--site $t -o -|cannot be standard output"
  "--xref-names without --site|--xref-names VR $t/demo.tsk|goes with --site only"
  "--xref-names with no name|--site $t -o $work/new --xref-names VR,1X|'1X' is not a name"
)
everything() { find "$work" -printf '%p %i %T@\n' | LC_ALL=C sort; }
for row in "${bad_rows[@]}"; do
  IFS='|' read -r what args text <<<"$row"
  everything >"$logs/before"
  # shellcheck disable=SC2086 # the row's words
  "$convert" "${opts[@]}" $args >"$logs/stdout" 2>"$logs/err"
  rc=$?
  [ $rc -eq 2 ] && grep -qF -- "$text" "$logs/err" && [ ! -s "$logs/stdout" ] &&
    everything | cmp -s - "$logs/before"
  check "$what: exit 2, said, nothing written" $?
  [ $? -eq 0 ] || { echo "     rc $rc"; cat "$logs/err"; }
done

# ---- failures: told, the rest made, exit 1 ---------------------------------------
b="$work/bad"; mkdir -p "$b/locked"
crlf 'A=1' >"$b/a.tsk"; crlf 'A=2' >"$b/A.TSK"
printf 'A=1\r\nB=2\0C=3\r\n' >"$b/nul.tsk"
crlf 'fine' >"$b/fine.tsk"; crlf 'X=1' >"$b/index.tsk"
crlf 'hidden' >"$b/locked/x.tsk"
site "$b" -o "$work/bout" 2>"$work/err"
check "clash, NUL, the index's name: exit 1" "$(status_is $? 1)"
grep -qxF "quillon-convert: $b/A.TSK and $b/a.tsk would both write the page A.html (letter case aside); neither is made." "$work/err" &&
  grep -qxF "quillon-convert: $b/nul.tsk: holds a NUL byte at offset 8; no page is made." "$work/err" &&
  grep -qxF "quillon-convert: $b/index.tsk would write the page index.html, which is the site's own; not made." "$work/err"
check "clash, NUL, the index's name: one message each" $?
[ $? -eq 0 ] || cat "$work/err"
[ -f "$work/bout/fine.html" ] && [ -f "$work/bout/locked/x.html" ] && [ -f "$work/bout/index.html" ] &&
  [ ! -e "$work/bout/a.html" ] && [ ! -e "$work/bout/A.html" ] && [ ! -e "$work/bout/nul.html" ] &&
  ! grep -q 'tasks of bad' "$work/bout/index.html" && [ "$(grep -c '<tr><td><a' "$work/bout/index.html")" -eq 2 ]
check "the rest of the site is made; the index lists the pages made" $?
[ -z "$(cd "$work/bout" && find . -name '.*' ! -name . ! -name .quillon-site)" ]
check "no temporary file is left" $?

if [ "$(id -u)" -ne 0 ]; then as_user=(); else as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
if [ "$(id -u)" -eq 0 ] && ! "${as_user[@]}" true 2>/dev/null; then
  echo "skip unreadable task and folder: running as root and cannot switch to another user here"
else
  rm -rf "$work/bout"; mkdir "$work/bout"; chmod 777 "$work/bout"
  rm "$b/a.tsk" "$b/A.TSK" "$b/nul.tsk" "$b/index.tsk"
  crlf 'SECRET' >"$b/closed.tsk"; chmod 000 "$b/closed.tsk" "$b/locked"
  chmod -R a+rX "$work/K.TXT" "$work/S.THS"
  # The other user may not reach the build's folder (root's home): a copy of
  # the program where it can.
  mkdir -p "$work/nobody-bin" && cp "$convert" "$work/nobody-bin/" && chmod -R a+rX "$work/nobody-bin"
  "${as_user[@]}" "$work/nobody-bin/quillon-convert" "${opts[@]}" --site "$b" -o "$work/bout" >/dev/null 2>"$work/err"
  check "an unreadable task and folder: exit 1" "$(status_is $? 1)"
  [ -s "$work/err" ] || echo "     (nothing on standard error)"
  grep -qxF "quillon-convert: Cannot open file $b/closed.tsk: Permission denied." "$work/err" &&
    grep -qxF "quillon-convert: Cannot open folder $b/locked: Permission denied." "$work/err"
  check "an unreadable task and folder: one message each" $?
  [ $? -eq 0 ] || cat "$work/err"
  [ -f "$work/bout/fine.html" ] && [ ! -e "$work/bout/closed.html" ]
  check "an unreadable task: the rest is made" $?
  chmod 755 "$b/locked"
fi

# ---- threads, and the names asked for ----------------------------------------------
site "$t" -o "$work/j1" -j 1 -q && site "$t" -o "$work/j3" -j 3 -q
check "-j 1 and -j 3: exit 0" $?
diff -r "$work/j1" "$work/j3" >/dev/null; check "-j 1 and -j 3 make the same bytes" $?
site "$t" -o "$work/names" -q --xref-names 'vr, TABLE'
grep -qF '<tr><td>TABLE(2)</td>' "$work/names/xref.html" && ! grep -qF '<tr><td>IN(' "$work/names/xref.html"
check "--xref-names VR,TABLE: those names, in capitals" $?
site "$t" -o "$work/names" --xref-names VR 2>"$work/err"
grep -qx 'quillon-convert: site made: 0 pages written of 4, cross-reference written' "$work/err"
check "other names: the cross-reference alone is written" $?
# XREF.TXT beside the program names them when --xref-names does not.
mkdir "$work/bin"
cp "$convert" "$work/bin/"
crlf TABLE '' >"$work/bin/XREF.TXT"
"$work/bin/quillon-convert" "${opts[@]}" --site "$t" -o "$work/custom" -q
grep -qF '<tr><td>TABLE(2)</td>' "$work/custom/xref.html" && ! grep -qF '<tr><td>VR(' "$work/custom/xref.html"
check "XREF.TXT beside the program: its names" $?
crlf VR 'IN(1)' >"$work/bin/XREF.TXT"
"$work/bin/quillon-convert" "${opts[@]}" --site "$t" -o "$work/custom2" 2>"$work/err"
[ $? -eq 2 ] && grep -qxF "quillon-convert: $work/bin/XREF.TXT: 'IN(1)' is not a name." "$work/err" &&
  [ ! -e "$work/custom2" ]
check "XREF.TXT with an entry that is no name: exit 2, said, nothing written" $?
exit $fail

#!/usr/bin/env bash
# --convert and --page: the listing and the whole page of a task, to standard
# output or a file, with messages on standard error.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crlf IF THEN MOVE >"$work/K.TXT"
# Standard header and footer, download paragraph at the bottom, picture.
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=0' 'Edit2=xxDBxSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >"$work/S.THS"
crlf 'IF A<B THEN MOVE' "PRINT \"x&y\" 'a <b> & \"c\"" >"$work/demo.tsk"

page=$("$convert" --page --setup "$work/S.THS" --keywords "$work/K.TXT" "$work/demo.tsk" -o - 2>"$work/err")
check "--page exits 0" $?
check "--page says nothing on standard error" "$([ ! -s "$work/err" ]; echo $?)"
expected=$(crlf \
  '<!doctype html public "-//w3c//dtd html 4.0 transitional//en">' \
  '<!-- made by the Quillon Conversion Program version 1.0 -->' \
  '<!-- https://www.quillon.example/ QD 25.04.2000-->' \
  '<HTML>' '<HEAD>' '<TITLE>Program Listing : demo.tsk </TITLE>' \
  '<META NAME="GENERATOR" Content="Quillon Vuvivevaz">' \
  '<meta name="Compagny " Content="Corvanth">' '<meta name="Author   " Content="Brellik">' \
  '</HEAD> ' '<BODY BACKGROUND=" file:///back.gif" >' '<center><font size=+2> demo.tsk </font>' \
  '<hr WIDTH="90%"></center>' '<blockquote>' '<pre>' \
  "<B>IF</B> A&lt;B <B>THEN</B> <B>MOVE</B>$(printf '%35s' '')" \
  "PRINT \"x&amp;y\"  <i><FONT COLOR=\"#000099\">'a &lt;b&gt; &amp; \"c\"</FONT></i>" \
  '</pre>' \
  '<p><a href= demo.tsk><img SRC="download.JPG" ALT="Download Button" border=0  height=37  width=83 align=LEFT></a> Download this Task : <br>DEMO.TSK<br><br>' \
  '</blockquote>' '<blockquote>' \
  '<br><a href=" file:///../index.html">Back to main Index</a>&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp<a href=javascript:window.history.go(-1)>Back</a></p>' \
  '</blockquote>' '</BODY>' '</HTML>')
[ "$page" == "$expected" ]; check "--page prints the whole page, CR LF after every line" $?
[ "$page" == "$expected" ] || diff <(echo "$expected") <(echo "$page") | cat -A | head -20

# A name beyond ASCII in the page's own encoding, Windows-1252: a letter the
# code page has as its byte, any other as a character reference; the link
# keeps the name's percent-encoded UTF-8. --name does the same.
cp "$work/demo.tsk" "$work/café задача.tsk"
"$convert" --page --setup "$work/S.THS" --keywords "$work/K.TXT" -o "$work/named.html" \
  "$work/café задача.tsk"
check "--page of café задача.tsk exits 0" $?
named_title=$'<TITLE>Program Listing : caf\xe9 &#1079;&#1072;&#1076;&#1072;&#1095;&#1072;.tsk </TITLE>\r'
named_link=$'<p><a href= caf%C3%A9%20%D0%B7%D0%B0%D0%B4%D0%B0%D1%87%D0%B0.tsk><img SRC="download.JPG" ALT="Download Button" border=0  height=37  width=83 align=LEFT></a> Download this Task : <br>CAF\xe9 &#1079;&#1072;&#1076;&#1072;&#1095;&#1072;.TSK<br><br>\r'
[ "$(sed -n 6p "$work/named.html")" == "$named_title" ]
check "the title: café's é as byte E9, задача as character references" $?
[ "$(sed -n 12p "$work/named.html")" == $'<center><font size=+2> caf\xe9 &#1079;&#1072;&#1076;&#1072;&#1095;&#1072;.tsk </font>\r' ]
check "the heading likewise" $?
grep -qxF "$named_link" "$work/named.html"
check "the download text likewise, its link percent-encoded as before" $?
"$convert" --page --setup "$work/S.THS" --keywords "$work/K.TXT" --name '€ x' - \
  <"$work/demo.tsk" | sed -n 6p | grep -qxF $'<TITLE>Program Listing : \x80 x </TITLE>\r'
check "--name €: byte 80" $?

listing=$("$convert" --convert --setup "$work/S.THS" --keywords "$work/K.TXT" "$work/demo.tsk")
check "--convert exits 0" $?
[ "$(head -c 4 <<<"$listing")" == "<!--" ]; check "--convert starts with the comment lines" $?
! grep -q '<HTML>' <<<"$listing"; check "--convert has no header" $?
[ "$(grep -c . <<<"$listing")" -eq 9 ]; check "--convert: two comments, frame, two lines, download" $?

"$convert" --page --setup "$work/S.THS" --keywords "$work/K.TXT" "$work/demo.tsk" -o "$work/out.HTML"
check "--page -o FILE exits 0" $?
[ "$(cat "$work/out.HTML")" == "$page" ]; check "-o FILE holds the same page" $?

# The download names the task with its extension; the target is percent-encoded.
cp "$work/demo.tsk" "$work/my task.tsk"
"$convert" --convert --setup "$work/S.THS" --keywords "$work/K.TXT" "$work/my task.tsk" |
  grep -q '^<p><a href= my%20task.tsk>.*<br>MY TASK.TSK<br><br>'
check "download link of a name with a blank" $?

# Files for header and footer, missing: two message lines, the page goes on.
sed 's/Edit2=xxDBxSSPB0x/Edit2=xxxxxFFPB0x/' "$work/S.THS" >"$work/F.THS"
(cd "$work" && "$convert" --page --setup F.THS --keywords K.TXT demo.tsk >out 2>err)
check "missing header and footer: exit 0" $?
expected_err='quillon-convert: Missing File: The selected "Header" file does not exist.
quillon-convert: Missing File: The selected "Footer" file does not exist.'
[ "$(cat "$work/err")" == "$expected_err" ]; check "missing files: one line each, header first" $?
tail -c 15 "$work/out" | cmp -s - <(printf '</blockquote>\r\n'); check "the page ends after the listing" $?
# Present, they are inserted unchanged (relative to the working folder).
printf '<html>\n<body bgcolor="#FFF">\n' >"$work/Header"
printf '</body></html>' >"$work/Footer"
(cd "$work" && "$convert" --page --setup F.THS --keywords K.TXT demo.tsk >out 2>err)
[ "$(sed -n 4p "$work/out")" == $'<html>\r' ] && [ "$(tail -n 1 "$work/out")" == $'</body></html>\r' ]
check "header and footer files inserted" $?

# The guard: a picture of exactly "none" makes no page.
sed 's/Edit1=back.gif/Edit1=none/' "$work/S.THS" >"$work/N.THS"
out=$("$convert" --page --setup "$work/N.THS" --keywords "$work/K.TXT" "$work/demo.tsk" 2>"$work/err")
rc=$?
[ $rc -eq 1 ]; check "--page refused by the guard: exit 1" $?
[ -z "$out" ]; check "refused page: nothing printed" $?
grep -qx 'quillon-convert: Page setup missing: Before a page can be made, a page setup has to be selected.' "$work/err"
check "refused page: the warning as one line" $?
"$convert" --convert --setup "$work/N.THS" --keywords "$work/K.TXT" "$work/demo.tsk" >/dev/null
check "--convert has no guard" $?

# A task that cannot be opened fails alone.
"$convert" --convert --keywords "$work/K.TXT" "$work/gone.tsk" "$work/demo.tsk" >"$work/out" 2>"$work/err"
[ $? -eq 1 ]; check "a missing task: exit 1" $?
grep -qx "quillon-convert: Cannot open file $work/gone.tsk: No such file or directory." "$work/err"; check "missing task told with a full stop" $?
grep -q 'DEMO\|demo' "$work/out" || grep -q '<B>IF</B>' "$work/out"; check "the other task still converts" $?

"$convert" --convert --keywords "$work/none.TXT" "$work/demo.tsk" >/dev/null 2>&1
[ $? -eq 2 ]; check "--keywords with a missing file: exit 2" $?

# Standard input.
"$convert" --convert --keywords "$work/K.TXT" - <"$work/demo.tsk" | grep -q '<B>IF</B> A&lt;B'
check "standard input as a task" $?
exit $fail

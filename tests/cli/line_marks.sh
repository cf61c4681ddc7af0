#!/usr/bin/env bash
# Line anchors, numbers and label links through the converter: every road a
# task comes by (a file, standard input, a pipe), the modes that take them,
# and the page as a browser and HTML Tidy see it.
set -u
source "$(dirname "$0")/common.bash"
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crlf GOTO GOSUB IF THEN PRINT >"$work/K.TXT"
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=0' 'Edit2=xxDTxSSPB0x' \
     'Edit1=back.gif' 'Edit7=Header' 'Edit8=Footer' 'Edit6=index.html' \
     'Edit9=#FFFFF0' >"$work/S.THS"
crlf "' forward and back" \
     'start:' \
     '  IF a<b THEN GOSUB pick  '"'"' the "gripper"' \
     '  GOTO finish' \
     'pick:' \
     '  PRINT "GOTO start" & x' \
     'RETURN' \
     'finish:' \
     '  GOTO START' >"$work/t.tsk"
run=("$convert" --setup "$work/S.THS" --keywords "$work/K.TXT")

"${run[@]}" --convert --links "$work/t.tsk" >"$work/file.html"
check "--convert --links makes the listing" $?
grep -q '<span id="L3">  <B>IF</B> a&lt;b <B>THEN</B> <B>GOSUB</B> <a href="#L5">pick</a>' \
  "$work/file.html"
check "a label used before its line is linked" $?
grep -q '<span id="L9">  <B>GOTO</B> <a href="#L2">START</a>' "$work/file.html"
check "labels match without regard to letter case" $?
grep -q '"GOTO start"' "$work/file.html"
check "a jump inside a string stays text" $?

"${run[@]}" --convert --links --name t.tsk - <"$work/t.tsk" >"$work/stdin.html"
cmp -s "$work/file.html" "$work/stdin.html"
check "standard input gives the same listing, forward links and all" $?
mkfifo "$work/pipe"
cat "$work/t.tsk" >"$work/pipe" &
"${run[@]}" --convert --links "$work/pipe" >"$work/pipe.html"
check "a pipe is read once" $?
wait
diff <(grep -o '<a href="#L[0-9]*">' "$work/file.html") \
     <(grep -o '<a href="#L[0-9]*">' "$work/pipe.html") >/dev/null
check "a pipe gives the same links" $?

for jobs in 1 3; do
  "${run[@]}" --page --links --line-numbers -j "$jobs" "$work/t.tsk" >"$work/page-$jobs.html"
done
cmp -s "$work/page-1.html" "$work/page-3.html"
check "-j 1 and -j 3 give the same page" $?
cp "$work/t.tsk" "$work/auto.tsk"
"${run[@]}" -q --auto --line-numbers "$work/auto.tsk"
grep -q '<span class="n">' "$work/auto.HTML" && ! grep -q 'id="L' "$work/auto.HTML"
check "--auto --line-numbers numbers the lines without anchors" $?

# Without the options, not a byte of the page changes.
"${run[@]}" --page "$work/t.tsk" >"$work/plain.html"
! grep -q -e '<span' -e 'class="listing"' -e '<style' "$work/plain.html"
check "no option, no mark" $?

rows=(
  "--format --links|2"
  "--format --line-numbers|2"
  "--print-setup --links|2"
)
for row in "${rows[@]}"; do
  IFS='|' read -r options want <<<"$row"
  if [[ $options == *print-setup* ]]; then
    "${run[@]}" $options >/dev/null 2>"$work/err"
  else
    "${run[@]}" $options "$work/t.tsk" >/dev/null 2>"$work/err"
  fi
  got=$?
  [ "$got" = "$want" ] && grep -q "go with --convert, --page and --auto" "$work/err"
  check "$options: exit $want and says where the options go (exit $got)" $?
done

if command -v tidy >/dev/null; then
  tidy -q -e "$work/page-1.html" >"$work/tidy.txt" 2>&1
  [ $? -lt 2 ]
  check "HTML Tidy finds no error in a page with links and numbers" $?
  grep -i "error" "$work/tidy.txt"
else
  echo "skip: no tidy on this machine (apt-get install tidy)"
fi

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ] || ! command -v python3 >/dev/null; then
  echo "skip: no Chromium or no python3 on this machine"
  exit $fail
fi
# What selecting the whole listing copies, and the colour of the line that
# the address names, written into the page by the page itself.
probe='<script>
var pre = document.querySelector("pre");
var range = document.createRange();
range.selectNodeContents(pre);
var selection = window.getSelection();
selection.removeAllRanges();
selection.addRange(range);
var copied = document.createElement("textarea");
copied.id = "copied";
copied.textContent = selection.toString();
document.body.appendChild(copied);
window.addEventListener("load", function () {
  var line = document.getElementById("L4");
  var colour = document.createElement("div");
  colour.id = "colour";
  colour.textContent = line ? getComputedStyle(line).backgroundColor : "none";
  document.body.appendChild(colour);
});
</script>'
open_page() { # page, address suffix -> DOM on standard output
  { cat "$1"; printf '%s\n' "$probe"; } >"$1.probe.html"
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage \
    --user-data-dir="$work/profile" --dump-dom "file://$1.probe.html$2" 2>>"$work/browser.err"
}
open_page "$work/page-1.html" "#L4" >"$work/marked-dom.html"
check "the browser opens the page with marks" $?
open_page "$work/plain.html" "" >"$work/plain-dom.html"
check "the browser opens the plain page" $?
python3 - "$work/marked-dom.html" "$work/plain-dom.html" <<'PY'
import sys
from html.parser import HTMLParser

class Probe(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.inside = None
        self.found = {"copied": "", "colour": ""}
    def handle_starttag(self, tag, attrs):
        ident = dict(attrs).get("id")
        if ident in self.found:
            self.inside = ident
    def handle_endtag(self, tag):
        self.inside = None
    def handle_data(self, data):
        if self.inside:
            self.found[self.inside] += data

def probe(path):
    parser = Probe()
    parser.feed(open(path, encoding="utf-8", errors="replace").read())
    return parser.found

marked, plain = probe(sys.argv[1]), probe(sys.argv[2])
ok = True
if marked["copied"] != plain["copied"] or not plain["copied"].strip():
    print("copied with marks:   ", repr(marked["copied"][:300]))
    print("copied without marks:", repr(plain["copied"][:300]))
    ok = False
if marked["colour"] != "rgb(255, 255, 153)":
    print("line 4 when the address names it:", repr(marked["colour"]))
    ok = False
sys.exit(0 if ok else 1)
PY
check "copying the listing copies no number, and #L4 marks line 4" $?
exit $fail

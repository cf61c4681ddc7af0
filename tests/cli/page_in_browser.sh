#!/usr/bin/env bash
# A whole page opened in a real browser (headless Chromium): the listing shows
# every character of the task, whatever "<", "&", ">" or quotes it holds.
set -u
source "$(dirname "$0")/common.bash"
# The browser reads file names and its messages in the locale; give it one.
export LC_ALL=C.UTF-8
browser=$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)
if [ -z "$browser" ]; then
  echo "skip: no Chromium on this machine (apt-get install chromium)"
  exit 0
fi
command -v python3 >/dev/null || { echo "skip: no python3"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crlf IF THEN PRINT B >"$work/K.TXT"
crlf 'Edit3=A "quoted" & <odd> company' 'Edit4=Brellik' 'Edit5=0' 'Edit2=xxDTxSSPB0x' \
     'Edit1=back.gif' 'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html?a=1&b=2' \
     'Edit9=#FFFFCC' >"$work/S.THS"
crlf 'IF A<B THEN X=1' \
     'IF A>B&C THEN PRINT "<B>not bold</B>" ' \
     "PRINT \"it's\" ' a quote \" and <i>tags</i> & &amp; stay as text" \
     "X=1 '<!-- not a comment --> <script>alert(1)</script>" \
     '<pre></pre></blockquote>' \
     '' \
     'A&&B<<C>>D "unclosed <string' >"$work/odd & <name>.tsk"

"$convert" --page --setup "$work/S.THS" --keywords "$work/K.TXT" "$work/odd & <name>.tsk" \
  -o "$work/page.html"
check "the page is made" $?

timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage \
  --user-data-dir="$work/profile" --dump-dom "file://$work/page.html" >"$work/dom.html" 2>"$work/browser.err"
check "the browser opens the page" $?

python3 - "$work/dom.html" "$work/odd & <name>.tsk" <<'PY'
import sys
from html.parser import HTMLParser

class Listing(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.pre = []
        self.title = ""
        self.in_title = False
        self.elements = []
    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        if tag == "pre":
            self.depth += 1
        if tag == "title":
            self.in_title = True
    def handle_endtag(self, tag):
        if tag == "pre":
            self.depth -= 1
        if tag == "title":
            self.in_title = False
    def handle_data(self, data):
        if self.depth > 0:
            self.pre.append(data)
        if self.in_title:
            self.title += data

dom = open(sys.argv[1], encoding="utf-8", errors="replace").read()
parser = Listing()
parser.feed(dom)
shown = [line.rstrip(" ") for line in "".join(parser.pre).split("\n")]
while shown and shown[-1] == "":
    shown.pop()
task = [line.rstrip(" ") for line in open(sys.argv[2], "rb").read().decode("latin-1").split("\r\n")]
while task and task[-1] == "":
    task.pop()
def same(line, seen):
    # The listing fills the code part with blanks in front of the remark.
    code, mark, remark = line.partition("'")
    remark = mark + remark
    return (seen.startswith(code) and seen.endswith(remark)
            and seen[len(code):len(seen) - len(remark)].strip(" ") == "")

ok = len(shown) == len(task) and all(same(a, b) for a, b in zip(task, shown))
if not ok:
    print("listing differs:", len(task), "lines in the task,", len(shown), "shown")
    for a, b in zip(task, shown):
        if not same(a, b):
            print("  task  :", repr(a))
            print("  shown :", repr(b))
if parser.title.strip() != "Program Listing : odd & <name>.tsk":
    print("title:", repr(parser.title))
    ok = False
# Only the builder's own elements: no script, no second pre, no comment eaten.
if "script" in parser.elements or parser.elements.count("pre") != 1:
    print("elements:", parser.elements)
    ok = False
sys.exit(0 if ok else 1)
PY
check "every character of the task is shown in the listing" $?

# A name beyond ASCII: the browser reads the page as Windows-1252 (it declares
# no character set) and shows the name in its own letters, those the code
# page lacks from their character references.
named="$work/café задача €.tsk"
crlf 'X=1' >"$named"
"$convert" --page --setup "$work/S.THS" --keywords "$work/K.TXT" "$named" -o "$work/named.html"
check "the page of café задача €.tsk is made" $?
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage \
  --user-data-dir="$work/profile" --dump-dom "file://$work/named.html" >"$work/named-dom.html" 2>"$work/browser.err"
check "the browser opens it" $?
python3 - "$work/named-dom.html" <<'PY'
import re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
title = re.search(r"<title>(.*?)</title>", dom, re.S | re.I)
shown = title.group(1).strip() if title else None
if shown != "Program Listing : café задача €.tsk":
    print("title as the browser reads it:", repr(shown))
    sys.exit(1)
PY
check "the browser shows the name in the title as it is" $?
exit $fail

#!/usr/bin/env bash
# kate_spans.sh DEFINITION.xml TASK
#
# What KSyntaxHighlighting, the engine of Kate and KWrite, marks in a task
# with Quillon's syntax definition, one span a line: LINE START END KIND,
# LINE from 1, START and END byte offsets in the line (END exclusive), KIND
# keyword, remark, string or label; by LINE then START, neighbouring spans of
# one kind merged, unmarked text left out.
#
# The engine runs as Debian's kate-syntax-highlighter (KF5 5.103) and finds
# the definition as an installed one: XDG_DATA_HOME/org.kde.syntax-highlighting/
# syntax/quillon.xml, in a temporary folder with HOME and the other XDG
# folders, and XDG_DATA_DIRS naming an empty folder, so no definition of the
# machine's takes part. The definition is picked by the task's own file name
# (its extensions), as Kate picks it.
#
# How the output tells the attributes apart: the tool's HTML output writes
# each token in the colour the theme gives its default style. A theme of our
# own, installed beside the definition, gives every default style a colour
# of its own, so a colour names one default style, and Quillon's itemDatas
# each have a different one (Keyword dsKeyword, Remark dsComment, String
# dsString, Label dsFunction, Normal Text dsNormal). Any other default style
# comes out as other:STYLE and shows in a diff. The ANSI output's
# --syntax-trace=format would name the itemDatas themselves, but it draws
# them as a picture under each line, laid out to fit, which takes guessing
# to read back; the HTML is a plain run of spans.
#
# The tool reads its input as UTF-8 and ends lines at LF or CR LF only, so
# the task goes in converted: each byte as the Latin-1 character of that
# code (a character is a byte again), its lines split at CR LF, CR or LF as
# quillon-convert splits them, each ended by LF. Anything the tool writes to
# standard error (a regular expression the engine rejects, say) is a failure.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: kate_spans.sh DEFINITION.xml TASK" >&2
  exit 2
fi
definition=$1
task=$2
command -v kate-syntax-highlighter >/dev/null ||
  { echo "kate_spans: no kate-syntax-highlighter (apt-get install libkf5syntaxhighlighting-tools)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/no-data \
  XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state \
  XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_DIRS=$work/no-config
mkdir -p "$HOME" "$XDG_DATA_HOME/org.kde.syntax-highlighting/syntax" \
  "$XDG_DATA_HOME/org.kde.syntax-highlighting/themes" "$XDG_DATA_DIRS" "$XDG_CONFIG_DIRS"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -- "$definition" "$XDG_DATA_HOME/org.kde.syntax-highlighting/syntax/quillon.xml"

# The task, as the tool can read it, under its own name.
name=$(basename -- "$task")
mkdir "$work/task"
python3 - "$definition" "$task" "$work/task/$name" "$XDG_DATA_HOME/org.kde.syntax-highlighting/themes/spans.theme" "$work/expect" <<'PY'
import json, re, sys, xml.etree.ElementTree as ET
definition, task, converted, theme, expect = sys.argv[1:]
styles = ["Normal", "Keyword", "Function", "Variable", "ControlFlow", "Operator", "BuiltIn",
          "Extension", "Preprocessor", "Attribute", "Char", "SpecialChar", "String",
          "VerbatimString", "SpecialString", "Import", "DataType", "DecVal", "BaseN", "Float",
          "Constant", "Comment", "Documentation", "Annotation", "CommentVar", "RegionMarker",
          "Information", "Warning", "Alert", "Others", "Error"]
with open(theme, "w") as f:
    json.dump({"metadata": {"name": "Quillon Spans", "revision": 1},
               "text-styles": {s: {"text-color": "#0000%02x" % (i + 1), "bold": False,
                                   "italic": False, "underline": False, "strike-through": False}
                               for i, s in enumerate(styles)},
               "editor-colors": {}}, f)
data = open(task, "rb").read()
lines = re.split(rb"\r\n|\r|\n", data)
if lines and lines[-1] == b"":
    lines.pop()
with open(converted, "w", encoding="utf-8", newline="\n") as f:
    f.writelines(line.decode("latin-1") + "\n" for line in lines)
# What the page's head must name: the definition and the theme.
try:
    language = ET.parse(definition).getroot().get("name", "")
except ET.ParseError as e:
    sys.exit("kate_spans: %s is no XML: %s" % (definition, e))
with open(expect, "w") as f:
    f.write("%d\n%s\n" % (len(lines), language))
PY

if ! kate-syntax-highlighter -t "Quillon Spans" -o "$work/out.html" "$work/task/$name" 2>"$work/err"; then
  echo "kate_spans: kate-syntax-highlighter failed on $name:" >&2
  cat "$work/err" >&2
  grep -q '^Unknown syntax' "$work/err" &&
    echo "kate_spans: no definition whose extensions take $name" >&2
  exit 1
fi
if [ -s "$work/err" ]; then
  echo "kate_spans: kate-syntax-highlighter complained:" >&2
  cat "$work/err" >&2
  exit 1
fi

python3 - "$work/out.html" "$work/expect" <<'PY'
import html, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
count, language = open(sys.argv[2]).read().split("\n")[:2]
count = int(count)
styles = ["Normal", "Keyword", "Function", "Variable", "ControlFlow", "Operator", "BuiltIn",
          "Extension", "Preprocessor", "Attribute", "Char", "SpecialChar", "String",
          "VerbatimString", "SpecialString", "Import", "DataType", "DecVal", "BaseN", "Float",
          "Constant", "Comment", "Documentation", "Annotation", "CommentVar", "RegionMarker",
          "Information", "Warning", "Alert", "Others", "Error"]
kinds = {"Normal": None, "Keyword": "keyword", "Comment": "remark", "String": "string",
         "Function": "label"}
def fail(message):
    sys.exit("kate_spans: " + message)
generator = re.search(r'<meta name="generator" content="[^"]*Definition \((.*?)\) - Theme \((.*?)\)"', page)
if not generator:
    fail("no generator line in the tool's HTML")
if html.unescape(generator.group(1)) != language:
    fail('the tool took the definition "%s" for the task, not "%s"' % (html.unescape(generator.group(1)), language))
if generator.group(2) != "Quillon Spans":
    fail('the tool took the theme "%s"' % generator.group(2))
body = re.search(r"<pre>\n(.*)</pre>", page, re.S)
if not body:
    fail("no <pre> block in the tool's HTML")
out = []
line, column, spans = 1, 0, []
def close_line():
    merged = []
    for start, end, kind in spans:
        if merged and merged[-1][2] == kind and merged[-1][1] == start:
            merged[-1][1] = end
        else:
            merged.append([start, end, kind])
    out.extend("%d %d %d %s" % (line, s, e, k) for s, e, k in merged if k)
token = re.compile(r'<span style="([^"]*)">(.*?)</span>|([^<]+)', re.S)
pos = 0
text = body.group(1)
while pos < len(text):
    m = token.match(text, pos)
    if not m:
        fail("cannot read the tool's HTML at: " + text[pos:pos + 60])
    pos = m.end()
    if m.group(1) is not None:
        colour = re.search(r"color:#([0-9a-fA-F]{6})", m.group(1))
        index = int(colour.group(1), 16) - 1 if colour else -1
        if not 0 <= index < len(styles):
            fail("a span in no style of the theme: " + m.group(0))
        style = styles[index]
        kind = kinds.get(style, "other:" + style)
        pieces = [(html.unescape(m.group(2)), kind)]
    else:
        pieces = [(html.unescape(m.group(3)), None)]
    for piece, kind in pieces:
        parts = piece.split("\n")
        for i, part in enumerate(parts):
            if i > 0:
                close_line()
                line, column, spans = line + 1, 0, []
            if part:
                spans.append((column, column + len(part), kind))
                column += len(part)
if spans:
    fail("the tool's last line has no end")
if line - 1 != count:
    fail("the tool wrote %d lines for a task of %d" % (line - 1, count))
sys.stdout.write("".join(l + "\n" for l in out))
PY

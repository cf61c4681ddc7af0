#!/usr/bin/env bash
# --print-setup: the nine setup-file lines of the effective setup, from the
# design state, a --setup file, or DefaultSetup.THS beside the program.
set -eu
convert="$QUILLON_BIN/quillon-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
crlf() { printf '%s\r\n' "$@"; }
# Runs the converter; keeps standard output, standard error and the exit status.
run() {
  rc=0
  "$@" >"$work/out" 2>"$work/err" || rc=$?
}

crlf Edit3=Corvanth Edit4=Brellik Edit5=0 Edit2=xxxxxxxxxx "Edit1=Choose a file...." \
     Edit7=Header Edit8=Footer Edit6=../index.html Edit9=Background >"$work/design"

run "$convert" --no-setup --print-setup
check "--no-setup: exit 0" test $rc -eq 0
check "--no-setup prints the design state, CR LF" cmp -s "$work/out" "$work/design"

# The build puts DefaultSetup.THS beside the program.
run "$convert" --print-setup
check "default: exit 0" test $rc -eq 0
check "default: DefaultSetup.THS beside the program" cmp -s "$work/out" "$QUILLON_BIN/DefaultSetup.THS"

# A copy of the program in a folder of its own, with and without a default.
mkdir "$work/bin"
cp "$convert" "$work/bin/"
run "$work/bin/quillon-convert" --print-setup
check "no DefaultSetup.THS beside: design state" cmp -s "$work/out" "$work/design"
crlf Edit3=Beside Edit5=7 Edit2=SxxxxSSPB0x Edit9=#000000 >"$work/bin/DefaultSetup.THS"
run "$work/bin/quillon-convert" --print-setup
check "the default beside the program is loaded" grep -q $'^Edit3=Beside\r$' "$work/out"
check "a name without a line loads empty" grep -q $'^Edit4=\r$' "$work/out"
run "$work/bin/quillon-convert" --no-setup --print-setup
check "--no-setup ignores the default beside the program" cmp -s "$work/out" "$work/design"

# --setup loads onto the design state; written back, it reads the same again.
printf 'edit2=STDTRSSPB0x\nEDIT5=x45\nEdit1=C:\\web\\back.gif\nEdit3=Acme\nEdit3=Ignored\nEdit6=page.html?a=b\nEdit9=#FFCC00\n' >"$work/mixed.THS"
run "$convert" --setup "$work/mixed.THS" --print-setup
check "--setup: exit 0" test $rc -eq 0
crlf Edit3=Acme Edit4= Edit5=x45 Edit2=STDTRSSPB0x Edit1=C:/web/back.gif Edit7= Edit8= \
     Edit6=page.html?a=b Edit9=#FFCC00 >"$work/expected"
check "--setup: names in any case, first line wins, slashed path" cmp -s "$work/out" "$work/expected"
cp "$work/out" "$work/saved.THS"
run "$convert" --setup "$work/saved.THS" --print-setup
check "a saved setup prints the same nine lines again" cmp -s "$work/out" "$work/saved.THS"
run "$convert" --setup "$QUILLON_BIN/DefaultSetup.THS" --print-setup
check "the delivered default reads back unchanged" cmp -s "$work/out" "$QUILLON_BIN/DefaultSetup.THS"

# An align past the last item: the group's click rewrites the letters.
crlf Edit5=0 Edit2=STDTRSSCB7x Edit9=#ffcc00 >"$work/align.THS"
run "$convert" --setup "$work/align.THS" --print-setup
check "align digit 7 becomes 1 after the nested collection" grep -q $'^Edit2=STDTRSSCB1x\r$' "$work/out"
check "the nested collection writes the colour in capitals" grep -q $'^Edit9=#FFCC00\r$' "$work/out"

# Setup errors: exit 2 with the reason on standard error, nothing printed.
run "$convert" --setup "$work/none.THS" --print-setup
check "--setup with a missing file: exit 2" test $rc -eq 2
check "--setup with a missing file names it" grep -q "none.THS does not exist" "$work/err"
check "--setup with a missing file prints no setup" test ! -s "$work/out"
run "$convert" --print-setup --setup
check "--setup without FILE: exit 2" test $rc -eq 2
crlf Edit3=NoColumn Edit2=SxxxxSSPB0x >"$work/nocolumn.THS"
run "$convert" --setup "$work/nocolumn.THS" --print-setup
check "a setup that fails to load: exit 2" test $rc -eq 2
check "a setup that fails to load: its text on standard error" \
  grep -qx "quillon-convert: '' is not a valid integer value." "$work/err"
check "a setup that fails to load prints no setup" test ! -s "$work/out"
cp "$work/nocolumn.THS" "$work/bin/DefaultSetup.THS"
run "$work/bin/quillon-convert" --print-setup
check "a default beside the program that fails: exit 2" test $rc -eq 2

# The design colour text is not a colour; loading it is no error.
crlf Edit5=3 Edit2=xxxxxSSPB1x Edit9=Background >"$work/design-colour.THS"
run "$convert" --setup "$work/design-colour.THS" --print-setup
check "the colour text Background loads without error" test $rc -eq 0
exit $fail

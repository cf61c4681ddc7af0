#!/usr/bin/env bash
# Saves of the converter that fail: past the file size limit, into a read-only
# folder, into a folder that does not exist, and killed in the middle of a
# large write. The earlier file stays byte for byte, the failed task is named,
# the others are converted, and the exit status is 1.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

# A copy of the program that any user may run (the build folder may be private).
mkdir "$work/bin"
cp "$QUILLON_BIN/quillon-convert" "$work/bin/"
convert="$work/bin/quillon-convert"
crlf MOVE IF THEN >"$work/K.TXT"
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STxxRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >"$work/S.THS"
chmod 644 "$work/K.TXT" "$work/S.THS"
opts=(--setup "$work/S.THS" --keywords "$work/K.TXT")
printf '<p>the earlier page</p>\r\n\351\r\n' >"$work/earlier"

# ---- the file size limit: the big page fails part-way, the small ones are made
mkdir "$work/limit"
yes "MOVE X=1 'a remark that makes the page long" | head -n 40000 | sed 's/$/\r/' >"$work/limit/big.TSK"
crlf 'IF A<B THEN STOP' >"$work/limit/one.TSK"
crlf 'WAIT IDLE' >"$work/limit/two.TSK"
cp "$work/earlier" "$work/limit/big.HTML"
( ulimit -f 512; "$convert" -q "${opts[@]}" "$work/limit/big.TSK" "$work/limit/one.TSK" \
    "$work/limit/two.TSK" ) >/dev/null 2>"$work/err"
check "size limit: exit 1" $(( $? == 1 ? 0 : 1 ))
grep -qxE "quillon-convert: Cannot create file $work/limit/big.HTML: File too large\." "$work/err"
check "size limit: the task's page is named" $?
cmp -s "$work/earlier" "$work/limit/big.HTML"
check "size limit: the earlier page byte for byte" $?
grep -q '<B>IF</B>' "$work/limit/one.HTML" && grep -q 'WAIT' "$work/limit/two.HTML"
check "size limit: the other tasks are converted" $?
[ -z "$(ls -A "$work/limit" | grep -F '.quillon-')" ]
check "size limit: no temporary file is left" $?

# ---- a read-only folder --------------------------------------------------------
# Permission bits do not stop root, so root runs the program as nobody.
run_unprivileged=()
if [ "$(id -u)" -eq 0 ]; then
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    run_unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    run_unprivileged=(skip)
  fi
fi
if [ "${run_unprivileged[0]:-}" == skip ]; then
  echo "skip read-only folder: running as root and cannot switch to another user here"
else
  mkdir "$work/ro" "$work/rw"
  crlf 'MOVE X=1' >"$work/ro/locked.TSK"
  crlf 'MOVE Y=2' >"$work/rw/free.TSK"
  cp "$work/earlier" "$work/ro/locked.HTML"
  chmod 755 "$work/rw" && chmod 644 "$work/ro/"* "$work/rw/"*
  [ "$(id -u)" -ne 0 ] || chown 65534 "$work/rw"
  chmod 555 "$work/ro"
  "${run_unprivileged[@]}" "$convert" -q "${opts[@]}" "$work/ro/locked.TSK" "$work/rw/free.TSK" \
    >/dev/null 2>"$work/err"
  check "read-only folder: exit 1" $(( $? == 1 ? 0 : 1 ))
  grep -qxE "quillon-convert: Cannot create file $work/ro/locked.HTML: Permission denied\." "$work/err"
  check "read-only folder: the task's page is named" $?
  cmp -s "$work/earlier" "$work/ro/locked.HTML"
  check "read-only folder: the earlier page byte for byte" $?
  grep -q '<B>MOVE</B>' "$work/rw/free.HTML"
  check "read-only folder: the other task is converted" $?
  chmod 755 "$work/ro"
fi

# ---- a folder that does not exist ----------------------------------------------
crlf 'STOP' >"$work/one.TSK"
"$convert" --page "${opts[@]}" -o "$work/gone/page.HTML" "$work/one.TSK" 2>"$work/err"
check "missing folder: exit 1" $(( $? == 1 ? 0 : 1 ))
grep -qxE "quillon-convert: Cannot create file $work/gone/page.HTML: No such file or directory\." "$work/err"
check "missing folder: the page is named" $?
[ ! -e "$work/gone" ]; check "missing folder: nothing is created" $?
"$convert" -q "${opts[@]}" "$work/gone/task.TSK" "$work/one.TSK" >/dev/null 2>"$work/err"
check "a task in a missing folder: exit 1" $(( $? == 1 ? 0 : 1 ))
grep -qxF "quillon-convert: Cannot open file $work/gone/task.TSK: No such file or directory." "$work/err" &&
  [ -s "$work/one.HTML" ]
check "a task in a missing folder: named, and the other converted" $?

# ---- killed during a large write -----------------------------------------------
# The task comes through a pipe that is held open, so the program is caught
# with its temporary file half written.
mkdir "$work/kill"
cp "$work/earlier" "$work/kill/page.HTML"
mkfifo "$work/kill/in"
# The feeder's sleep holds no stream of the test's own, and goes before the
# feeder: left behind, it would keep ctest waiting for its minute.
{ yes "MOVE X=1 'go" | head -n 200000; sleep 60; } >"$work/kill/in" 2>/dev/null &
feeder=$!
"$convert" --page "${opts[@]}" -o "$work/kill/page.HTML" - <"$work/kill/in" 2>/dev/null &
victim=$!
for _ in $(seq 200); do
  temp=$(ls -A "$work/kill" | grep -F '.quillon-' || true)
  [ -n "$temp" ] && [ "$(stat -c %s "$work/kill/$temp")" -gt 1000000 ] && break
  sleep 0.05
done
kill -KILL "$victim"; wait "$victim" 2>/dev/null
pkill -P "$feeder" 2>/dev/null; kill "$feeder" 2>/dev/null; wait "$feeder" 2>/dev/null
[ -n "$temp" ]; check "killed: it was caught in the middle of the write" $?
cmp -s "$work/earlier" "$work/kill/page.HTML"
check "killed: the earlier page byte for byte" $?

exit $fail

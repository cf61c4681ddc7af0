#!/usr/bin/env bash
# The files a careful user has, run through quillon-convert one case a row:
# standard output that fails or goes away, two tasks with one output, folders
# that cannot be read, NUL bytes, no page setup, names with "\" and ":" and
# control characters, odd option values, and the kinds of file the writer must
# write into rather than replace (links, devices, FIFOs, read-only files).
#
# Each row runs in a folder of its own holding the fixture (S.THS, N.THS,
# K.TXT, a.tsk). It names the exit status, every line of standard error, and
# the paths it expects to change; every other path of the folder must keep
# its bytes and kind, and no other path may appear (a temporary file left
# behind shows up here). Rows that need root, another user or a tool skip
# cleanly otherwise. The machine's own /dev is never touched: devices are
# made with mknod inside the row's folder.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
chmod 755 "$work"
bg_pids="$work/bg.pids"
: >"$bg_pids"
cleanup() {
  while read -r pid _; do kill "$pid" 2>>"$work/noise"; done <"$bg_pids"
  chmod -R u+rwx "$work" 2>>"$work/noise"
  rm -rf "$work"
}
trap cleanup EXIT


# A copy of the program that any user may run (the build folder may be private).
mkdir "$work/bin"
cp "$QUILLON_BIN/quillon-convert" "$work/bin/"
bin="$work/bin/quillon-convert"

# Another user for the permission rows: root runs the program as nobody.
as_nobody=""
other_user=yes
if [ "$(id -u)" -eq 0 ]; then
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>>"$work/noise"; then
    as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    other_user=no
  fi
fi

mkdir "$work/fixture"
(
  cd "$work/fixture"
  crlf MOVE IF THEN >K.TXT
  # Space around "=", remarks at 20, download link at the bottom, standard
  # head and foot with a picture.
  crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STDBRSSPB0x' 'Edit1=back.gif' \
       'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >S.THS
  sed 's/Edit1=back.gif/Edit1=none/' S.THS >N.THS
  crlf 'MOVE X=1' >a.tsk
  chmod 644 ./*
)
# A task long enough that its output outlasts any pipe buffer.
yes "MOVE X=1 'a remark that makes the line long" | head -n 100000 | sed 's/$/\r/' >"$work/big.tsk"

C="$bin --setup S.THS --keywords K.TXT"
RUN='Run with --help for more information.'
W='quillon-convert: write error:'
long=$(printf 'L%.0s' $(seq 250)) # a 250-byte name: with .HTML, 255 bytes

# Used in a row's preparation: skip the row unless the need is met.
needs() {
  case $1 in
    root) [ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; } ;;
    device) # root, and a device made here can be opened
      [ "$(id -u)" -eq 0 ] && mknod .probe c 1 3 && : >.probe && rm .probe ||
        { rm -f .probe; echo "needs root and a folder where devices open"; exit 77; } ;;
    other-user) [ $other_user = yes ] || { echo "needs a way to run as another user"; exit 77; } ;;
    *) command -v "$1" >>"$work/noise" 2>&1 || { echo "needs $1"; exit 77; } ;;
  esac
}
# Used in a preparation: a process started there, stopped after the row: a
# reader is given a little time to finish, a feeder is stopped at once.
background() { echo "$1 $2" >>"$bg_pids"; }

# What each path of a folder is: kind and, for a readable file, its checksum.
snapshot() {
  (
    cd "$1" || exit
    find . -mindepth 1 -printf '%P\0' 2>>"$work/noise" | LC_ALL=C sort -z |
      while IFS= read -r -d '' p; do
        if [ -L "$p" ]; then d="link to $(readlink "$p")"
        elif [ -p "$p" ]; then d=fifo
        elif [ -c "$p" ]; then d="device $(stat -c %t,%T "$p")"
        elif [ -d "$p" ]; then d=folder
        elif [ -r "$p" ]; then d="file $(cksum <"$p")"
        else d="file, unreadable"
        fi
        printf '%q\t%s\n' "$p" "$d"
      done
  )
}

# Checks one path against what a row wants of it; prints what is wrong, if anything.
check_path() { # path wanted
  local p=$1 wanted=$2 file=$1
  [ "$p" = @out ] && file="$work/out"
  case $wanted in
    kept) ;; # compared with the snapshot below
    absent) [ ! -e "$file" ] && [ ! -L "$file" ] || echo "$p exists" ;;
    empty) [ -f "$file" ] && [ ! -s "$file" ] || echo "$p is not empty" ;;
    any) ;;
    page:*)
      local title=${wanted#page:}
      [ -f "$file" ] && grep -aqxF "<TITLE>Program Listing : $title </TITLE>"$'\r' "$file" &&
        [ "$(tail -n 1 "$file")" = $'</HTML>\r' ] || echo "$p is not a whole page titled '$title'" ;;
    bytes:*)
      printf "${wanted#bytes:}" | cmp -s - "$file" || echo "$p does not hold the bytes '${wanted#bytes:}'" ;;
    same:*) cmp -s "$file" "${wanted#same:}" || echo "$p differs from ${wanted#same:}" ;;
    grep:*) grep -aqE -- "${wanted#grep:}" "$file" || echo "$p has no line matching '${wanted#grep:}'" ;;
    sh:*) eval "${wanted#sh:}" || echo "$p: not so: ${wanted#sh:}" ;;
    *) echo "unknown state wanted: $wanted" ;;
  esac
}

n=0
# row TAGS NAME EXIT PREP COMMAND [err:LINE | err~ERE | PATH=WANTED]...
# TAGS: "-", or "writer" for the rows about the kinds of file the writer meets. Standard error must be exactly the err lines, in
# order (err~ lines are extended regular expressions); standard output is
# the path @out; a path not named must be as it was.
# QUILLON_TEST_SHARD=K/N runs only the rows whose number is K modulo N (the
# first row is number 0), so that N runs side by side share the table.
shard_index=0 shard_count=1
if [ -n "${QUILLON_TEST_SHARD:-}" ]; then
  shard_index=${QUILLON_TEST_SHARD%/*} shard_count=${QUILLON_TEST_SHARD#*/}
fi
row() {
  local tags=$1 name=$2 want=$3 prep=$4 cmd=$5
  shift 5
  n=$((n + 1))
  [ $(((n - 1) % shard_count)) -eq "$shard_index" ] || return 0
  local dir="$work/rows/$n"
  mkdir -p "$dir" && cp -a "$work/fixture/." "$dir/"
  ( cd "$dir" && eval "$prep" ) >"$work/prep" 2>&1
  local prc=$?
  if [ $prc -eq 77 ]; then
    echo "skip $name: $(tail -n 1 "$work/prep")"
    return
  fi
  if [ $prc -ne 0 ]; then
    echo "FAIL $name: the preparation failed: $(tail -n 1 "$work/prep")"
    fail=1
    return
  fi
  local before after rc
  before=$(snapshot "$dir")
  ( cd "$dir" && eval "$cmd" ) >"$work/out" 2>"$work/err"
  rc=$?
  local pid kind
  while read -r pid kind; do
    if [ "$kind" = reader ]; then
      for _ in $(seq 30); do kill -0 "$pid" 2>>"$work/noise" || break; sleep 0.1; done
    fi
    kill "$pid" 2>>"$work/noise"
  done <"$bg_pids"
  : >"$bg_pids"
  after=$(snapshot "$dir")

  local problems=() expected_err=() named=() arg
  [ "$rc" -eq "$want" ] || problems+=("exit status $rc, not $want")
  for arg in "$@"; do
    case $arg in
      err:* | err~*) expected_err+=("$arg") ;;
      *=*) named+=("${arg%%=*}") ;;
    esac
  done
  # Standard error, line by line.
  local lines=() i
  mapfile -t lines <"$work/err"
  if [ ${#lines[@]} -ne ${#expected_err[@]} ]; then
    problems+=("${#lines[@]} lines on standard error, not ${#expected_err[@]}: $(head -c 300 "$work/err")")
  else
    for i in "${!lines[@]}"; do
      case ${expected_err[i]} in
        err:*) [ "${lines[i]}" = "${expected_err[i]#err:}" ] ||
          problems+=("standard error line $((i + 1)): '${lines[i]}', not '${expected_err[i]#err:}'") ;;
        err~*) [[ ${lines[i]} =~ ${expected_err[i]#err~} ]] ||
          problems+=("standard error line $((i + 1)): '${lines[i]}' does not match '${expected_err[i]#err~}'") ;;
      esac
    done
  fi
  # The paths named.
  local wrong
  for arg in "$@"; do
    case $arg in err:* | err~*) continue ;; esac
    wrong=$(cd "$dir" && check_path "${arg%%=*}" "${arg#*=}")
    [ -z "$wrong" ] || problems+=("$wrong")
  done
  # Every other path as it was; nothing new.
  local -A was=() now=()
  local key value p
  while IFS=$'\t' read -r key value; do [ -n "$key" ] && was[$key]=$value; done <<<"$before"
  while IFS=$'\t' read -r key value; do [ -n "$key" ] && now[$key]=$value; done <<<"$after"
  local -A skip=()
  for p in "${named[@]}"; do
    [ "$(wanted_state_of "$p" "$@")" = kept ] || skip[$(printf '%q' "$p")]=1
  done
  for key in "${!was[@]}" "${!now[@]}"; do
    [ -n "${skip[$key]:-}" ] && continue
    if [ "${was[$key]:-none}" != "${now[$key]:-none}" ]; then
      problems+=("$key: was '${was[$key]:-nothing}', is '${now[$key]:-nothing}'")
      skip[$key]=1
    fi
  done

  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    printf '     %s\n' "${problems[@]}"
    fail=1
  fi
}
# What a row wants of a path (the last one, if it names it twice).
wanted_state_of() {
  local p=$1 arg wanted=""
  shift
  for arg in "$@"; do [ "${arg%%=*}" = "$p" ] && wanted=${arg#*=}; done
  echo "$wanted"
}

# ---- standard output, checked up to its close --------------------------------
for mode in --format --convert --page '--auto -o -' --print-setup '--auto'; do
  task=a.tsk; [ "$mode" = --print-setup ] && task=""
  out=any; [ "$mode" = --auto ] && out=page:a.tsk
  row - "$mode to a full device: write error" 1 'needs device; mknod full c 1 7' \
    "$C $mode $task >full" "err:$W No space left on device" a.HTML=$out
done
row - "--format past the file size limit: write error, the output cut" 1 'cp ../../big.tsk .' \
  '( ulimit -f 8; $C --format big.tsk >out.txt )' "err:$W File too large" \
  'out.txt=sh:[ "$(stat -c %s out.txt)" -eq 8192 ]'
row - "--format with standard output closed: write error" 1 '' \
  '$C --format a.tsk >&-' "err:$W Bad file descriptor"
row - "--auto with standard output closed: the page made, the path cannot be printed" 1 '' \
  '$C --auto a.tsk >&-' "err:$W Bad file descriptor" a.HTML=page:a.tsk
row - "--auto -q with standard output closed: nothing to print, exit 0" 0 '' \
  '$C -q a.tsk >&-' a.HTML=page:a.tsk
row - "--format into a pipe closed early: quiet, killed by SIGPIPE" 141 'cp ../../big.tsk .' \
  '$C --format big.tsk | head -n 1 >head.txt; exit ${PIPESTATUS[0]}' \
  "head.txt=grep:^MOVE X = 1 +' a remark that makes the line long"$'\r$' \
  'head.txt=sh:[ "$(wc -l <head.txt)" -eq 1 ]'
# A pipe whose reader is gone before the first byte: the first page is made
# and committed, printing its path ends the run; no temporary file is left.
row - "--auto into a pipe without a reader: quiet, the first page whole, the rest not begun" 141 \
  'cp a.tsk b.tsk; mkfifo p' \
  'exec 4<>p 5>p 4<&-; $C -j 1 a.tsk b.tsk >&5' a.HTML=page:a.tsk b.HTML=absent

# ---- one output per task per run ------------------------------------------------
row - "a.tsk and a.TSK write one a.HTML: both fail, named together; b.tsk goes on" 1 \
  'cp a.tsk a.TSK; cp a.tsk b.tsk' '$C -q a.tsk a.TSK b.tsk' \
  'err:quillon-convert: a.tsk and a.TSK would both write a.HTML; neither is converted' \
  a.HTML=absent b.HTML=page:b.tsk
row - "three tasks, one output, several at a time: all fail, named together" 1 \
  'cp a.tsk a.TSK; cp a.tsk a.Tsk; cp a.tsk b.tsk' '$C -q -j 3 a.tsk b.tsk a.TSK a.Tsk' \
  'err:quillon-convert: a.tsk, a.TSK and a.Tsk would all write a.HTML; none is converted' \
  a.HTML=absent b.HTML=page:b.tsk
row - "-i on one task named twice: rewritten once" 0 '' '$C --format -i -q a.tsk ./a.tsk' \
  'a.tsk=bytes:MOVE X = 1 \r\n'
row - "one task by two spellings: converted once" 0 'mkdir sub' '$C a.tsk sub/../a.tsk' \
  a.HTML=page:a.tsk '@out=bytes:a.HTML\n'
row - "a task named p.HTML to --auto: refused, kept" 1 'cp a.tsk p.HTML' '$C -q p.HTML' \
  'err:quillon-convert: p.HTML: would overwrite the task itself' p.HTML=kept
row - "--auto * beside an old a.HTML: neither the page nor the task is converted" 1 \
  'printf "<p>old</p>\r\n" >a.HTML; rm [KNS].*' \
  '$bin --setup ../../fixture/S.THS --keywords ../../fixture/K.TXT -q *' \
  'err:quillon-convert: a.HTML: would overwrite the task itself' \
  'err:quillon-convert: a.tsk: would overwrite a.HTML, a task of this run' a.HTML=kept
row - "-o onto the task itself: refused" 1 '' '$C --page -o ./a.tsk a.tsk' \
  'err:quillon-convert: a.tsk: would overwrite the task itself' a.tsk=kept
row - "-o onto a link to the task: refused" 1 'ln -s a.tsk l.HTML' '$C -o l.HTML a.tsk' \
  'err:quillon-convert: a.tsk: would overwrite the task itself' a.tsk=kept
row - "-o onto a hard link of the task: refused" 1 'ln a.tsk h.tsk' '$C --convert -o h.tsk a.tsk' \
  'err:quillon-convert: a.tsk: would overwrite the task itself' a.tsk=kept
row - "--format -o TASK is -i: the task formatted" 0 '' '$C --format -o ./a.tsk a.tsk' \
  'a.tsk=bytes:MOVE X = 1 \r\n'
row - "--format -o TASK on a task with a NUL: not rewritten" 1 'printf "A=1\r\nB\0=2\r\n" >n.tsk' \
  '$C --format -o n.tsk n.tsk' \
  'err:quillon-convert: n.tsk: holds a NUL byte at offset 6; not rewritten' n.tsk=kept

# ---- folders ----------------------------------------------------------------------
row - "a folder's tasks in sorted order" 0 'mkdir t; cp a.tsk t/b.TSK; cp a.tsk t/a.tsk; cp a.tsk t/C.tsk' \
  '$C t' '@out=bytes:t/C.HTML\nt/a.HTML\nt/b.HTML\n' t/C.HTML=page:C.tsk t/a.HTML=page:a.tsk \
  t/b.HTML=page:b.TSK 'err:quillon-convert: 3 tasks, 3 converted, 0 failed'
row - "an unreadable folder: told, a failed task; the other folder converted" 1 \
  'needs other-user; chmod 777 .; mkdir nr ok; cp a.tsk ok/; chmod 777 ok; chmod 0 nr' \
  '$as_nobody $C -q nr ok' 'err:quillon-convert: Cannot open folder nr: Permission denied.' \
  ok/a.HTML=page:a.tsk
row - "an unreadable folder alone: the permission error, not 'no task found'" 1 \
  'needs other-user; mkdir nr; chmod 0 nr' '$as_nobody $C nr' \
  'err:quillon-convert: Cannot open folder nr: Permission denied.'
row - "a folder without tasks: no task found" 1 'mkdir empty' '$C empty' \
  'err:quillon-convert: no task found in the folders given'

# ---- NUL bytes ----------------------------------------------------------------------
nul='printf "A=1\r\nB\0=2\r\nC=3\r\n" >n.tsk'
row - "--format -i on a task with a NUL: kept, fails" 1 "$nul" '$C --format -i n.tsk' \
  'err:quillon-convert: n.tsk: holds a NUL byte at offset 6; not rewritten' n.tsk=kept
row - "--check on a task with a NUL: it cannot be checked, exit 2 over a change" 2 "$nul" \
  '$C --format --check a.tsk n.tsk' \
  'err:quillon-convert: a.tsk would change' \
  'err:quillon-convert: n.tsk: holds a NUL byte at offset 6; not rewritten' \
  'err:quillon-convert: 2 tasks, 1 would change, 1 failed'
row - "--format on a task with a NUL: the text before it, one warning" 0 "$nul" '$C --format n.tsk' \
  'err:quillon-convert: n.tsk: holds a NUL byte at offset 6; the text ends there' \
  '@out=bytes:A = 1 \r\nB \r\n'
row - "--auto on a task with a NUL: the page of the text before it, one warning" 0 "$nul" '$C -q n.tsk' \
  'err:quillon-convert: n.tsk: holds a NUL byte at offset 6; the text ends there' \
  n.HTML=page:n.tsk 'n.HTML=sh:! grep -aq "= 3" n.HTML'
row - "--convert of standard input with a NUL" 0 '' 'printf "X\0Y" | $C --convert -' \
  'err:quillon-convert: standard input: holds a NUL byte at offset 1; the text ends there' \
  '@out=grep:^X'

# ---- Automatic without a page setup ---------------------------------------------
row - "--auto with Page setup missing: fails, the earlier page kept" 1 \
  'printf "<p>good page</p>\r\n" >a.HTML' '$bin --setup N.THS --keywords K.TXT a.tsk' \
  'err:quillon-convert: Page setup missing: Before a page can be made, a page setup has to be selected.' \
  a.HTML=kept @out=empty

# ---- names on this platform ----------------------------------------------------------
row - "c:d.tsk: ':' is a letter; title and download link name it whole" 0 'cp a.tsk c:d.tsk' \
  '$C -q c:d.tsk' 'c:d.HTML=page:c:d.tsk' 'c:d.HTML=grep:<a href= c%3Ad.tsk>'
row - 'a\b.tsk: "\" is a letter; the printed path shows it doubled' 0 'cp a.tsk "a\\b.tsk"' \
  '$C "a\\b.tsk"' 'a\b.HTML=page:a\b.tsk' '@out=bytes:a\\\\b.HTML\n'
row - "standard input: an empty name" 0 '' '$C --page - <a.tsk' \
  '@out=grep:^<TITLE>Program Listing :  </TITLE>' '@out=grep:^<center><font size=\+2>  </font>' \
  '@out=grep:^<p><a href= ><img'
row - "--name names the task from standard input" 0 '' "\$C --page --name 'dir/my task.tsk' - <a.tsk" \
  '@out=grep:^<TITLE>Program Listing : my task.tsk </TITLE>' \
  '@out=grep:^<p><a href= my%20task.tsk>.*MY TASK.TSK'
row - "--name without standard input: usage error" 2 '' '$C --name x a.tsk' \
  'err:quillon-convert: --name names a task read from standard input (-); there is none' "err:$RUN"

# ---- options and messages ---------------------------------------------------------------
row - "--setup and --keywords from process substitutions" 0 '' \
  '$bin --setup <(cat S.THS) --keywords <(printf "MOVE\r\n") --page a.tsk' \
  '@out=grep:^<B>MOVE</B> X=1'
row - "--keywords from a device of one's own (null): no keywords, no error" 0 \
  'needs device; mknod null c 1 3' '$bin --setup S.THS --keywords null --convert a.tsk' \
  '@out=grep:^MOVE X=1'
row - "--setup naming a folder" 2 'mkdir f' '$bin --setup f a.tsk' 'err:quillon-convert: --setup: f is a folder'
row - "--keywords naming a folder" 2 'mkdir f' '$bin --setup S.THS --keywords f a.tsk' \
  'err:quillon-convert: --keywords: f is a folder'
row - "--setup naming nothing" 2 '' '$bin --setup none.THS a.tsk' \
  'err:quillon-convert: --setup: the setup file none.THS does not exist'
for opt in --setup --keywords --name --output; do
  row - "$opt '': usage error" 2 '' "\$bin $opt '' -q a.tsk" \
    "err:quillon-convert: $opt: the value is empty" "err:$RUN"
done
row - "-o '' (short option): usage error" 2 '' "\$C -o '' a.tsk" \
  'err:quillon-convert: --output: the value is empty' "err:$RUN"
row - "--print-setup -o FILE writes the file, replacing what was there" 0 \
  '$bin --setup S.THS --print-setup >ref.THS; printf "old\r\n" >out.THS' \
  '$C --print-setup -o out.THS' out.THS=same:ref.THS 'out.THS=sh:[ "$(wc -l <out.THS)" -eq 9 ]' \
  @out=empty
row - "an unknown option: one line, then the pointer to --help" 2 '' '$C --bogus a.tsk' \
  'err~^quillon-convert: .*--bogus' "err:$RUN"
row - "two modes: one line, then the pointer to --help" 2 '' '$C --format --page a.tsk' \
  'err~^quillon-convert: .*--format' "err:$RUN"
row - "no task: one line, then the pointer to --help" 2 '' '$C --format' \
  'err:quillon-convert: no TASK given' "err:$RUN"
row - "-o with two tasks: one line, then the pointer to --help" 2 'cp a.tsk b.tsk' '$C -o x.HTML a.tsk b.tsk' \
  'err:quillon-convert: -o names one output file, but there are 2 tasks' "err:$RUN"
row - "-i on standard input: one line, then the pointer to --help" 2 '' '$C --format -i - <a.tsk' \
  'err:quillon-convert: -i cannot rewrite standard input' "err:$RUN"
row - "a missing task: Cannot open file with the reason" 1 '' '$C gone.tsk' \
  'err:quillon-convert: Cannot open file gone.tsk: No such file or directory.'
row - "control characters in a name are escaped in messages" 1 '' \
  "\$C \$'bad\\033[31m\\n\\t.tsk'" \
  'err:quillon-convert: Cannot open file bad\033[31m\n\t.tsk: No such file or directory.'
row - "control characters in a name are escaped in the printed paths" 0 \
  "cp a.tsk \$'e\\033[2Jx.tsk'" "\$C \$'e\\033[2Jx.tsk'" \
  $'e\033[2Jx.HTML=page:e\033[2Jx.tsk' '@out=bytes:e\\033[2Jx.HTML\n'

# ---- writing into what the user named (writer) ---------------------------------------
row writer "-o into a FIFO with a reader: written through, the FIFO stays" 0 \
  'mkfifo fifo; timeout 3 cat fifo >got & background $! reader' '$C -q -o fifo a.tsk' \
  'fifo=sh:[ -p fifo ]' got=page:a.tsk
row writer "-o into a device of one's own (null): written through, the device stays" 0 \
  'needs device; mknod dev c 1 3' '$C -q -o dev a.tsk' 'dev=sh:[ -c dev ]'
row writer "-o into a link to a device, as /dev/stdout is: both stay" 0 \
  'needs device; mknod dev c 1 3; ln -s dev out' '$C -q -o out a.tsk' \
  'out=sh:[ -L out ] && [ "$(readlink out)" = dev ]' 'dev=sh:[ -c dev ]'
row writer "-i on a symbolic link: the link stays, the file it names is rewritten" 0 \
  'mv a.tsk real.tsk; ln -s real.tsk l.tsk' '$C --format -i l.tsk' \
  'l.tsk=sh:[ -L l.tsk ] && [ "$(readlink l.tsk)" = real.tsk ]' 'real.tsk=bytes:MOVE X = 1 \r\n'
row writer "-o onto a link: the link stays, the page lands where it points" 0 \
  'printf "old\r\n" >real.HTML; ln -s real.HTML l.HTML' '$C -q -o l.HTML a.tsk' \
  'l.HTML=sh:[ -L l.HTML ]' real.HTML=page:a.tsk
row writer "-i keeps hard links" 0 'ln a.tsk h.tsk' '$C --format -i a.tsk' \
  'a.tsk=bytes:MOVE X = 1 \r\n' 'h.tsk=sh:[ a.tsk -ef h.tsk ]'
row writer "-i as root keeps another user's file his, set-user-ID bit and all" 0 \
  'needs root; chown 65534:65534 a.tsk; chmod 4755 a.tsk' '$C --format -i a.tsk' \
  'a.tsk=bytes:MOVE X = 1 \r\n' 'a.tsk=sh:[ "$(stat -c %u:%g:%a a.tsk)" = 65534:65534:4755 ]'
row writer "-i keeps extended attributes" 0 \
  'needs setfattr; needs getfattr; setfattr -n user.quillon -v kept a.tsk' '$C --format -i a.tsk' \
  'a.tsk=bytes:MOVE X = 1 \r\n' 'a.tsk=sh:[ "$(getfattr --only-values -n user.quillon a.tsk)" = kept ]'
row writer "-i on a read-only task (0444) as another user: refused, kept" 1 \
  'needs other-user; chmod 777 .; chmod 444 a.tsk' '$as_nobody $C --format -i a.tsk' \
  'err:quillon-convert: Cannot create file a.tsk: Permission denied.' a.tsk=kept
row writer "a page whose name is 255 bytes" 0 "cp a.tsk $long.tsk" "\$C -q $long.tsk" \
  "$long.HTML=page:$long.tsk"
row writer "an output in a missing folder: Cannot create file with the reason" 1 '' \
  '$C --page -o gone/x.HTML a.tsk' \
  'err:quillon-convert: Cannot create file gone/x.HTML: No such file or directory.'
# Caught with the temporary file half written: the task comes through a FIFO
# held open after 300 000 lines. The signal comes after 3 s, so even a machine
# under load has long started the program and made its temporary file. Every
# signal that ends a program and is not a crash cleans up; no core file is
# left by those whose default makes one.
for sig in INT TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU; do
  code=$((128 + $(kill -l $sig)))
  row writer "SIG$sig during a write: the earlier page kept, no temporary file, status $code" $code \
    'printf "<p>earlier</p>\r\n" >page.HTML; mkfifo in
     timeout 20 sh -c "yes \"MOVE X=1\" | head -n 300000; exec sleep 20" >in & background $! feeder' \
    "ulimit -c 0; timeout --preserve-status -s $sig 3 \$C --page -o page.HTML - <in" \
    "err:quillon-convert: interrupted (SIG$sig)" page.HTML=kept
done


# ---- interrupts, links in shared folders and file flags ------------------------------
# SIGXFSZ is ignored, so that a write past the size limit fails like a full
# disk: sent by kill it changes nothing, and a SIGTERM after it still cleans up.
row writer "SIGXFSZ during a write: ignored; a SIGTERM after it cleans up, status 143" 143 \
  'printf "<p>earlier</p>\r\n" >page.HTML; mkfifo in
   timeout 20 sh -c "yes \"MOVE X=1\" | head -n 300000; exec sleep 20" >in & background $! feeder' \
  '$C --page -o page.HTML - <in & p=$!; sleep 3; kill -XFSZ $p; sleep 1; kill -TERM $p; wait $p' \
  'err:quillon-convert: interrupted (SIGTERM)' page.HTML=kept
# The task is emptied, then the program stops inside ftruncate for a while
# (strace holds it there) and is sent SIGTERM: the temporary file, the only
# whole copy, stays and is named; it is moved to kept.tsk to be looked at.
row writer "SIGTERM after -i emptied a hard-linked task: the whole new content kept and named" 143 \
  'needs strace; ln a.tsk h.tsk' \
  'strace -f -o "$work/strace.log" -e inject=ftruncate:delay_exit=3000000 $C --format -i a.tsk & s=$!
   for _ in $(seq 200); do [ -s a.tsk ] || break; sleep 0.1; done
   kill -TERM $(cat /proc/$s/task/*/children); wait $s; rc=$?; mv .quillon-* kept.tsk; exit $rc' \
  'err~^quillon-convert: the whole new content of a\.tsk is in \.quillon-[A-Za-z0-9]{6}$' \
  'err:quillon-convert: interrupted (SIGTERM)' \
  a.tsk=empty h.tsk=empty 'kept.tsk=bytes:MOVE X = 1 \r\n'
# More temporary files at once than any fixed table would hold: 300 tasks,
# each a FIFO fed one line and then held open, converted all at once.
row writer "SIGTERM with 300 pages half written: no temporary file left, status 143" 143 \
  'for i in $(seq 300); do mkfifo t$i.tsk
     timeout 30 sh -c "printf \"MOVE X=1\r\n\"; exec sleep 30" >t$i.tsk & background $! feeder
   done' \
  '$C -q -j 300 t*.tsk & p=$!
   for _ in $(seq 300); do [ "$(ls -A | grep -c "^\.quillon-")" -ge 300 ] && break; sleep 0.1; done
   kill -TERM $p; wait $p' \
  'err:quillon-convert: interrupted (SIGTERM)'
# In a sticky folder anyone may write in, as /tmp is, a link is followed only
# when it belongs to the one who follows it or to the folder's owner.
private='printf "secret\r\n" >private; chmod 600 private; mkdir sticky; chmod 1777 sticky; cp a.tsk sticky/job.tsk'
row writer "a link another user planted in a shared sticky folder: not followed, the file kept" 1 \
  "needs root; needs other-user; $private; \$as_nobody ln -s ../private sticky/job.HTML" \
  '$C sticky/job.tsk' \
  'err:quillon-convert: Cannot create file sticky/job.HTML: a link in a shared folder, owned by another user; not followed.' \
  private=kept
row writer "-o onto such a link: not followed either" 1 \
  "needs root; needs other-user; $private; \$as_nobody ln -s ../private sticky/out.HTML" \
  '$C -o sticky/out.HTML a.tsk' \
  'err:quillon-convert: Cannot create file sticky/out.HTML: a link in a shared folder, owned by another user; not followed.' \
  private=kept
row writer "one's own link in a shared sticky folder: followed" 0 \
  "needs root; $private; ln -s ../private sticky/job.HTML" '$C -q sticky/job.tsk' \
  private=page:job.tsk
row writer "the folder owner's link in a shared sticky folder: followed" 0 \
  "needs root; needs other-user; $private; chown 65534 sticky; chmod 666 private
   \$as_nobody ln -s ../private sticky/job.HTML" '$C -q sticky/job.tsk' \
  private=page:job.tsk
row writer "another user's link in a folder that is not sticky: followed" 0 \
  "needs root; needs other-user; $private; chmod 0777 sticky; \$as_nobody ln -s ../private sticky/job.HTML" \
  '$C -q sticky/job.tsk' private=page:job.tsk
# Another user's hard-linked task in a shared folder, swapped for a link to
# root's private file while root's -i run waits in its first fsync (strace
# holds it there, after the task was opened and before it is written): the
# copy goes through the descriptor opened first, into the task's other name.
# (A sanitizer's leak check at the end cannot trace a program strace traces.)
row writer "-i on a hard-linked task swapped for a link mid-run: the link's file kept" 0 \
  "needs root; needs other-user; needs strace; $private; ln sticky/job.tsk sticky/job-link.tsk
   chown 65534:65534 sticky/job.tsk; chmod 666 sticky/job.tsk" \
  'ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -o "$work/strace.log" -e inject=fsync:delay_enter=2000000:when=1 $C --format -i --sync sticky/job.tsk & s=$!
   for _ in $(seq 100); do ls sticky/.quillon-* >/dev/null 2>&1 && break; sleep 0.05; done; sleep 0.3
   $as_nobody sh -c "mv sticky/job.tsk sticky/old.tsk; ln -s ../private sticky/job.tsk"; wait $s' \
  private=kept 'sticky/job.tsk=sh:[ "$(readlink sticky/job.tsk)" = ../private ]' \
  'sticky/old.tsk=bytes:MOVE X = 1 \r\n' 'sticky/job-link.tsk=bytes:MOVE X = 1 \r\n'
# File flags (chattr) that a new file can take are carried to the page or
# task that replaces the old one, where the file system has them.
flags='needs chattr; needs lsattr; : >probe; chattr +dAS probe 2>&1 || { echo "no file flags on this file system"; exit 77; }; rm probe'
for target in 'task -i' 'page -o'; do
  if [ "$target" = 'task -i' ]; then file=a.tsk cmd='$C --format -i a.tsk' want='bytes:MOVE X = 1 \r\n'
  else file=a.HTML cmd='$C -q -o a.HTML a.tsk' want=page:a.tsk; fi
  row writer "the ${target% *} replaced keeps its nodump, noatime and sync flags" 0 \
    "$flags; printf 'old\r\n' >a.HTML; chattr +dAS $file" "$cmd" "$file=$want" \
    "$file=sh:f=\$(lsattr $file | cut -d' ' -f1); [[ \$f == *d* && \$f == *A* && \$f == *S* ]]"
done

# ---- which file a run reads and writes ----------------------------------------------
# A name of an open descriptor is written through the descriptor, where the
# shell's redirection put it; descriptor 1 is standard output itself, as "-".
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
  row - "--print-setup -o $name >>log.txt: the shell's lines before and after kept, in order" 0 \
    '$bin --setup S.THS --print-setup >ref.THS; printf "earlier\n" >log.txt' \
    "{ echo before; \$C --print-setup -o $name; echo after; } >>log.txt" \
    'log.txt=sh:{ printf "earlier\nbefore\n"; cat ref.THS; echo after; } | cmp -s - log.txt'
  row - "-o $name into a pipe closed early: quiet, killed by SIGPIPE, as -o -" 141 'cp ../../big.tsk .' \
    "\$C --format -o $name big.tsk | head -c 1 >head.txt; exit \${PIPESTATUS[0]}" 'head.txt=bytes:M'
done
row - "--auto -o /dev/stdout: the page on standard output, no path printed, as -o -" 0 '' \
  '$C -o /dev/stdout a.tsk' @out=page:a.tsk
row - "-o /dev/fd/5 5>>x: the page added after what x held" 0 'printf "earlier\n" >x' \
  '$C --page -o /dev/fd/5 a.tsk 5>>x' x=page:a.tsk 'x=sh:[ "$(head -n 1 x)" = earlier ]'
row - "-o /dev/stderr 2>>log.txt: the setup added after what log.txt held" 0 \
  '$bin --setup S.THS --print-setup >ref.THS; printf "earlier\n" >log.txt' \
  '$C --print-setup -o /dev/stderr 2>>log.txt' \
  'log.txt=sh:{ printf "earlier\n"; cat ref.THS; } | cmp -s - log.txt'
row - "-o /dev/fd/7 with descriptor 7 closed: Bad file descriptor" 1 '' \
  '$C --print-setup -o /dev/fd/7 7>&-' \
  'err:quillon-convert: Cannot create file /dev/fd/7: Bad file descriptor.'
row - "--format -o /dev/fd/5 5>>TASK: refused as the task itself, not taken for -i" 1 '' \
  '$C --format -o /dev/fd/5 a.tsk 5>>a.tsk' \
  'err:quillon-convert: a.tsk: would overwrite the task itself' a.tsk=kept

# Standard output onto a task of the run: that task is refused, as -o TASK
# is. A file size limit stops a run that would read what it writes.
row - "--format TASK >>TASK: refused, the task kept" 1 '' \
  '( ulimit -f 1000; $C --format a.tsk >>a.tsk )' \
  'err:quillon-convert: a.tsk: standard output is the task itself' a.tsk=kept
row - "--format a.tsk b.tsk >>b.tsk: b.tsk refused, a.tsk formatted onto it" 1 'cp a.tsk b.tsk' \
  '( ulimit -f 1000; $C --format a.tsk b.tsk >>b.tsk )' \
  'err:quillon-convert: b.tsk: standard output is the task itself' \
  'err:quillon-convert: 2 tasks, 1 converted, 1 failed' 'b.tsk=bytes:MOVE X=1\r\nMOVE X = 1 \r\n'
row - "--auto on a folder whose task is standard output: that task refused, the path printed onto it" 1 \
  'mkdir t; cp a.tsk t/a.tsk; cp a.tsk t/b.tsk' '( ulimit -f 1000; $C t >>t/b.tsk )' \
  'err:quillon-convert: t/b.tsk: standard output is the task itself' \
  'err:quillon-convert: 2 tasks, 1 converted, 1 failed' t/a.HTML=page:a.tsk \
  't/b.tsk=bytes:MOVE X=1\r\nt/a.HTML\n'
row - "--format - <TASK >>TASK: standard input refused" 1 '' \
  '( ulimit -f 1000; $C --format - <a.tsk >>a.tsk )' \
  'err:quillon-convert: standard input: standard output is the task itself' a.tsk=kept
row - "--auto -q TASK >>TASK: nothing printed, so nothing refused" 0 '' '$C -q a.tsk >>a.tsk' \
  a.HTML=page:a.tsk
row - "-i TASK >>TASK: nothing printed, the task rewritten" 0 '' '$C --format -i a.tsk >>a.tsk' \
  'a.tsk=bytes:MOVE X = 1 \r\n'

# -i rewrites regular files only, and never waits on a FIFO to find out.
row - "-i on a FIFO: refused, nothing waits" 1 'mkfifo f.tsk' 'timeout 20 $C --format -i f.tsk' \
  'err:quillon-convert: f.tsk: not a regular file; not rewritten'
row - "--format -o f.tsk f.tsk on a FIFO: refused as -i is" 1 'mkfifo f.tsk' \
  'timeout 20 $C --format -o f.tsk f.tsk' 'err:quillon-convert: f.tsk: not a regular file; not rewritten'
row - "-i /dev/stdin: refused, standard input not read" 1 '' \
  'echo kept | timeout 20 $C --format -i /dev/stdin' \
  'err:quillon-convert: /dev/stdin: not a regular file; not rewritten'
row - "-i on a device of one's own (null): refused" 1 'needs device; mknod null c 1 3' \
  '$C --format -i null' 'err:quillon-convert: null: not a regular file; not rewritten'

# Two runs rewrite one task: the second waits for the first, then finds the
# task formatted. Both end well and the task is exactly the formatted one.
yes "IF A=1 THEN B=2 'a remark" | head -n 200000 | sed 's/$/\r/' >"$work/long.tsk"
two_runs='for r in $(seq 10); do
    cp long.tsk w.tsk; [ -z "$link" ] || ln -f w.tsk w2.tsk
    $C -q --format -i w.tsk 2>e1 & p1=$!
    $C -q --format -i w.tsk 2>e2 & p2=$!
    wait $p1 && wait $p2 || { echo "round $r: a run failed: $(cat e1 e2)" >&2; exit 1; }
    cmp -s w.tsk ref.tsk || { echo "round $r: the task is not the formatted one" >&2; exit 1; }
    [ -z "$link" ] || [ w.tsk -ef w2.tsk ] || { echo "round $r: the link split" >&2; exit 1; }
    for e in e1 e2; do
      [ ! -s $e ] || [ "$(cat $e)" = "quillon-convert: w.tsk: another run is rewriting it; waiting" ] ||
        { echo "round $r: $(cat $e)" >&2; exit 1; }
    done
  done; rm -f e1 e2 w2.tsk'
for link in yes ""; do
  row - "two -i at once on a 200 000-line task${link:+ with a hard link}, 10 rounds: formatted whole, both exit 0" 0 \
    'cp ../../long.tsk .; cp long.tsk ref.tsk; $C -q --format -i ref.tsk' "link=$link; $two_runs" \
    w.tsk=same:ref.tsk
done
row - "-i while another holds the task's lock: says so, waits, then rewrites" 0 \
  'needs flock; mkfifo held' \
  'flock a.tsk sh -c "echo >held; sleep 1" & read -r _ <held; $C --format -i a.tsk' \
  'err:quillon-convert: a.tsk: another run is rewriting it; waiting' 'a.tsk=bytes:MOVE X = 1 \r\n'


# ---- threads that cannot be started ---------------------------------------------------
# A process limit binds only a user other than root: the converter runs as
# nobody under `ulimit -u`, in a folder nobody may write. The 200 tasks are
# FIFOs, fed one after another once the program has as many threads as the
# limit lets live: every thread that started is still busy when the next one
# is asked for.
# Each row runs ten rounds; a round's standard error, its counts of threads
# set aside, must be the same as the first round's, which is printed.
limit_binds='needs other-user
  $as_nobody sh -c "ulimit -p 1; (:)" 2>>"$work/noise" && { echo "a process limit does not bind here"; exit 77; }
  chmod 777 .'
fifo_tasks() { echo "$limit_binds"'; for i in $(seq '"$1"'); do mkfifo t$i.tsk; done'; }
fifo_pages() { for i in $(seq "$1"); do echo "t$i.HTML=page:t$i.tsk"; done; }
mapfile -t pages200 < <(fifo_pages 200)
mapfile -t pages20 < <(fifo_pages 20)
threads_shown() { sed -E 's/[0-9]+ of ([0-9]+) threads/N of \1 threads/; s/going on with [0-9]+$/going on with N/' "$@"; }
limited_rounds() { # limit, then the converter's arguments
  local limit=$1 r rc status=0 converter feeder
  shift
  for r in $(seq 10); do
    rm -f t*.HTML
    # A sanitizer's leak check at the end starts a thread of its own, which
    # the limit does not let start either: it is not what the row is about.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
      $as_nobody bash -c 'ulimit -u "$0" && exec "$@"' "$limit" $C "$@" >"$work/round.out" 2>"$work/round.err" &
    converter=$!
    if [ -p t1.tsk ]; then
      # Fed once the program has as many threads as the limit lets live.
      (
        for _ in $(seq 100); do
          [ -d "/proc/$converter" ] || break
          [ "$(ls "/proc/$converter/task" 2>>"$work/noise" | wc -l)" -ge "$limit" ] && break
          sleep 0.1
        done
        for f in t*.tsk; do crlf "MOVE X=$r" >"$f"; done
      ) &
      feeder=$!
    fi
    wait "$converter"
    rc=$?
    if [ -p t1.tsk ]; then
      kill "$feeder" 2>>"$work/noise"
      wait "$feeder"
    fi
    [ "$rc" -eq 0 ] || { echo "round $r: exit status $rc" >&2; status=$rc; }
    if [ "$r" -eq 1 ]; then
      cat "$work/round.err" >&2
      threads_shown "$work/round.err" >"$work/first.err"
    elif ! threads_shown "$work/round.err" | cmp -s - "$work/first.err"; then
      echo "round $r:" >&2
      cat "$work/round.err" >&2
    fi
  done
  return $status
}
short='err~^quillon-convert: only [0-9]+ of 64 threads could be started; going on with [0-9]+$'
row - "-j 64 over 200 tasks under a process limit: the threads that start convert all, said once" 0 \
  "$(fifo_tasks 200)" 'limited_rounds 40 -j 64 t*.tsk' "$short" \
  'err:quillon-convert: 200 tasks, 200 converted, 0 failed' "${pages200[@]}"
row - "the same with -q: nothing said, every task converted" 0 \
  "$(fifo_tasks 200)" 'limited_rounds 40 -q -j 64 t*.tsk' "${pages200[@]}"
row - "no thread can be started: the tasks run one at a time on the program's own thread" 0 \
  "$(fifo_tasks 20)" 'limited_rounds 1 -j 64 t*.tsk' \
  'err:quillon-convert: no thread could be started; going on with one task at a time' \
  'err:quillon-convert: 20 tasks, 20 converted, 0 failed' "${pages20[@]}"
row - "the lines of one task shared by fewer threads: the same bytes as -j 1" 0 \
  "$limit_binds"'; cp ../../big.tsk .; $C --format -j 1 big.tsk >one.txt; chmod 666 one.txt' \
  'limited_rounds 40 --format -j 64 big.tsk -o many.txt; chmod 644 many.txt' "$short" \
  'many.txt=same:one.txt'

# ---- several tasks at once to one standard output ------------------------------------
# Each task's page is larger than what a task may hold while it waits for its
# turn: when standard output fails, the tasks that wait must end, not hang.
ten_rounds() { # command: run ten times; its exit status and standard error,
  # and those of any round that differs from the first
  local r rc first
  for r in $(seq 10); do
    eval "timeout 120 $1" 2>"$work/round.err"
    rc=$?
    if [ "$r" -eq 1 ]; then
      first=$rc
      cp "$work/round.err" "$work/first.err"
      cat "$work/round.err" >&2
    elif [ "$rc" -ne "$first" ] || ! cmp -s "$work/round.err" "$work/first.err"; then
      echo "round $r: exit status $rc" >&2
      cat "$work/round.err" >&2
    fi
  done
  return "$first"
}
for mode in --page --format; do
  row - "$mode -j 3 of five tasks, standard output closed: write error, every task ends" 1 \
    'cp ../../big.tsk .' "ten_rounds '\$C $mode -j 3 big.tsk big.tsk big.tsk big.tsk big.tsk >&-'" \
    "err:$W Bad file descriptor"
  row - "$mode -j 3 of five tasks to a full device: write error, every task ends" 1 \
    'needs device; mknod full c 1 7; cp ../../big.tsk .' \
    "ten_rounds '\$C $mode -j 3 big.tsk big.tsk big.tsk big.tsk big.tsk >full'" \
    "err:$W No space left on device"
done

# ---- values after "=", names given twice, the files beside the program -------------
# An empty value after "=" is refused; the parser would take the next argument
# for it (a task overwritten, a task read as the keyword list, a file named "=").
for spelling in --setup= --keywords= --name= --output= --jobs= -o= -j= -qo= -iqj=; do
  case $spelling in
    *o=) opt_name=--output ;;
    *j=) opt_name=--jobs ;;
    *) opt_name=${spelling%=} ;;
  esac
  row - "$spelling before two tasks: the value is empty, nothing written" 2 'cp a.tsk b.tsk' \
    "\$bin --format $spelling a.tsk b.tsk" "err:quillon-convert: $opt_name: the value is empty" \
    "err:$RUN"
done
row - "-o=PATH and -qj=N read as --output=PATH and --jobs=N" 0 '' '$C -qj=1 -o=x.HTML a.tsk' \
  x.HTML=page:a.tsk
row - "after --, -o= is the name of a task" 0 'cp a.tsk ./-o=' '$C --format -- -o=' \
  '@out=bytes:MOVE X = 1 \r\n'
# -j takes plain decimal digits only.
for value in 0x10 1e3 12abc +5 ' 5'; do
  row - "-j '$value': not a number" 2 '' "\$C -j '$value' a.tsk" \
    "err:quillon-convert: --jobs: $value is not a number" "err:$RUN"
done
row - "-j '': the value is empty" 2 '' "\$C -j '' a.tsk" \
  'err:quillon-convert: --jobs: the value is empty' "err:$RUN"
for value in 0 1025 99999999999999999999; do
  row - "-j $value: not in range" 2 '' "\$C -j $value a.tsk" \
    "err:quillon-convert: --jobs: Value $value not in range 1 to 1024" "err:$RUN"
done
row - "-j 0010 is ten threads: converted" 0 '' '$C -q -j 0010 a.tsk' a.HTML=page:a.tsk

# Standard input read twice would be empty the second time.
row - "standard input named twice: usage error" 2 '' '$C --format - a.tsk - <a.tsk' \
  'err:quillon-convert: - (standard input) is named more than once' "err:$RUN"
# One task named twice is converted once, where it is named first.
row - "a folder and a task in it, by three spellings: converted once" 0 'mkdir t; mv a.tsk t/' \
  '$C t t/a.tsk ./t/./a.tsk' '@out=bytes:t/a.HTML\n' t/a.HTML=page:a.tsk
row - "--format of one task named three times: printed once" 0 'mkdir sub' \
  '$C --format a.tsk sub/../a.tsk "$PWD/a.tsk"' '@out=bytes:MOVE X = 1 \r\n'
row - "-i on one task named twice, two at a time: rewritten once" 0 'cp a.tsk b.tsk' \
  '$C --format -i -j 2 a.tsk b.tsk ./a.tsk' 'a.tsk=bytes:MOVE X = 1 \r\n' \
  'b.tsk=bytes:MOVE X = 1 \r\n' 'err:quillon-convert: 2 tasks, 2 rewritten, 0 failed'
row - "a missing task named twice: one message" 1 '' '$C -q gone.tsk ./gone.tsk' \
  'err:quillon-convert: Cannot open file gone.tsk: No such file or directory.'
row - "a hard link and a symbolic link are names of their own: a page each" 0 \
  'ln a.tsk h.tsk; ln -s a.tsk l.tsk' '$C -q a.tsk h.tsk l.tsk' \
  a.HTML=page:a.tsk h.HTML=page:h.tsk l.HTML=page:l.tsk

# KEYWORDS.TXT and DefaultSetup.THS beside the program (a copy of it in the
# row's folder): nothing there is no error, anything else that is not a file
# to read says what is wrong, and a FIFO is never opened. The timeout only
# ends a run that waits on a FIFO.
beside='mkdir p; cp "$bin" p/'
row - "KEYWORDS.TXT missing beside the program: said, the page made without keywords" 0 \
  "$beside" 'p/quillon-convert --setup S.THS --page a.tsk' \
  'err:quillon-convert: File not found: The File KEYWORDS.TXT could not be found.' \
  '@out=grep:^MOVE X=1'
for data in KEYWORDS.TXT DefaultSetup.THS; do
  case $data in
    KEYWORDS.TXT) P='timeout 20 p/quillon-convert --setup S.THS --page a.tsk' ;;
    *) P='timeout 20 p/quillon-convert --keywords K.TXT --page a.tsk' ;;
  esac
  row - "$data a loop of links: the reason, exit 2" 2 "$beside; ln -s $data p/$data" "$P" \
    "err~^quillon-convert: Cannot open file /.*/p/${data/./\\.}: Too many levels of symbolic links\.$"
  row - "$data through a link into a folder that may not be searched: the reason, exit 2" 2 \
    "needs other-user; $beside; chmod 777 . p; mkdir -m 700 closed; ln -s ../closed/x p/$data" \
    "\$as_nobody $P" \
    "err~^quillon-convert: Cannot open file /.*/p/${data/./\\.}: Permission denied\.$"
  for kind in fifo folder device; do
    case $kind in
      fifo) make="mkfifo p/$data" ;;
      folder) make="mkdir p/$data" ;;
      device) make="needs device; mknod p/$data c 1 3" ;;
    esac
    row - "$data a $kind: not a regular file, not opened, exit 2" 2 "$beside; $make" "$P" \
      "err~^quillon-convert: /.*/p/${data/./\\.} is not a regular file\.$"
  done
done
row - "DefaultSetup.THS a loop, with --no-setup: not looked at" 0 \
  "$beside; ln -s DefaultSetup.THS p/DefaultSetup.THS" \
  'p/quillon-convert --no-setup --keywords K.TXT --convert a.tsk' '@out=grep:^<B>MOVE</B> X=1'

exit $fail

#!/usr/bin/env bash
# quillon-convert.exe writes the same bytes as the Linux build: in every mode,
# on the examples and on a generated 100 000-line task, with the delivered
# setup and with one that turns on the remark column and the page's extras;
# from a file and from standard input, on one thread and on several.
# QUILLON_LINUX_BIN is the folder of the Linux quillon-convert.
source "$(dirname "$0")/common.bash"
linux="$QUILLON_LINUX_BIN/quillon-convert"

cp "$QUILLON_SOURCE/resources/KEYWORDS.TXT" "$QUILLON_SOURCE/resources/DefaultSetup.THS" .
crlf 'Edit3=Corvanth' 'Edit4=Brellik' 'Edit5=20' 'Edit2=STDBRSSPB0x' 'Edit1=back.gif' \
     'Edit7=Header' 'Edit8=Footer' 'Edit6=../index.html' 'Edit9=#FFFFCC' >S.THS
mkdir tasks
cp "$QUILLON_SOURCE"/examples/*.[Tt][Ss][Kk] tasks/
# 100 000 lines from the examples' lines, in turn.
cat tasks/* >all.lines
lines=$(wc -l <all.lines)
for _ in $(seq $((100000 / lines + 1))); do cat all.lines; done | head -n 100000 >tasks/long.tsk

compared=0
differ=0
# Runs both programs with the same arguments (the output named OUT) and
# compares what they wrote there.
same() { # description, then the arguments with OUT
  local what=$1
  shift
  local args=("$@") win=() lin=() a
  for a in "${args[@]}"; do win+=("${a//OUT/win.out}"); lin+=("${a//OUT/linux.out}"); done
  rm -f win.out linux.out
  local wrc=0 lrc=0
  run_exe "${win[@]}" >win.stdout 2>win.err || wrc=$?
  "$linux" "${lin[@]}" >linux.stdout 2>linux.err || lrc=$?
  [ -e win.out ] || mv win.stdout win.out
  [ -e linux.out ] || mv linux.stdout linux.out
  compared=$((compared + 1))
  if [ $wrc -ne $lrc ] || ! cmp -s win.out linux.out || [ ! -s linux.out ]; then
    echo "FAIL $what: exit $wrc (Windows) and $lrc (Linux), $(stat -c %s win.out) and $(stat -c %s linux.out) bytes"
    cmp win.out linux.out | head -1
    differ=1
  fi
}

for setup in DefaultSetup.THS S.THS; do
  opts=(--setup "$setup" --keywords KEYWORDS.TXT)
  same "--print-setup with $setup" "${opts[@]}" --print-setup
  for task in tasks/*; do
    for mode in --auto --format --convert --page; do
      same "$mode $task, $setup" "${opts[@]}" -q $mode -o OUT "$task"
    done
  done
  for mode in --auto --format --convert --page; do
    same "$mode of the long task on 2 threads, $setup" "${opts[@]}" -q -j 2 $mode -o OUT tasks/long.tsk
  done
done
# Standard input to standard output, the long task.
for mode in --format --convert --page; do
  rm -f win.out linux.out
  wrc=0 lrc=0
  run_exe --setup S.THS --keywords KEYWORDS.TXT $mode - <tasks/long.tsk >win.out || wrc=$?
  "$linux" --setup S.THS --keywords KEYWORDS.TXT $mode - <tasks/long.tsk >linux.out || lrc=$?
  compared=$((compared + 1))
  if [ $wrc -ne 0 ] || [ $lrc -ne 0 ] || ! cmp -s win.out linux.out; then
    echo "FAIL $mode from standard input: exit $wrc and $lrc"
    differ=1
  fi
done
# A site of the tasks, a subfolder too: the same files with the same bytes,
# the manifest's included, and a second run that finds it up to date.
cp -r tasks site.tasks
mkdir site.tasks/sub
cp tasks/demo.tsk site.tasks/sub/Inner.TSK
for side in win linux; do
  rm -rf "site.$side"
  if [ $side = win ]; then run=run_exe; else run=$linux; fi
  "$run" --setup S.THS --keywords KEYWORDS.TXT -q --site site.tasks -o "site.$side" >/dev/null 2>&1
  "$run" --setup S.THS --keywords KEYWORDS.TXT --site site.tasks -o "site.$side" 2>"site.$side.err" >/dev/null
done
compared=$((compared + 1))
if ! diff -r site.win site.linux >/dev/null || [ ! -s site.linux/sub/Inner.html ] ||
  ! tr -d '\r' <site.win.err | grep -qx 'quillon-convert: site up to date: 5 pages'; then
  echo "FAIL --site: the sites differ, or the second run was not up to date"
  diff -rq site.win site.linux | head -5
  cat site.win.err
  differ=1
fi
check "the same bytes as the Linux build in $compared runs (every mode, $(ls tasks | wc -l) tasks, two setups)" \
  test $differ -eq 0
check "the long task has 100 000 lines and makes a page of more than 1 MB" \
  bash -c "test \$(wc -l <tasks/long.tsk) -eq 100000 && test \$(stat -c %s linux.out) -gt 1000000"
exit $fail

#!/usr/bin/env bash
# The pre-commit hooks (.pre-commit-hooks.yaml), run offline by Debian's
# pre-commit against a repository of tasks, and the GitHub Action's command
# (action.yml) run as the runner would run it.
set -u
source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Nothing of the machine's own: git and pre-commit see only this folder.
export HOME=$work/home PRE_COMMIT_HOME=$work/pre-commit GIT_CONFIG_NOSYSTEM=1
export PATH=$QUILLON_BIN:$PATH
mkdir "$HOME"
git config --global user.name test
git config --global user.email test@example.invalid
git config --global init.defaultBranch main

# The hooks' own repository, as a project would name it in its config.
mkdir hooks
cp "$QUILLON_SOURCE/.pre-commit-hooks.yaml" hooks/
git -C hooks init -q && git -C hooks add . && git -C hooks commit -qm hooks

# A project: a task to format (CR LF), one formatted already, one whose name
# ends in lower case, and a text file that is no task.
mkdir project
cd project || exit 1
git init -q
crlf 'IF A<B THEN X=2 '"'"'done' '	Y=3' >bad.TSK
crlf 'MOVE(1,2)' >lower.tsk
quillon-convert --format bad.TSK >good.TSK
quillon-convert --format bad.TSK >bad.want
quillon-convert --format lower.tsk >lower.want
crlf 'X=1' >notes.txt
cp notes.txt notes.before
cp good.TSK good.before
git add bad.TSK lower.tsk good.TSK notes.txt
files=(--files bad.TSK lower.tsk good.TSK notes.txt)
snapshot() { cat bad.TSK lower.tsk good.TSK notes.txt | md5sum; }

before=$(snapshot)
pre-commit try-repo ../hooks quillon-check "${files[@]}" >check.out 2>&1
check "quillon-check fails on a task that is not formatted" $(($? == 1 ? 0 : 1))
grep -q '^--- a/bad.TSK' check.out && grep -q '^+IF A < B THEN X = 2' check.out
check "quillon-check shows the diff" $?
[ "$(snapshot)" = "$before" ]
check "quillon-check changes nothing" $?

pre-commit try-repo ../hooks quillon-format "${files[@]}" >format.out 2>&1
check "quillon-format fails when it changed a task" $(($? == 1 ? 0 : 1))
cmp -s bad.TSK bad.want && cmp -s lower.tsk lower.want
check "quillon-format formats the tasks, .TSK in any letter case" $?
cmp -s good.TSK good.before && cmp -s notes.txt notes.before
check "quillon-format leaves a formatted task and a file that is no task alone" $?

pre-commit try-repo ../hooks quillon-format "${files[@]}" >format2.out 2>&1
check "quillon-format passes once the tasks are formatted" $?
pre-commit try-repo ../hooks quillon-check "${files[@]}" >check2.out 2>&1
check "quillon-check passes once the tasks are formatted" $?
cd "$work" || exit 1

# The action's step, read from action.yml, with its inputs as the runner
# passes them: a path with blanks, a comma and a leading "-".
python3 - "$QUILLON_SOURCE/action.yml" >step.sh <<'PY'
import sys, yaml
step = yaml.safe_load(open(sys.argv[1]))["runs"]["steps"][0]
assert step["shell"] == "bash"
assert set(step["env"]) == {"QUILLON_CONVERTER", "QUILLON_PATH"}
print(step["run"])
PY
check "action.yml has one bash step whose inputs come through the environment" $?
mkdir -- '-my tasks, all'
crlf 'X=1' >'-my tasks, all/a b.TSK'
QUILLON_CONVERTER=quillon-convert QUILLON_PATH='-my tasks, all' bash step.sh >action.out 2>action.err
check "the action fails on a task that is not formatted" $(($? == 1 ? 0 : 1))
grep -qx '::error file=-my tasks%2C all/a b.TSK,line=1,endLine=1,title=Not formatted::.*' action.out
check "the action marks the line, the name escaped as GitHub reads it" $?
grep -q '^+X = 1' action.out
check "the action prints the diff in the log" $?
quillon-convert --format -i -- '-my tasks, all/a b.TSK' &&
  QUILLON_CONVERTER=quillon-convert QUILLON_PATH='-my tasks, all' bash step.sh >action2.out 2>&1
check "the action passes once the task is formatted" $?
[ ! -s action2.out ]
check "and prints nothing" $?

exit $fail

#!/usr/bin/env bash
# The converter's command line: help, version, usage errors.
set -u
source "$(dirname "$0")/common.bash"

help=$("$convert" --help); rc=$?
check "--help exits 0" $rc
for word in --auto --format --convert --page --print-setup --setup --no-setup --keywords \
            --output --in-place --check --jobs --sync --quiet --version; do
  grep -q -- "$word" <<<"$help"; check "--help names $word" $?
done

"$convert" --version | grep -q '^quillon-convert [0-9]'; check "--version prints the version" $?

"$convert" --format --page x.tsk >/dev/null 2>&1; [ $? -eq 2 ]; check "two modes: exit 2" $?
"$convert" --format >/dev/null 2>&1; [ $? -eq 2 ]; check "no task: exit 2" $?
"$convert" --bogus x.tsk >/dev/null 2>&1; [ $? -eq 2 ]; check "unknown option: exit 2" $?
"$convert" --setup a.THS --no-setup --print-setup >/dev/null 2>&1; [ $? -eq 2 ]; check "--setup with --no-setup: exit 2" $?
"$convert" --page -i x.tsk >/dev/null 2>&1; [ $? -eq 2 ]; check "-i without --format: exit 2" $?
exit $fail

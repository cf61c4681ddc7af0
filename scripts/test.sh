#!/usr/bin/env bash
# Installs what is missing, checks the C++ formatting (scripts/check-format.sh),
# builds, and runs every test: the suite (window tests headless), the same
# suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# a bounded run of every fuzz target, the converter for Windows under Wine
# (scripts/windows.sh) and the check on fresh Debian 12 roots
# (scripts/fresh-check.sh).
#
# The fresh-machine check runs the plain suite and the Windows stage itself,
# on the committed HEAD in a brand-new root with no locale set; when it runs,
# this machine leaves those two out and runs the others.
#
# QUILLON_QUICK=1 runs the plain suite only, here.
# QUILLON_WINDOWS=0 skips the Windows stage (here or in the fresh-machine check).
# QUILLON_FRESH=0 skips the fresh-machine check; the plain suite and the
# Windows stage then run here (on the working tree, committed or not).
set -euo pipefail
cd "$(dirname "$0")/.."
# The suites run with none of the caller's locale, as on a fresh machine; the
# scripts that drive Wine, Chromium and man set the locale those need.
unset LANG LANGUAGE $(compgen -e | grep '^LC_' || true)
source scripts/deps.sh
export QT_QPA_PLATFORM=offscreen

quick=${QUILLON_QUICK:-0}
fresh=${QUILLON_FRESH:-1}
windows=${QUILLON_WINDOWS:-1}
[ "$quick" != 1 ] || fresh=0

started=$SECONDS
stage_names=()
stage_secs=()
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  stage_names+=("$name")
  stage_secs+=($((SECONDS - start)))
  echo "-- $name: $((SECONDS - start)) s"
}
# Each stage's budget in seconds, from a clean clone on a new machine with
# two idle cores (the README's table gives them with the times they were set
# from). A stage past its budget is marked in the table: look at it before
# the gate's 30 minutes are gone.
declare -A budget=(
  ["packages"]=240
  ["formatting"]=45
  ["build and test"]=480
  ["the suite under ASan, UBSan and LSan"]=480
  ["bounded fuzz runs"]=330
  ["the converter for Windows, under Wine"]=240
  ["fresh-machine check (with the suite and Windows)"]=1000
)
total_budget=1800
summary() {
  echo
  echo "test command: every stage passed"
  local i over=() name secs mark
  printf '  %-50s %6s   %s\n' stage seconds budget
  for i in "${!stage_names[@]}"; do
    name=${stage_names[$i]} secs=${stage_secs[$i]} mark=""
    if [ -n "${budget[$name]:-}" ] && [ "$secs" -gt "${budget[$name]}" ]; then
      mark="  OVER BUDGET"
      over+=("$name")
    fi
    printf '  %-50s %6s   %6s%s\n' "$name" "$secs" "${budget[$name]:--}" "$mark"
  done
  secs=$((SECONDS - started)) mark=""
  if [ "$quick" != 1 ] && [ "$secs" -gt "$total_budget" ]; then
    mark="  OVER BUDGET"
    over+=(total)
  fi
  printf '  %-50s %6s   %6s%s\n' total "$secs" "$total_budget" "$mark"
  if [ ${#over[@]} -gt 0 ]; then
    echo "test command: past the budget: ${over[*]} (the README's \"The gate's budget\")"
  fi
}

plain_suite() {
  quillon_configure_and_build build -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON
  (cd build && ctest --output-on-failure -j 2)
}

sanitized_suite() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  # clang builds the sanitized suite in about a third of GCC's time, and
  # checks the code with clang's warnings as errors, GCC's being the plain
  # suite's.
  CC=clang CXX=clang++ quillon_configure_and_build build-asan -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON \
    -DQUILLON_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
  (cd build-asan && ctest --output-on-failure -j 2)
}

fuzz_runs() {
  # Only the fuzz targets are built: the converter and the tests are the
  # other stages' work.
  quillon_compiler_cache
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${QUILLON_LAUNCHER[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON -DQUILLON_DESKTOP=OFF -DQUILLON_FUZZ=ON \
    -DQUILLON_SANITIZE=address,undefined -DQUILLON_FUZZ_SECONDS="${QUILLON_FUZZ_SECONDS:-60}"
  cmake --build build-fuzz -j "$(nproc)" --target quillon_fuzz_targets
  (cd build-fuzz && ctest --output-on-failure -j 2 -L fuzz)
}

windows_stage() {
  [ -x build/bin/quillon-convert ] || quillon_configure_and_build build -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON
  QUILLON_LINUX_BIN=$PWD/build/bin bash scripts/windows.sh
}

install_packages() {
  local more=(clang-format strace e2fsprogs)
  # clang and its sanitizer runtime for the sanitized suite and the fuzz runs.
  [ "$quick" = 1 ] || more+=(clang libclang-rt-14-dev)
  quillon_install_packages "${QUILLON_PACKAGES[@]}" "${more[@]}"
  quillon_install_node
}

stage "packages" install_packages
stage "formatting" bash scripts/check-format.sh

if [ "$fresh" = 0 ]; then
  stage "build and test" plain_suite
fi
if [ "$quick" = 1 ]; then
  summary
  exit 0
fi

stage "the suite under ASan, UBSan and LSan" sanitized_suite
stage "bounded fuzz runs" fuzz_runs

if [ "$fresh" = 0 ] && [ "$windows" != 0 ]; then
  stage "the converter for Windows, under Wine" windows_stage
fi

if [ "$fresh" != 0 ]; then
  fresh_args=()
  [ "$windows" != 0 ] || fresh_args+=(--no-windows)
  stage "fresh-machine check (with the suite and Windows)" bash scripts/fresh-check.sh "${fresh_args[@]}"
fi
summary

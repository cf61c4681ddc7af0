#!/usr/bin/env bash
# Installs what is missing, checks the C++ formatting (scripts/check-format.sh),
# builds, and runs every test: the suite (window tests
# headless), the same suite under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, and a bounded run of every fuzz target.
#
# QUILLON_QUICK=1 runs the plain suite only.
# QUILLON_WINDOWS=0 skips the Windows stage (scripts/windows.sh: the converter
# cross-built with MinGW-w64 and tested under Wine).
# QUILLON_FRESH=0 skips the last stage, the check on fresh Debian 12 roots (scripts/fresh-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quillon_install_packages "${QUILLON_PACKAGES[@]}" clang libclang-rt-14-dev clang-format strace e2fsprogs
export QT_QPA_PLATFORM=offscreen

echo "== formatting"
bash scripts/check-format.sh

echo "== build and test"
quillon_configure_and_build build -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON
(cd build && ctest --output-on-failure -j 2)

if [ "${QUILLON_QUICK:-0}" = 1 ]; then
  exit 0
fi

echo "== the suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
quillon_configure_and_build build-asan -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON -DQUILLON_SANITIZE=address,undefined
(cd build-asan && ctest --output-on-failure -j 2)

echo "== bounded fuzz runs"
CC=clang CXX=clang++ quillon_configure_and_build build-fuzz -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON \
  -DQUILLON_DESKTOP=OFF -DQUILLON_FUZZ=ON -DQUILLON_SANITIZE=address,undefined \
  -DQUILLON_FUZZ_SECONDS="${QUILLON_FUZZ_SECONDS:-60}"
(cd build-fuzz && ctest --output-on-failure -j 2 -L fuzz)

if [ "${QUILLON_WINDOWS:-1}" != 0 ]; then
  echo "== the converter for Windows, under Wine"
  QUILLON_LINUX_BIN=$PWD/build/bin bash scripts/windows.sh
fi

if [ "${QUILLON_FRESH:-1}" != 0 ]; then
  echo "== fresh-machine check"
  bash scripts/fresh-check.sh
fi

#!/usr/bin/env bash
# The converter for Windows: cross-builds quillon-convert.exe (statically
# linked, one file) and the core tests with MinGW-w64, runs both under Wine,
# compares the .exe's bytes with the Linux build's, and packs
# quillon-convert-<version>-windows-x64.zip. Runs as root on Debian 12 from a
# clean clone; installs what is missing.
#
# Everything is kept in build-windows/ (QUILLON_WINDOWS_BUILD names another
# folder): the GoogleTest and CLI11 the cross build uses (deps/), the Wine
# prefix (wine/), the Linux converter the bytes are compared with (linux/;
# QUILLON_LINUX_BIN names a folder holding a built one instead) and the zip.
set -euo pipefail
cd "$(dirname "$0")/.."
# Wine maps file names through the locale: without a UTF-8 one it cannot make
# a file whose name holds "â" or "€". The stage runs in C.UTF-8, which every
# Debian has, whatever locale (or none) the caller has.
unset LANG LANGUAGE $(compgen -e | grep '^LC_' || true)
export LC_ALL=C.UTF-8
source=$PWD
started=$SECONDS
source scripts/deps.sh
quillon_install_packages g++ cmake ninja-build ccache g++-mingw-w64-x86-64-posix wine64 \
  googletest libgtest-dev libcli11-dev libxxhash-dev zip unzip icoutils

build=${QUILLON_WINDOWS_BUILD:-$source/build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
toolchain=$source/cmake/mingw-w64.cmake
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

echo "== GoogleTest, CLI11 and xxHash for the cross build"
quillon_compiler_cache
if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QUILLON_LAUNCHER[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$deps" >"$build/googletest.log"
  cmake --build "$build/googletest" -j 2 >>"$build/googletest.log"
  cmake --install "$build/googletest" >>"$build/googletest.log"
fi
# CLI11 is headers only; a copy beside GoogleTest, so the cross build takes no
# other header from the build machine's /usr/include.
if [ ! -f "$deps/share/cmake/CLI11/CLI11Config.cmake" ]; then
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/CLI "$deps/include/"
  cp -r /usr/share/cmake/CLI11 "$deps/share/cmake/"
fi

# xxHash likewise: one header, used inline.
if [ ! -f "$deps/include/xxhash.h" ]; then
  mkdir -p "$deps/include"
  cp /usr/include/xxhash.h "$deps/include/"
fi

echo "== cross build: quillon-convert.exe and core_tests.exe"
cmake -S . -B "$build/cross" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QUILLON_LAUNCHER[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLON_DEPS="$deps" \
  -DQUILLON_DESKTOP=OFF -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON >"$build/cross.log"
cmake --build "$build/cross" -j 2 --target quillon-convert core_tests
exe=$build/cross/bin/quillon-convert.exe
tests_exe=$build/cross/tests/core_tests.exe

echo "== the Linux converter, for the same bytes"
linux_bin=${QUILLON_LINUX_BIN:-}
if [ -z "$linux_bin" ]; then
  cmake -S . -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${QUILLON_LAUNCHER[@]}" \
    -DQUILLON_DESKTOP=OFF -DQUILLON_TESTS=OFF -DQUILLON_WERROR=ON >"$build/linux.log"
  cmake --build "$build/linux" -j 2 --target quillon-convert
  linux_bin=$build/linux/bin
fi

echo "== Wine"
# A prefix of its own, no display, no messages; one wineserver kept for the
# whole run, so each start of the program costs a fraction of a second.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
export QUILLON_WINE=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$QUILLON_WINE" wineboot --init >"$build/wineboot.log" 2>&1

fail=0
echo "== core tests under Wine"
# The fixtures are named by their Linux path, which Wine reads on drive Z:.
# Every skipped test with its reason, every failure, and the summary.
(cd "$build/cross/tests" && "$QUILLON_WINE" "$tests_exe" >"$build/core_tests.log" 2>&1) || fail=1
tr -d '\r' <"$build/core_tests.log" | grep -E -B3 '^\[  (SKIPPED|FAILED) ' | grep -v '^\[ RUN' || true
tr -d '\r' <"$build/core_tests.log" | sed -n '/^\[==========\] .* ran\./,$p'

echo "== end to end under Wine"
for script in tests/windows-cli/*.sh; do
  echo "-- $(basename "$script")"
  QUILLON_EXE=$exe QUILLON_LINUX_BIN=$linux_bin QUILLON_SOURCE=$source bash "$script" || fail=1
done

echo "== the zip"
zip_name=quillon-convert-$version-windows-x64
rm -rf "$build/$zip_name" "$build/$zip_name.zip"
mkdir "$build/$zip_name"
cp "$exe" resources/KEYWORDS.TXT resources/DefaultSetup.THS resources/XREF.TXT resources/windows/README.txt "$build/$zip_name/"
# README.txt with CR LF, for Notepad of any age.
sed -i 's/\r*$/\r/' "$build/$zip_name/README.txt"
(cd "$build" && zip -q -X -r "$zip_name.zip" "$zip_name")
unzip -l "$build/$zip_name.zip"

version_line=$("$QUILLON_WINE" "$exe" --version 2>&1 | tr -d '\r')
stop_wine
trap - EXIT
echo "== Windows stage: $((SECONDS - started)) s"
echo "quillon-convert.exe: $(stat -c %s "$exe") bytes"
echo "--version: $version_line"
echo "zip: $build/$zip_name.zip"
if [ $fail -ne 0 ]; then
  echo "FAILED: the Windows build does not pass its tests"
  exit 1
fi

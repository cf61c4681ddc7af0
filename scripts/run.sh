#!/usr/bin/env bash
# Installs what is missing, builds, and runs the desktop program on the bundled
# example. Without a display it converts the example with quillon-convert instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quillon_install_packages "${QUILLON_PACKAGES[@]}"
# What a user or a packager builds: Release, no tests. scripts/package.sh
# builds the same, and takes from the compiler cache every object whose
# command does not name the build folder (all but the desktop's).
quillon_configure_and_build build -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF

example=examples/demo.tsk
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/quillon "$example"
fi
echo "No display available: converting $example with quillon-convert instead."
build/bin/quillon-convert "$example"

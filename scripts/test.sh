#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests headless).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quillon_install_packages "${QUILLON_PACKAGES[@]}"
quillon_configure_and_build build -DQUILLON_TESTS=ON

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j 2

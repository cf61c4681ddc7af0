# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run.sh, test.sh, package.sh and windows.sh.
QUILLON_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcli11-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core desktop-file-utils shared-mime-info chromium
  python3 man-db procps attr tidy patch git pre-commit python3-yaml
  xvfb openbox
  libkf5syntaxhighlighting-tools vim
)

quillon_install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # The package lists are fetched again when an hour old, or when the
    # install fails with the lists there were.
    local fresh_lists
    fresh_lists=$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -60 2>/dev/null | head -n 1)
    [ -n "$fresh_lists" ] || $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
      { [ -n "$fresh_lists" ] && $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
  fi
}

# Node and npm for the tests that read the editors' syntax files with the
# TextMate engine (tests/editors). Debian's packages only when there is no npm
# at all: a Node from elsewhere (NodeSource's bundles its own npm) conflicts
# with Debian's npm package.
quillon_install_node() {
  command -v npm >/dev/null 2>&1 || quillon_install_packages nodejs npm
}

# The compiler cache every build of the scripts goes through (Debian's
# ccache), in a folder of its own: ~/.cache/quillon/ccache unless CCACHE_DIR
# names another. ccache hashes the compiler, every flag and every header a
# source reads, so a hit is the object the compiler would make. No base
# folder is set: ccache would hand the compiler relative paths, and
# __FILE__ would change with them. QUILLON_CCACHE=0 builds without it.
# Sets QUILLON_LAUNCHER to the configure arguments that put it in front of
# the compilers, or take it away.
quillon_compiler_cache() {
  QUILLON_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
  [ "${QUILLON_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null 2>&1 || return 0
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/quillon/ccache}
  # The headers a source read are taken from the compiler's own list of them
  # (-MD), so a miss costs no extra run of the preprocessor.
  export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
  mkdir -p "$CCACHE_DIR"
  QUILLON_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
}

# Optimised, with line tables only for the debug information: a backtrace
# still names files and lines, and the build takes about a third less time
# than with full debug information. Later -D arguments override these.
quillon_configure_and_build() {
  local dir="$1"; shift
  quillon_compiler_cache
  # A configure that fails stops here: called after ||, a function runs
  # without set -e, and the build would go on with the folder as it was.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${QUILLON_LAUNCHER[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@" &&
    cmake --build "$dir" -j "$(nproc)"
}

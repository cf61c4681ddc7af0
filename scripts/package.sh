#!/usr/bin/env bash
# Builds the Debian package quillon_<version>_amd64.deb in build-deb/ and
# checks it: lintian (no errors; its warnings are shown), appstreamcli on the
# AppStream metadata, desktop-file-validate on the menu entry, man on the
# manual pages. Installs what it needs with apt-get when missing; runs from
# anywhere, as root.
#
# The build's and the checks' output goes to standard error; standard output
# gets one line, the path of the .deb, printed last and only when every check
# passed. QUILLON_JOBS sets the build's parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
exec 3>&1 1>&2

source scripts/deps.sh
quillon_install_packages "${QUILLON_PACKAGES[@]}" \
  dpkg-dev file binutils gzip lintian appstream desktop-file-utils man-db

build=$root/build-deb
quillon_compiler_cache
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${QUILLON_LAUNCHER[@]}" -DQUILLON_TESTS=OFF
cmake --build "$build" -j "${QUILLON_JOBS:-$(nproc)}"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || { echo "package: no version in $build/CPackConfig.cmake"; exit 1; }
deb=$build/quillon_${version}_amd64.deb
rm -f "$build"/quillon_*.deb
(cd "$build" && cpack -G DEB)
[ -f "$deb" ] || { echo "package: cpack made no $deb"; exit 1; }

failed=0
fail() { echo "package: FAILED: $*"; failed=1; }

echo
echo "== dpkg-deb --info"
dpkg-deb --info "$deb"

# lintian: errors fail the package; warnings and notes are shown.
echo
echo "== lintian"
lintian_out=$(mktemp)
extract=$(mktemp -d)
trap 'rm -rf "$lintian_out" "$extract"' EXIT
lintian_rc=0
lintian --fail-on error --display-info --pedantic --tag-display-limit 0 "$deb" >"$lintian_out" 2>&1 ||
  lintian_rc=$?
cat "$lintian_out"
if [ "$lintian_rc" != 0 ] || grep -q '^E: ' "$lintian_out"; then
  fail "lintian reports errors (exit status $lintian_rc)"
fi
if ! grep -q '^[EWIP]: ' "$lintian_out"; then
  echo "lintian: no tags"
fi

# The files as installed.
dpkg-deb -x "$deb" "$extract"
share=$extract/usr/share

echo
echo "== syntax files where the editors look"
for f in org.kde.syntax-highlighting/syntax/quillon.xml vim/vimfiles/syntax/quillon.vim \
         vim/vimfiles/ftdetect/quillon.vim quillon/quillon.tmLanguage.json; do
  if [ -s "$share/$f" ]; then
    echo "/usr/share/$f: ok"
  else
    fail "no /usr/share/$f in the package"
  fi
done

echo
echo "== appstreamcli validate"
for metainfo in "$share"/metainfo/*.metainfo.xml; do
  [ -f "$metainfo" ] || { fail "no AppStream metadata in the package"; break; }
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate ${metainfo#"$extract"}"
done

echo
echo "== desktop-file-validate"
for desktop in "$share"/applications/*.desktop; do
  [ -f "$desktop" ] || { fail "no desktop entry in the package"; break; }
  if desktop-file-validate "$desktop"; then
    echo "${desktop#"$extract"}: ok"
  else
    fail "desktop-file-validate ${desktop#"$extract"}"
  fi
done

echo
echo "== man --warnings"
for page in "$share"/man/man1/*.1.gz; do
  [ -f "$page" ] || { fail "no manual page in the package"; break; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "man cannot show ${page#"$extract"}"
  if [ -n "$warnings" ]; then
    echo "$warnings"
    fail "man warns about ${page#"$extract"}"
  else
    echo "${page#"$extract"}: ok"
  fi
done

# Every program in bin has its manual page.
for program in "$extract"/usr/bin/*; do
  [ -f "$share/man/man1/$(basename "$program").1.gz" ] || fail "no manual page for $(basename "$program")"
done

if [ "$failed" != 0 ]; then
  echo "package: $deb made, but a check failed"
  exit 1
fi
echo
echo "package: all checks passed"
echo "$deb" >&3

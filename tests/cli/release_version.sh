#!/usr/bin/env bash
# The files that name the release name the program's own version: the
# package's changelog, the AppStream metadata's latest release and the
# manual pages' headers.
set -u
source "$(dirname "$0")/common.bash"
version=$("$convert" --version | sed -n 's/^quillon-convert \([0-9][0-9.]*\)$/\1/p')
[ -n "$version" ]
check "quillon-convert --version names a version ($version)" $?

# file ; sed script that prints the version it names first
cases=(
  "resources/debian/changelog                         ; 1s/^quillon (\([^)]*\)).*/\1/p"
  "resources/desktop/example.quillon.Quillon.metainfo.xml ; s/.*<release version=\"\([^\"]*\)\".*/\1/p"
  "resources/man/quillon-convert.1                    ; s/^\.TH .* \"Quillon \([^\"]*\)\".*/\1/p"
  "resources/man/quillon.1                            ; s/^\.TH .* \"Quillon \([^\"]*\)\".*/\1/p"
)
for row in "${cases[@]}"; do
  file=${row%%;*}; file=${file%"${file##*[! ]}"}
  script=${row#*; }
  named=$(sed -n "$script" "$QUILLON_SOURCE/$file" | head -n 1)
  [ "$named" = "$version" ]
  check "$file names version $version (it names '$named')" $?
done
exit $fail

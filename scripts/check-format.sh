#!/usr/bin/env bash
# Fails when a C++ file of the project is not as clang-format (Debian 12's,
# with the project's .clang-format) would write it, and names each such file.
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
unclean=()
while IFS= read -r -d '' file; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    unclean+=("$file")
  fi
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#unclean[@]} -gt 0 ]; then
  printf 'Not formatted as .clang-format asks (clang-format -i FILE):\n'
  printf '  %s\n' "${unclean[@]}"
  exit 1
fi
echo "every C++ file is formatted as .clang-format asks"

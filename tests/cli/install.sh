#!/usr/bin/env bash
# cmake --install into a fresh prefix, then use the installed program as
# another user, who cannot write to the program's folder.
set -euo pipefail
build="$QUILLON_BIN/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/quillon bin/quillon-convert lib/quillon/quillon lib/quillon/quillon-convert \
         lib/quillon/KEYWORDS.TXT lib/quillon/DefaultSetup.THS lib/quillon/QUILLON.HLP lib/quillon/XREF.TXT \
         share/applications/quillon.desktop share/mime/packages/quillon.xml \
         share/icons/hicolor/48x48/apps/quillon.png share/icons/hicolor/128x128/apps/quillon.png \
         share/man/man1/quillon.1.gz share/man/man1/quillon-convert.1.gz \
         share/bash-completion/completions/quillon-convert \
         share/metainfo/example.quillon.Quillon.metainfo.xml \
         share/org.kde.syntax-highlighting/syntax/quillon.xml share/quillon/quillon.tmLanguage.json \
         share/vim/vimfiles/syntax/quillon.vim share/vim/vimfiles/ftdetect/quillon.vim; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
# The links in bin lead to the folder with the data files.
[ "$(readlink -f "$prefix/bin/quillon")" = "$(readlink -f "$prefix/lib/quillon/quillon")" ] ||
  fail "bin/quillon does not lead to lib/quillon/quillon"
"$prefix/bin/quillon-convert" --version >/dev/null || fail "installed quillon-convert does not run"

# The editors find the syntax files where they were installed: Kate's
# engine through the data folders, Vim through its system-wide vimfiles,
# which the prefix stands in for.
if command -v kate-syntax-highlighter >/dev/null; then
  XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data" HOME="$work" \
    kate-syntax-highlighter --list 2>/dev/null | grep -qx 'Quillon Task' ||
    fail "kate-syntax-highlighter does not list the installed definition"
elif [ "${CI:-}" = true ]; then
  fail "kate-syntax-highlighter is missing"
fi
if command -v vim >/dev/null; then
  printf 'start:\r\nPRINT "x"\r\n' >"$work/a.tsk"
  HOME="$work" vim -es -N -u NONE -i NONE --cmd "set rtp^=$prefix/share/vim/vimfiles" \
    -c 'filetype on' -c 'syntax on' -c 'edit '"$work"'/a.tsk' \
    -c 'call writefile([&filetype, get(b:, "current_syntax", "")], "'"$work"'/vim.out")' -c 'qa!' </dev/null
  [ "$(cat "$work/vim.out" 2>/dev/null)" = $'quillon\nquillon' ] ||
    fail "vim does not take a .tsk file for a task with the installed files"
elif [ "${CI:-}" = true ]; then
  fail "vim is missing"
fi

desktop="$prefix/share/applications/quillon.desktop"
grep -qx 'Exec=quillon %f' "$desktop" || fail "Exec line"
grep -qx 'Icon=quillon' "$desktop" || fail "Icon line"
grep -q '^MimeType=.*text/x-quillon-task;' "$desktop" || fail "MimeType line"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate not installed, not run"
fi
if command -v update-mime-database >/dev/null; then
  # The install ran update-mime-database: *.tsk is ours, whatever its case.
  grep -q '^[0-9]*:text/x-quillon-task:\*\.tsk$' "$prefix/share/mime/globs2" ||
    fail "*.tsk glob missing or case-sensitive"
  grep -q 'text/x-quillon-task=quillon.desktop' "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
    echo "note: update-desktop-database not run"
fi

# Another user: only root can become one.
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "note: not root, the part as another user is not run"
  exit 0
fi
user=65534
home="$work/home"
mkdir -p "$home"
chown "$user:$user" "$home"
as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups env HOME="$home" XDG_CONFIG_HOME= "$@"; }
as_user test -x "$work" || fail "the user cannot reach the work folder $work (set TMPDIR elsewhere)"
as_user test ! -w "$prefix/lib/quillon" || fail "the program's folder is writable for the user"

# The program starts and stays up (no error at start-up) until stopped.
set +e
as_user env QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/quillon" >"$work/out" 2>&1
status=$?
set -e
[ "$status" = 124 ] || { cat "$work/out" >&2; fail "installed quillon ended with $status"; }

# A save of the default setup goes to the user's configuration folder, and
# is read back from there; the installed file stays as it was.
# The test program is copied beside the prefix: the build folder may lie
# where the user cannot go (a clone under /root, say).
before=$(md5sum < "$prefix/lib/quillon/DefaultSetup.THS")
install -m 755 "$build/tests/core_tests" "$work/core_tests"
as_user env QUILLON_INSTALLED_PROGRAM_FOLDER="$prefix/lib/quillon" \
  "$work/core_tests" --gtest_filter='DataFilesInstalled.*' --gtest_brief=1 ||
  fail "data files as another user"
[ -f "$home/.config/quillon/DefaultSetup.THS" ] || fail "no DefaultSetup.THS in ~/.config/quillon"
[ "$(stat -c %u "$home/.config/quillon/DefaultSetup.THS")" = "$user" ] || fail "owner of the saved file"
[ "$(md5sum < "$prefix/lib/quillon/DefaultSetup.THS")" = "$before" ] || fail "installed setup changed"
echo "install: ok"

# Shared by the Windows end-to-end scripts (sourced). The converter is started
# through Wine: QUILLON_EXE is quillon-convert.exe, QUILLON_WINE the Wine
# loader (empty: QUILLON_EXE is run as it is, e.g. the Linux build, to try the
# scripts themselves). Each script works in a temporary folder of its own and
# names files relative to it, so Wine sees them on drive Z:.
set -u
if [ -n "${QUILLON_WINE:-}" ] && [ -z "${WINEPREFIX:-}" ]; then
  echo "WINEPREFIX is not set: run these scripts through scripts/windows.sh" >&2
  exit 2
fi
run_exe() { ${QUILLON_WINE:+"$QUILLON_WINE"} "$QUILLON_EXE" "$@"; }
fail=0
check() { # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
crlf() { printf '%s\r\n' "$@"; }
# Runs the converter; keeps standard output, standard error and the exit status.
run() {
  rc=0
  run_exe "$@" >out 2>err || rc=$?
}
# The converter takes standard input from the file named first.
run_in() {
  local input=$1
  shift
  rc=0
  run_exe "$@" <"$input" >out 2>err || rc=$?
}
work=$(mktemp -d)
cleanup() { chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

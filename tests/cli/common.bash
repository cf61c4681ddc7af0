# Shared by the command-line test scripts (sourced, not run on its own).
convert="$QUILLON_BIN/quillon-convert"
fail=0
check() { # description, then the condition's exit status
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1"; fail=1; fi
}
crlf() { printf '%s\r\n' "$@"; }

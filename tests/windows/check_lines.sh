# Sourced by the Windows stage's shell tests: one line a check, "ok: ..." or
# "FAILED: ..." (with the file that shows why, indented), and the count of
# failures for the script's exit status.
failures=0
ok() { echo "ok: $1"; }
fail() {
  echo "FAILED: $1"
  [ -f "${2:-}" ] && sed 's/^/  | /' "$2"
  failures=$((failures + 1))
}

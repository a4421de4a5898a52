# Sourced by the shell tests of the programs: `failures` counts what failed;
# expect <what> <expected> <actual file> compares the file with the text
# byte for byte, says ok or FAIL, and shows the difference.
failures=0
expect() {
  if printf '%s' "$2" | cmp -s - "$3"; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    diff <(printf '%s' "$2") "$3" || true
    failures=$((failures + 1))
  fi
}

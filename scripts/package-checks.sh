# shellcheck shell=bash
# Sourced by the package tests: checks of the packaged programs against the
# README's example, which the README shows as a call of dicheck inside
# examples/ followed by its report.
me=$(basename "$0" .sh)
failures=0
fail() {
  echo "$me: $1" >&2
  failures=$((failures + 1))
}

# finish <what passed>: the outcome of all checks.
finish() {
  if [ $failures -gt 0 ]; then
    echo "$me: $failures failures" >&2
    exit 1
  fi
  echo "$me: $1"
}

scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readme=${scripts%/*}/README.md
# The words of the example call after "dicheck", one a line.
example_arguments() {
  "$scripts/readme-block.sh" "Example:" | sed 's/\\$//' | tr -s ' ' '\n' | sed '1{/^dicheck$/d}; /^$/d'
}
example_report() {
  "$scripts/readme-block.sh" "prints, with tabs between the fields:"
}

# check_readme_example <dicheck>: the README's call, run inside examples/,
# prints the README's report and exits with 0.
check_readme_example() {
  local arguments report output status=0
  mapfile -t arguments < <(example_arguments)
  report=$(example_report)
  if [ ${#arguments[@]} -eq 0 ] || [ -z "$report" ]; then
    fail "no example call or report found in $readme"
    return
  fi
  output=$(cd "${readme%/*}/examples" && "$1" "${arguments[@]}") || status=$?
  [ $status -eq 0 ] || fail "$1 exited with $status on the README's example"
  if [ "$output" != "$report" ]; then
    fail "$1's report on the README's example differs from the README's:"
    diff <(echo "$report") <(echo "$output") >&2 || true
  fi
}

# check_example_ghost <dicheck-ghost>: on the example ghost it exits with 1;
# run inside ghost/master, its variable findings name the files as the
# README's report does.
check_example_ghost() {
  local output line status=0
  output=$("$1" "${readme%/*}/examples/sample") || status=$?
  [ $status -eq 1 ] || fail "$1 exited with $status on the example ghost, expected 1"
  while IFS= read -r line; do
    grep -qxF -- "$line" <<<"$output" || fail "$1's report lacks: $line"
  done < <(example_report | grep 'variable:')
}

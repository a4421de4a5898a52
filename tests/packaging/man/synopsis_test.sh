#!/usr/bin/env bash
# The usage line of dicheck(1) is the one dicheck prints, in both languages,
# so that the pages cannot drift from the program; that of dicheck-ghost(1) is
# the same in both languages.
#   synopsis_test.sh <cmake> <build tree> <manual folder> <dicheck>
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/render.sh"
dicheck=$4
install_manual "$1" "$2" "$3"

# The first line after the heading, without its indentation.
synopsis() {
  render_page "$1" "$2" |
    awk 'found == 1 { sub(/^ +/, ""); print; found = 2 } /^(SYNOPSIS|書式)$/ { found = 1 }'
}
check() {
  if [ "$2" != "$3" ]; then
    printf '%s: "%s" instead of "%s"\n' "$1" "$2" "$3" >&2
    exit 1
  fi
}

help=$("$dicheck" -h)
usage=${help%%$'\n'*}
usage=${usage#Usage: }
for language in en ja; do
  check "$language dicheck(1)" "$(synopsis $language dicheck)" "$usage"
done
ghost=$(synopsis en dicheck-ghost)
check "ja dicheck-ghost(1)" "$(synopsis ja dicheck-ghost)" "$ghost"

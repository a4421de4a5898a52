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

# The paragraph after the heading as one line, without its indentation and
# without the hyphens of words broken at a line's end.
synopsis() {
  render_page "$1" "$2" |
    awk 'found == 1 && /^ *$/ { if (text != "") found = 2 }
      found == 1 && !/^ *$/ { sub(/^ +/, ""); if (sub(/‐$/, "", text)) text = text $0;
        else text = text (text == "" ? "" : " ") $0 }
      /^(SYNOPSIS|書式)$/ { found = 1 }
      END { print text }'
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

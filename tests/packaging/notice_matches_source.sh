#!/usr/bin/env bash
# The body of a notice (all but its first line, which says what it covers)
# stands in the source it was taken from, comment marks and line breaks aside:
# a newer Lua or argparse with another copyright line fails here.
#   notice_matches_source.sh <notice> <source>
set -euo pipefail
flatten() { tr '\n\t' '  ' | sed -e ':again' -e 's/\(^\| \)\(--\|\*\)\( \|$\)/ /; t again' -e 's/  */ /g; s/^ //; s/ $//'; }
body=$(tail -n +2 "$1" | flatten)
if ! flatten <"$2" | grep -qF -- "$body"; then
  echo "$1 no longer matches $2"
  exit 1
fi

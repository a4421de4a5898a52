#!/usr/bin/env bash
# debian/copyright carries the copyright statement and the licence text of
# each given file (ours and the notices of what the executable embeds),
# line breaks, indentation and the "." of empty lines aside: a notice that
# changes with a newer Lua or argparse fails here until the copyright does.
#   debian_copyright_carries.sh <debian/copyright> <file>...
set -euo pipefail
flatten() { sed 's/^ \.$//' | tr '\n\t' '  ' | sed 's/  */ /g; s/^ //; s/ $//'; }
copyright=$(flatten <"$1")
shift
status=0
carries() {
  if [ -z "$3" ] || [[ $copyright != *"$3"* ]]; then
    echo "debian/copyright lacks the $2 of $1"
    status=1
  fi
}
for file in "$@"; do
  carries "$file" statement "$(sed -n '/^Copyright/,/^$/p' "$file" | flatten)"
  carries "$file" licence "$(sed -n '/^Permission/,$p' "$file" | flatten)"
done
exit $status

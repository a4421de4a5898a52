#!/usr/bin/env bash
# Two builds of the manual pages in different folders with the same
# SOURCE_DATE_EPOCH give the same pages, dated from it.
#   reproducible_test.sh <cmake> <project of the pages alone> <packaging/man> <work folder>
set -euo pipefail
cmake=$1 project=$2 sources=$3 work=$4
fail() {
  echo "$1" >&2
  exit 1
}

export SOURCE_DATE_EPOCH=1700000000
rm -rf "$work"
for build in first second/deeper; do
  "$cmake" -S "$project" -B "$work/$build" -G Ninja -DMAN_SOURCE_DIR="$sources" >/dev/null
  "$cmake" --build "$work/$build" >/dev/null
done
diff -r "$work/first/man" "$work/second/deeper/man" || fail "the two builds differ"

mapfile -t pages < <(find "$work/first/man" -type f)
[ ${#pages[@]} -eq "$(find "$sources" -name '*.scd' | wc -l)" ] || fail "not one page for each source"
date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)
for page in "${pages[@]}"; do
  grep -q "^\.TH .* \"$date\"" "$page" || fail "$page is not dated $date"
done

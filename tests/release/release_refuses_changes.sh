#!/usr/bin/env bash
# scripts/release.sh builds nothing in a work tree whose tracked files differ
# from the commit: an edited, a staged or a deleted file. Each case runs in a
# clone of the tree, with the release script under test committed there.
#   release_refuses_changes.sh <source tree> <scratch folder>
set -euo pipefail
source=$1 scratch=$2
if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  echo "$source is not a git checkout"
  exit 77
fi
rm -rf "$scratch" && mkdir -p "$scratch"
failures=0
fail() { echo "$1: $2"; failures=$((failures + 1)); }
for change in edited staged deleted; do
  clone=$scratch/$change
  git clone -q "$source" "$clone"
  cp "$source/scripts/release.sh" "$clone/scripts/release.sh"
  git -C "$clone" -c user.name=test -c user.email=test@example.invalid \
    commit -q --allow-empty -am "release script under test"
  case $change in
    edited) echo >>"$clone/README.md" ;;
    staged) echo >>"$clone/README.md" && git -C "$clone" add README.md ;;
    deleted) rm "$clone/README.md" ;;
  esac
  if output=$("$clone/scripts/release.sh" 2>&1); then
    fail $change "release.sh ran"
  elif ! grep -q "README.md" <<<"$output" || ! grep -q "not committed" <<<"$output"; then
    fail $change "the message does not name the change: $(tail -n 5 <<<"$output")"
  fi
  for made in build-release dist; do
    [ ! -e "$clone/$made" ] || fail $change "$made/ was made"
  done
done
[ $failures -eq 0 ]

#!/usr/bin/env bash
# Prints the time a release of this tree is dated (seconds since 1970):
# SOURCE_DATE_EPOCH when set, else the time of this checkout's last commit.
# Outside a git checkout SOURCE_DATE_EPOCH must be set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ]; then
  # Only this tree's own history counts, not that of a repository around it.
  top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null || true)
  if [ -z "$top" ] || [ "$(cd "$top" && pwd -P)" != "$root" ]; then
    echo "source-date-epoch: $root is not a git checkout; set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)" >&2
    exit 1
  fi
  epoch=$(git -C "$root" log -1 --format=%ct)
fi
if ! [[ $epoch =~ ^[0-9]+$ ]]; then
  echo "source-date-epoch: SOURCE_DATE_EPOCH is not a number of seconds: $epoch" >&2
  exit 1
fi
echo "$epoch"

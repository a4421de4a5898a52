#!/usr/bin/env bash
# Prints the project version, the one of the project() line of CMakeLists.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(dicheck VERSION \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "project-version: no VERSION in the project() line of CMakeLists.txt" >&2
  exit 1
fi
echo "$version"

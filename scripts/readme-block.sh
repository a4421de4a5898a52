#!/usr/bin/env bash
# Prints the first fenced block after the line of README.md that begins with
# the given text: the tests run the commands and compare the reports that the
# README shows, so that it cannot drift from the programs.
#   readme-block.sh <start of a line>
set -euo pipefail
readme=$(cd "$(dirname "$0")/.." && pwd)/README.md
awk -v start="$1" '
  !found && index($0, start) == 1 { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }
' "$readme"

#!/usr/bin/env bash
# Start-up benchmark: the median wall time of an executable whose main
# module returns at once, next to that of `lua5.4 -e ''`.
#   bench/host/startup.sh <executable> [runs]
# Uses hyperfine when installed, else a timing loop.
set -euo pipefail
exe=${1:?usage: startup.sh <executable> [runs]}
runs=${2:-300}
lua=$(command -v lua5.4) || { echo "startup: lua5.4 not found" >&2; exit 1; }

# Median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Prints the median wall time in milliseconds of running "$@" $runs times.
median_ms() {
  if command -v hyperfine >/dev/null; then
    local csv
    csv=$(mktemp)
    hyperfine --shell=none --warmup 20 --runs "$runs" --style none \
      --export-csv "$csv" -- "$(printf '%q ' "$@")" >/dev/null
    awk -F, 'NR == 2 { printf "%.3f\n", $4 * 1000 }' "$csv"
    rm -f "$csv"
  else
    local i start end
    for ((i = 0; i < runs; i++)); do
      start=$(date +%s%N)
      "$@" >/dev/null
      end=$(date +%s%N)
      echo $(((end - start) / 1000))
    done | median | awk '{ printf "%.3f\n", $1 / 1000 }'
  fi
}

host=$(median_ms "$exe")
plain=$(median_ms "$lua" -e '')
echo "start-up, median of $runs runs (wall time):"
printf '  %-24s %8s ms\n' "$(basename "$exe")" "$host" "lua5.4 -e ''" "$plain"
awk -v h="$host" -v p="$plain" 'BEGIN { printf "  ratio host / lua5.4: %.2f\n", h / p }'

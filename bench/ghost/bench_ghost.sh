#!/usr/bin/env bash
# dicheck-ghost on the largest ghost of a corpus (by the bytes of its
# dictionaries), with its report and with --format sarif, against dicheck on
# the same files with the same replace list, in turn, round by round (so that
# the load of a busy machine falls on all alike): the best wall time of each
# and their ratios (targets: at most 1.3 for the report, 1.5 for SARIF).
# usage: bench_ghost.sh path/to/dicheck-ghost path/to/dicheck [corpus] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
ghost_exe=$(absolute "$1")
dicheck_exe=$(absolute "$2")
corpus=$(cd "${3:-$root/../shared/corpus}" && pwd)
runs=${4:-11}
export LUA_CPATH_5_4="$(dirname "$dicheck_exe")/lua/?.so;;"

largest= largest_bytes=0
for master in "$corpus"/*/ghost/master; do
  bytes=$(find "$master" -name 'dic*.txt' ! -type d -printf '%s\n' | awk '{ t += $1 } END { print t + 0 }')
  if [ "$bytes" -gt "$largest_bytes" ]; then largest=$master largest_bytes=$bytes; fi
done
cd "$largest"
mapfile -t files < <(LC_ALL=C find . \( -name 'dic*.txt' -o -path ./satori_conf.txt \) ! -type d | sed 's|^\./||' | LC_ALL=C sort)
replace=()
if [ -e replace.txt ]; then replace=(-r replace.txt); fi

# best <variable> <command>...: keeps the shorter of the variable's time and
# one run's, in nanoseconds.
best() {
  local name=$1 start ns
  shift
  start=$(date +%s%N)
  "$@" >/dev/null || [ $? -eq 1 ]
  ns=$(( $(date +%s%N) - start ))
  if [ -z "${!name}" ] || [ "$ns" -lt "${!name}" ]; then printf -v "$name" '%s' "$ns"; fi
}
ghost_ns= sarif_ns= dicheck_ns=
for _ in $(seq "$runs"); do
  best ghost_ns "$ghost_exe" .
  best sarif_ns "$ghost_exe" --format sarif .
  best dicheck_ns "$dicheck_exe" "${replace[@]}" -- "${files[@]}"
done
echo "$(basename "$(dirname "$(dirname "$largest")")"): ${#files[@]} files, $largest_bytes bytes, best of $runs rounds"
awk -v g="$ghost_ns" -v s="$sarif_ns" -v d="$dicheck_ns" 'BEGIN {
  printf "  dicheck-ghost                 %8.1f ms\n", g / 1e6
  printf "  dicheck-ghost --format sarif  %8.1f ms\n", s / 1e6
  printf "  dicheck                       %8.1f ms\n", d / 1e6
  printf "  ratio, report                 %8.2f (target 1.3)\n", g / d
  printf "  ratio, SARIF                  %8.2f (target 1.5)\n", s / d }'

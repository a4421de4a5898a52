#!/usr/bin/env bash
# Every ghost that has a replace list, checked as its author would: one run in
# its ghost/master with -r replace.txt and all its dic*.txt and
# satori_conf.txt files. Prints the best wall time of each ghost over several
# rounds and their sum; given a reference executable, runs both in turn, round
# by round (so that the load of a busy machine falls on both alike), and
# prints the ratio of the sums.
# usage: bench_replace_lists.sh path/to/dicheck [corpus] [runs] [path/to/reference/dicheck]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
executables=("$(absolute "$1")")
corpus=$(cd "${2:-$root/../shared/corpus}" && pwd)
runs=${3:-5}
[ -n "${4:-}" ] && executables+=("$(absolute "$4")")

declare -A best
masters=()
for list in "$corpus"/*/ghost/master/replace.txt; do masters+=("$(dirname "$list")"); done

for _ in $(seq "$runs"); do
  for master in "${masters[@]}"; do
    cd "$master"
    mapfile -t files < <(find . -type f \( -name 'dic*.txt' -o -name satori_conf.txt \) | sed 's|^\./||' | LC_ALL=C sort)
    for i in "${!executables[@]}"; do
      exe=${executables[$i]}
      start=$(date +%s%N)
      LUA_CPATH_5_4="$(dirname "$exe")/lua/?.so" "$exe" -r replace.txt -- "${files[@]}" > /dev/null
      ns=$(( $(date +%s%N) - start ))
      key="$i $master"
      if [ -z "${best[$key]:-}" ] || [ "$ns" -lt "${best[$key]}" ]; then best[$key]=$ns; fi
    done
  done
done

echo "${#masters[@]} ghosts with a replace list, best of $runs rounds each"
sums=()
for i in "${!executables[@]}"; do
  sum=0
  echo
  echo "${executables[$i]}:"
  for master in "${masters[@]}"; do
    ns=${best["$i $master"]}
    sum=$(( sum + ns ))
    printf '  %-45s %8.1f ms\n' "$(basename "$(dirname "$(dirname "$master")")")" "$(awk -v n="$ns" 'BEGIN { print n / 1e6 }')"
  done
  printf '  %-45s %8.1f ms\n' "sum" "$(awk -v n="$sum" 'BEGIN { print n / 1e6 }')"
  sums+=("$sum")
done
if [ ${#sums[@]} -eq 2 ]; then
  echo
  awk -v a="${sums[0]}" -v b="${sums[1]}" 'BEGIN { printf "against the reference: sum of wall times %.2f\n", a / b }'
fi

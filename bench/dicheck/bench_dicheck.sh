#!/usr/bin/env bash
# Whole-program benchmark: dicheck over every dictionary below a folder (all
# dic*.txt and satori_conf.txt files, sorted, in one invocation). Prints the
# best wall time of several runs, MB/s of input, peak resident memory, their
# ratios to the targets, the wall time and memory of one empty file (start-up
# alone), and where the processor time goes step by step.
# Given a reference executable as well, runs both in turn, round by round (so
# that the load of a busy machine falls on both alike), and prints the figures
# of both and their ratios; each split uses the modules of its own source tree.
# usage: bench_dicheck.sh path/to/dicheck [folder] [runs] [path/to/reference/dicheck]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
dicheck=$(absolute "$1")
folder=$(cd "${2:-$root/../shared/corpus}" && pwd)
runs=${3:-5}
reference=${4:+$(absolute "$4")}

target_seconds=0.3
target_mb=70

cd "$folder"
mapfile -t files < <(find . -type f \( -name 'dic*.txt' -o -name satori_conf.txt \) | sort)
bytes=$(cat "${files[@]}" | wc -c)
measure=$(mktemp)
empty=$(mktemp)
trap 'rm -f "$measure" "$empty"' EXIT

executables=("$dicheck")
[ -n "$reference" ] && executables+=("$reference")

# One timed run of executable $1 with the remaining words; sets ns and kb,
# its wall time and peak resident memory.
run_once() {
  local exe=$1 start
  shift
  start=$(date +%s%N)
  LUA_CPATH_5_4="$(dirname "$exe")/lua/?.so" /usr/bin/time -f %M -o "$measure" "$exe" "$@" > /dev/null
  ns=$(( $(date +%s%N) - start ))
  kb=$(tail -n 1 "$measure")
}

# "$runs" rounds, each running every executable once with the given words;
# sets best_ns[i], the fastest wall time of executable i, and peak_kb[i], its
# largest peak resident memory.
best_of() {
  best_ns=() peak_kb=()
  for _ in $(seq "$runs"); do
    for i in "${!executables[@]}"; do
      run_once "${executables[$i]}" "$@"
      if [ -z "${best_ns[$i]:-}" ] || [ "$ns" -lt "${best_ns[$i]}" ]; then best_ns[i]=$ns; fi
      if [ "$kb" -gt "${peak_kb[$i]:-0}" ]; then peak_kb[i]=$kb; fi
    done
  done
}

# The source tree an executable was built from (its build directory's CMake
# cache names it), or this tree when the cache is not there.
source_tree() {
  local cache
  cache="$(dirname "$1")/CMakeCache.txt"
  if [ -f "$cache" ] && grep -q '^CMAKE_HOME_DIRECTORY:' "$cache"; then
    sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache"
  else
    echo "$root"
  fi
}

# One empty file shows what start-up alone costs.
best_of "$empty"
empty_ns=("${best_ns[@]}") empty_kb=("${peak_kb[@]}")
best_of "${files[@]}"

echo "input: ${#files[@]} files, $(awk -v b="$bytes" 'BEGIN { printf "%.2f", b / 1048576 }') MB, one invocation; best of $runs rounds"
echo "load before the splits: $(uptime | sed 's/.*load average/load average/')"
for i in "${!executables[@]}"; do
  exe=${executables[$i]}
  echo
  echo "$exe:"
  awk -v bytes="$bytes" -v ns="${best_ns[$i]}" -v kb="${peak_kb[$i]}" \
      -v ts="$target_seconds" -v tm="$target_mb" -v ens="${empty_ns[$i]}" -v ekb="${empty_kb[$i]}" 'BEGIN {
    s = ns / 1e9; mb = bytes / 1048576; rss = kb / 1024
    printf "wall time:               %.3f s   (%.2f of the %.1f s target)\n", s, s / ts, ts
    printf "throughput:              %.1f MB/s\n", mb / s
    printf "peak resident memory:    %.1f MB   (%.2f of the %d MB target)\n", rss, rss / tm, tm
    printf "one empty file:          %.1f ms, %.1f MB   (%.2f of the whole run)\n", ens / 1e6, ekb / 1024, ens / ns
  }'
  tree=$(source_tree "$exe")
  LUA_CPATH_5_4="$(dirname "$exe")/lua/?.so" \
  LUA_PATH_5_4="$tree/modules/?.lua;$tree/modules/?/init.lua;$tree/tests/dicheck/?.lua;/usr/share/lua/5.4/?.lua" \
    lua5.4 "$here/split.lua" "$tree/modules/dicheck.lua" "${files[@]}"
done

if [ -n "$reference" ]; then
  echo
  awk -v ns="${best_ns[0]}" -v kb="${peak_kb[0]}" -v rns="${best_ns[1]}" -v rkb="${peak_kb[1]}" 'BEGIN {
    printf "against the reference:   wall time %.2f, peak memory %.2f\n", ns / rns, kb / rkb
  }'
fi

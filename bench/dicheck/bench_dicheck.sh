#!/usr/bin/env bash
# Whole-program benchmark: dicheck over every dictionary below a folder (all
# dic*.txt and satori_conf.txt files, sorted, in one invocation). Prints the
# best wall time of several runs, MB/s of input, peak resident memory, their
# ratios to the targets, the wall time and memory of one empty file (start-up
# alone), and where the processor time goes step by step.
# usage: bench_dicheck.sh path/to/dicheck [folder] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dicheck=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(cd "${2:-$root/../shared/corpus}" && pwd)
runs=${3:-5}
build=$(dirname "$dicheck")
export LUA_CPATH_5_4="$build/lua/?.so"

target_seconds=0.3
target_mb=70

cd "$folder"
mapfile -t files < <(find . -type f \( -name 'dic*.txt' -o -name satori_conf.txt \) | sort)
bytes=$(cat "${files[@]}" | wc -c)
measure=$(mktemp)
empty=$(mktemp)
trap 'rm -f "$measure" "$empty"' EXIT

# Runs the command "$runs" times; sets best_ns, its fastest wall time, and
# peak_kb, its largest peak resident memory.
best_of() {
  best_ns=
  peak_kb=0
  for _ in $(seq "$runs"); do
    local start ns kb
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$measure" "$@" > /dev/null
    ns=$(( $(date +%s%N) - start ))
    kb=$(tail -n 1 "$measure")
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    if [ "$kb" -gt "$peak_kb" ]; then peak_kb=$kb; fi
  done
}

# One empty file shows what start-up alone costs.
best_of "$dicheck" "$empty"
empty_ns=$best_ns empty_kb=$peak_kb
best_of "$dicheck" "${files[@]}"

awk -v files="${#files[@]}" -v bytes="$bytes" -v ns="$best_ns" -v kb="$peak_kb" -v runs="$runs" \
    -v ts="$target_seconds" -v tm="$target_mb" -v ens="$empty_ns" -v ekb="$empty_kb" 'BEGIN {
  s = ns / 1e9; mb = bytes / 1048576; rss = kb / 1024
  printf "input: %d files, %.2f MB, one invocation\n", files, mb
  printf "wall time (best of %d):   %.3f s   (%.2f of the %.1f s target)\n", runs, s, s / ts, ts
  printf "throughput:              %.1f MB/s\n", mb / s
  printf "peak resident memory:    %.1f MB   (%.2f of the %d MB target)\n", rss, rss / tm, tm
  printf "one empty file:          %.1f ms, %.1f MB   (%.2f of the whole run)\n", ens / 1e6, ekb / 1024, ens / ns
}'

LUA_PATH_5_4="$root/modules/?.lua;$root/modules/?/init.lua;$root/tests/dicheck/?.lua;/usr/share/lua/5.4/?.lua" \
  lua5.4 "$here/split.lua" "$root/modules/dicheck.lua" "${files[@]}"

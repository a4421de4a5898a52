#!/usr/bin/env bash
# Scale benchmark: times dicheck over synthetic ghosts of 1, 4, 16 and 64 MB
# (all dictionary files of a size in one run, with the replace list) and
# prints wall time, throughput, peak resident memory and the growth of the
# time against the 1 MB run, next to the targets.
#   bench/scale/run.sh [build-dir] [data-dir]
# The data is generated once per size into data-dir (default
# <build-dir>/bench-scale) and reused; it never belongs in the source tree.
# SIZES and RUNS (best of, default 3; sizes under 4 MB run proportionally
# more often, being short and noisy) may be set in the environment.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
data=${2:-$build/bench-scale}
sizes=${SIZES:-1 4 16 64}
runs=${RUNS:-3}
dicheck=$build/dicheck
export LUA_CPATH_5_4="$build/lua/?.so;;"
[ -x "$dicheck" ] || { echo "scale: no executable at $dicheck" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "scale: /usr/bin/time missing (Debian package time)" >&2; exit 1; }

generate() {
  local dir=$data/$1mb
  # The stamp names the generator's content, so a changed generator makes new data.
  local stamp
  stamp=$(sha1sum "$here/generate.lua" | cut -c1-40)
  if [ "$(cat "$dir/stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$dir"
    lua5.4 "$here/generate.lua" "$dir" "$1"
    echo "$stamp" >"$dir/stamp"
  fi
}

# One run: prints "<seconds> <peak KB> <report lines>".
measure() {
  local master=$1 timing start end
  timing=$(mktemp)
  start=$(date +%s%N)
  (cd "$master" && /usr/bin/time -f '%M' -o "$timing" "$dicheck" -r replace.txt dic*.txt) >"$timing.out"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6 $(tail -n 1 "$timing") $(wc -l <"$timing.out")"
  rm -f "$timing" "$timing.out"
}

printf '%-6s %6s %9s %9s %9s %10s %9s %8s\n' size files bytes seconds MB/s peak_MB B/byte ratio
base=""
for size in $sizes; do
  generate "$size"
  master=$data/${size}mb/ghost/master
  bytes=$(cat "$master"/dic*.txt | wc -c)
  files=$(ls "$master" | grep -c '^dic.*\.txt$')
  best="" peak=0 lines=0
  size_runs=$(( runs * (size < 4 ? 4 / size : 1) ))
  for _ in $(seq "$size_runs"); do
    read -r seconds kb lines < <(measure "$master")
    best=$(awk -v a="$seconds" -v b="${best:-$seconds}" 'BEGIN { print (a < b) ? a : b }')
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  [ -z "$base" ] && base=$best
  awk -v size="$size" -v files="$files" -v bytes="$bytes" -v t="$best" -v kb="$peak" -v base="$base" \
    'BEGIN { printf "%-6s %6d %9d %9.3f %9.1f %10.1f %9.1f %8.1f\n",
             size "MB", files, bytes, t, bytes / 1048576 / t, kb / 1024, kb * 1024 / bytes, t / base }'
  last_bytes=$bytes last_time=$best last_peak=$peak last_size=$size
  echo "       ($lines report lines)"
done

echo
echo "targets at ${last_size} MB (MB = 2^20 bytes; best of $runs runs):"
awk -v bytes="$last_bytes" -v t="$last_time" -v kb="$last_peak" -v base="$base" '
  function verdict(ok) { return ok ? "met" : "MISSED" }
  BEGIN {
    ratio = t / base; per_byte = kb * 1024 / bytes; rate = bytes / 1048576 / t
    printf "  time ratio to 1 MB    %8.1f   target <= 70   %s\n", ratio, verdict(ratio <= 70)
    printf "  peak memory per byte  %8.1f   target <  40   %s\n", per_byte, verdict(per_byte < 40)
    printf "  throughput MB/s       %8.1f   target >= 20   %s\n", rate, verdict(rate >= 20)
  }'

#!/usr/bin/env bash
# dicheck.exe under Wine against the Linux build, over every dictionary of
# a folder of ghosts (all dic*.txt and satori_conf.txt files, sorted, in one
# invocation, run from the folder). The two run in turns; prints the best
# wall time of each, their ratio, and the same for one empty file (start-up).
# usage: bench_windows.sh build [folder] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
folder=$(cd "${2:-$here/../../../shared/corpus}" && pwd)
runs=${3:-7}
linux=$build/dicheck
windows=$build/windows/dicheck.exe
# Wine as the build tree's wrapper sets it up, without the wrapper's own
# start-up work, which a persistent server makes needless.
export WINEPREFIX=$build/windows/wineprefix WINEDEBUG=-all LC_ALL=ja_JP.UTF-8
export LUA_CPATH_5_4="$build/lua/?.so"

cd "$folder"
mapfile -t files < <(find . -type f \( -name 'dic*.txt' -o -name satori_conf.txt \) | sed 's|^\./||' | sort)
mapfile -t windows_files < <(printf '%s\n' "${files[@]}" | tr / '\\')
bytes=$(cat "${files[@]}" | wc -c)
empty=$(mktemp)
trap 'rm -f "$empty"; wineserver -k 2>/dev/null || true' EXIT

# A server that stays up between runs, as on a Windows machine the system is.
wineserver -p
wine "$windows" "$empty" >/dev/null

now() { date +%s%N; }
# best_pair <linux command...> -- <windows command...>: runs them in turns,
# "$runs" times each; sets linux_ns and windows_ns, the fastest of each.
best_pair() {
  local split=0 i ns start
  local -a first=() second=()
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then split=1; elif [ $split -eq 0 ]; then first+=("$arg"); else second+=("$arg"); fi
  done
  linux_ns= windows_ns=
  for i in $(seq "$runs"); do
    start=$(now); "${first[@]}" >/dev/null 2>&1 || true; ns=$(( $(now) - start ))
    if [ -z "$linux_ns" ] || [ "$ns" -lt "$linux_ns" ]; then linux_ns=$ns; fi
    start=$(now); "${second[@]}" >/dev/null 2>&1 || true; ns=$(( $(now) - start ))
    if [ -z "$windows_ns" ] || [ "$ns" -lt "$windows_ns" ]; then windows_ns=$ns; fi
  done
}

best_pair "$linux" "$empty" -- wine "$windows" "$empty"
empty_linux=$linux_ns empty_windows=$windows_ns
best_pair "$linux" "${files[@]}" -- wine "$windows" "${windows_files[@]}"

awk -v files="${#files[@]}" -v bytes="$bytes" -v runs="$runs" -v l="$linux_ns" -v w="$windows_ns" \
    -v el="$empty_linux" -v ew="$empty_windows" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "input: %d files, %.2f MB, one invocation; best of %d, in turns; load %s\n", files, bytes / 1048576, runs, load
  printf "%-22s %12s %12s %8s\n", "", "Linux (s)", "Wine (s)", "ratio"
  printf "%-22s %12.3f %12.3f %8.2f\n", "whole corpus", l / 1e9, w / 1e9, w / l
  printf "%-22s %12.3f %12.3f %8.2f\n", "one empty file", el / 1e9, ew / 1e9, ew / el
}'

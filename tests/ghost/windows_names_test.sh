#!/usr/bin/env bash
# dicheck-ghost.exe under Wine, as on a Japanese Windows: the ways Windows
# names a ghost (drive letters, both separators, a final one, "." and "..",
# the drive's current folder), and names in code page 932 whose second byte
# is that of "\" (表 is 95 5C), which only the system can take apart.
#   windows_names_test.sh <dicheck-ghost.exe> <wine-run> <work dir>
set -euo pipefail
program=$1 wine_run=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)
failures=0

finding=$'＊OnBoot\n＞挨拶\n'
for master in g/ghost/master 表/ghost/master 表ghost/master stray/master; do
  mkdir -p "$work/$master"
  printf '%s' "$finding" >"$work/$master/dic_a.txt"
done
windows_work="Z:${work//\//\\}"
report=$'undefined talk:\t挨拶\tat\tdic_a.txt\tOnBoot\t1行目\r\n'

# check <what> <status> <stdout, UTF-8> <stderr, UTF-8> <argument>...: run in
# the work folder; the output is expected in CP932.
check() {
  local what=$1 want_status=$2 want_out want_err status=0
  want_out=$(printf '%s' "$3" | iconv -f UTF-8 -t CP932; printf .)
  want_err=$(printf '%s' "$4" | iconv -f UTF-8 -t CP932; printf .)
  shift 4
  (cd "$work" && "$wine_run" "$program" "$@") >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" = "$want_status" ] && printf '%s' "${want_out%.}" | cmp -s - "$work/out" &&
    printf '%s' "${want_err%.}" | cmp -s - "$work/err"; then
    echo "ok   $what"
  else
    echo "FAIL $what: status $status, not $want_status"
    iconv -f CP932 -t UTF-8 "$work/out" "$work/err" || cat "$work/out" "$work/err"
    failures=$((failures + 1))
  fi
}

for name in g 'g\' 'g\ghost\master' 'g/ghost/master/' '.\g' 'nowhere\..\g' "$windows_work\\g" \
  "${windows_work//\\//}/g/" 'Z:g' 表 '表\ghost\master' '表/ghost/master\'; do
  check "the ghost $name" 1 "$report" "" -- "$name"
done
for name in '表ghost\master' 'stray\master' missing 'g\ghost'; do
  check "not a ghost: $name" 2 "" "dicheck-ghost: not a ghost's folder nor its ghost/master: $name"$'\r\n' -- "$name"
done

# The suppressions file lies in the ghost's folder, named with "\".
printf 'undefined talk:\t消えた\tat\tdic_a.txt\tOnBoot\n' >"$work/表/dicheck-suppressions.txt"
check "a stale entry in 表\\dicheck-suppressions.txt" 1 "$report" \
  "dicheck-ghost: 1 entry of $windows_work\\表\\dicheck-suppressions.txt no longer matches; --prune-suppressions drops it"$'\r\n' 表

[ "$failures" -eq 0 ]

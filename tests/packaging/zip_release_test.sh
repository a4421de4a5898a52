#!/usr/bin/env bash
# The release zip does not depend on the machine: a small release folder made
# twice, with other file times, umask, time zone and locale, zips to the same
# bytes, every entry dated SOURCE_DATE_EPOCH with fixed modes, in byte order.
# And the release date comes from SOURCE_DATE_EPOCH or this checkout only.
#   zip_release_test.sh <scripts dir> <work dir>
set -euo pipefail
scripts=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# make_release <parent> <file time>: the same folder, its files created
# with whatever modes the umask gives and some changed on top.
make_release() {
  mkdir -p "$1/rel-1/notices" "$1/rel-1/empty"
  printf 'text\r\n' >"$1/rel-1/b.txt"
  printf 'MZ\0\1\2' >"$1/rel-1/Prog.exe"
  printf 'notice\r\n' >"$1/rel-1/notices/lua.txt"
  chmod 700 "$1/rel-1/Prog.exe"
  chmod 600 "$1/rel-1/notices/lua.txt"
  find "$1/rel-1" -exec touch -d "$2" {} +
}

epoch=1700000000  # even: zip stores seconds in steps of two
(umask 077; make_release "$work/one" "2001-02-03 04:05:06"
 TZ=Asia/Tokyo LANG=ja_JP.UTF-8 SOURCE_DATE_EPOCH=$epoch \
   "$scripts/zip-release.sh" "$work/one" rel-1 "$work/one.zip")
sleep 1
(umask 022; make_release "$work/two" now
 TZ=America/Los_Angeles LANG=C SOURCE_DATE_EPOCH=$epoch \
   "$scripts/zip-release.sh" "$work/two" rel-1 "$work/two.zip")
cmp "$work/one.zip" "$work/two.zip" || fail "the two zips differ"

time=$(TZ=UTC date -d "@$epoch" +%Y%m%d.%H%M%S)
expected="drwxr-xr-x $time rel-1/
-rw-r--r-- $time rel-1/Prog.exe
-rw-r--r-- $time rel-1/b.txt
drwxr-xr-x $time rel-1/empty/
drwxr-xr-x $time rel-1/notices/
-rw-r--r-- $time rel-1/notices/lua.txt"
# zipinfo -T: mode, version, system, size, type, method, time, name.
actual=$(TZ=Europe/Berlin zipinfo -T "$work/one.zip" | awk 'NF == 8 { print $1, $7, $8 }')
[ "$actual" = "$expected" ] || { fail "entries"; diff <(echo "$expected") <(echo "$actual") || true; }
extra=$(zipinfo -v "$work/one.zip" | awk '/length of extra field:/ && $5 != 0')
[ -z "$extra" ] || fail "entries carry extra fields: $extra"

# The release date: SOURCE_DATE_EPOCH as given, else this checkout's last
# commit; a copy of the tree outside git (here perhaps inside another
# repository) needs SOURCE_DATE_EPOCH.
[ "$(SOURCE_DATE_EPOCH=$epoch "$scripts/source-date-epoch.sh")" = $epoch ] || fail "given epoch"
root=$(cd "$scripts/.." && pwd)
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
  [ "$(env -u SOURCE_DATE_EPOCH "$scripts/source-date-epoch.sh")" = "$(git -C "$root" log -1 --format=%ct)" ] ||
    fail "epoch of the last commit"
fi
mkdir -p "$work/copy/scripts"
cp "$scripts/source-date-epoch.sh" "$work/copy/scripts/"
if message=$(env -u SOURCE_DATE_EPOCH "$work/copy/scripts/source-date-epoch.sh" 2>&1); then
  fail "outside a checkout it printed $message"
elif [[ $message != *"set SOURCE_DATE_EPOCH"* ]]; then
  fail "outside a checkout: $message"
fi
[ "$(SOURCE_DATE_EPOCH=$epoch "$work/copy/scripts/source-date-epoch.sh")" = $epoch ] ||
  fail "given epoch outside a checkout"
if SOURCE_DATE_EPOCH=yesterday "$scripts/source-date-epoch.sh" 2>/dev/null; then
  fail "a non-number was taken"
fi

[ "$failures" -eq 0 ] && echo "all cases passed"
[ "$failures" -eq 0 ]

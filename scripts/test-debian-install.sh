#!/usr/bin/env bash
# Installs the Debian package with apt-get (as root), checks the installed
# programs, manual pages and iconv module, purges it and checks that none of
# its files remain.
#   scripts/test-debian-install.sh dist/dicheck_<version>-1_amd64.deb
# A copy installed into /usr/local by scripts/run-example.sh comes first on
# PATH and in Lua's default module path: the programs run as /usr/bin/...,
# and which module is loaded is not checked while /usr/local holds one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/package-checks.sh
. "$root/scripts/package-checks.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "$me: must run as root (it installs the package)" >&2
  exit 1
fi
deb=$(realpath "$1")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
module=/usr/lib/$multiarch/lua/5.4/iconv.so
# Everything but folders, from /.
mapfile -t files < <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --reinstall "$deb" >/dev/null
for file in "${files[@]}"; do
  [ -f "$file" ] || fail "$file is not installed"
done

# No variable of Lua's: the default module path finds the module, as the
# dynamic loader's log shows.
unset LUA_CPATH_5_4 LUA_CPATH LUA_PATH_5_4 LUA_PATH
check_readme_example /usr/bin/dicheck
if [ -e /usr/local/lib/lua/5.4/iconv.so ]; then
  echo "$me: /usr/local/lib/lua/5.4/iconv.so comes first in Lua's path; which module is loaded is not checked"
elif ! LD_DEBUG=files /usr/bin/dicheck "$root/examples/sample/ghost/master/dic_talk.txt" 2>&1 >/dev/null |
    grep -F "file=$module " >/dev/null; then
  fail "dicheck did not load $module for a CP932 dictionary"
fi
check_example_ghost /usr/bin/dicheck-ghost

for page in dicheck dicheck-ghost; do
  man -w -a "$page" | grep -x "/usr/share/man/man1/$page.1.gz" >/dev/null || fail "man finds no installed page $page"
  LANG=ja_JP.UTF-8 man -w -a "$page" | grep -x "/usr/share/man/ja/man1/$page.1.gz" >/dev/null ||
    fail "man finds no installed Japanese page $page"
done

apt-get purge -y -qq dicheck >/dev/null
for file in "${files[@]}"; do
  [ ! -e "$file" ] || fail "$file remains after the purge"
done
[ ! -e /usr/share/doc/dicheck ] || fail "/usr/share/doc/dicheck remains after the purge"
finish "$(basename "$deb") installs, works and purges cleanly"

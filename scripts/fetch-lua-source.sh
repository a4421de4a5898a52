#!/usr/bin/env bash
# Unpacks Debian's source package of the Lua 5.4 that liblua5.4-dev holds,
# patched as Debian builds it, into .cache/ (outside git), for the Windows build.
# Prints nothing when it is there already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${LUA_SOURCE_CACHE:-$root/.cache/lua-source}
version=$(dpkg-query -W -f='${Version}' liblua5.4-dev)
stamp=$cache/version
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && exit 0

rm -rf "$cache" && mkdir -p "$cache"
( cd "$cache" && apt-get source -qq "lua5.4=$version" >/dev/null 2>&1 ) || {
  echo "fetch-lua-source: apt-get source lua5.4=$version failed (is there a deb-src entry?)" >&2
  exit 1
}
mv "$cache"/lua5.4-*/ "$cache/lua5.4"
echo "$version" >"$stamp"

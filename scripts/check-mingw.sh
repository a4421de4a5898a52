#!/usr/bin/env bash
# Compiles the native sources of the Windows build for 32-bit Windows with
# mingw-w64 (Debian package g++-mingw-w64-i686), against the Lua headers.
# Compile only: there is no Windows Lua library to link with here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compiler=${MINGW_CXX:-i686-w64-mingw32-g++}
lua_include=${LUA_INCLUDE_DIR:-/usr/include/lua5.4}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

shopt -s nullglob
sources=("$root"/host/*.cpp "$root"/native/conv_windows/*.cpp "$root"/native/lpeglabel/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
  echo "check-mingw: nothing to compile" >&2
  exit 1
fi
for source in "${sources[@]}"; do
  name=${source#"$root"/}
  "$compiler" -std=c++17 -Wall -Wextra -c -I"$lua_include" -I"$(dirname "$source")" \
    -o "$out/${name//\//_}.o" "$source"
  echo "check-mingw: $name compiles for 32-bit Windows"
done

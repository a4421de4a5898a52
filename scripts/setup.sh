#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need.
# As root it installs what is missing; otherwise it names the missing ones.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  liblua5.4-dev lua5.4 lua-argparse
  libgtest-dev
  clang libclang-rt-14-dev          # fuzz targets
  g++-mingw-w64-i686                # Windows compile check
  valgrind                          # memcheck run of the end-to-end tests
  lua-lpeg time                     # benchmarks
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing Debian packages: ${missing[*]}" >&2
  echo "setup: install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

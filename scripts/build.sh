#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
# Ninja runs one job per core and a few more; CMAKE_BUILD_PARALLEL_LEVEL sets
# the number of jobs instead (cmake ignores it under --parallel without one).
cmake --build "$build"

#!/usr/bin/env bash
# Builds dicheck, installs it when run as root, and checks the example ghost.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
if [ "$(id -u)" -eq 0 ]; then
  cmake --install "$build" >/dev/null
  dicheck=dicheck
else
  # Without installing, the iconv module is found in the build tree.
  export LUA_CPATH_5_4="$build/lua/?.so;;"
  dicheck=$build/dicheck
fi
cd "$root/examples"
master=sample/ghost/master
set -x
"$dicheck" -r $master/replace.txt $master/dic_talk.txt $master/dic_words.txt $master/dic_menu.txt $master/dic_missing.txt

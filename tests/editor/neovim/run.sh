#!/bin/sh
# run.sh TEST.lua [ARG]: runs one file of the Neovim tests in a headless
# Neovim of its own: no user configuration (-u NONE), no shada (-i NONE), no
# swap files (-n), and its configuration, data, cache and state in a
# temporary folder, so that runs side by side do not meet. ARG reaches the
# test as NVIM_TEST_ARG. The exit status is the number of cases that failed
# (the test ends Neovim with :cquit), 100 for a test file that does not load,
# and 124 for a run over the time.
set -u
here=$(cd "$(dirname "$0")" && pwd)
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
export NVIM_TEST_SOURCE="$here" NVIM_TEST_FILE="$here/$1" NVIM_TEST_TEMP="$temp" NVIM_TEST_ARG="${2:-}"
export XDG_CONFIG_HOME="$temp/config" XDG_DATA_HOME="$temp/data" XDG_CACHE_HOME="$temp/cache" XDG_STATE_HOME="$temp/state"
timeout 240 "${NVIM:-nvim}" --headless -u NONE -i NONE -n \
  -c 'lua local ok, e = pcall(dofile, vim.env.NVIM_TEST_FILE) if not ok then io.stderr:write(e, "\n") vim.cmd("cquit 100") end'

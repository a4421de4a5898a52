#!/usr/bin/env bash
# Runs the whole test suite on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), then the end-to-end tests with
# every process under valgrind's memcheck, on a plain optimised build with
# debug information (build-scale/, which the scale benchmark also uses).
#   scripts/test-sanitized.sh [--no-valgrind]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
asan_build=${ASAN_BUILD_DIR:-$root/build-asan}
plain_build=${PLAIN_BUILD_DIR:-$root/build-scale}
"$root/scripts/setup.sh"

# Tests that run Debian's lua5.4 load the sanitized modules into it; the
# AddressSanitizer runtime must then be loaded first, so they get an
# interpreter that preloads it, with the C++ library whose exceptions it
# intercepts (lua5.4 itself does not load that).
mkdir -p "$asan_build"
lua_wrapper=$asan_build/lua5.4-asan
cat >"$lua_wrapper" <<WRAPPER
#!/bin/sh
LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libstdc++.so)" exec $(command -v lua5.4) "\$@"
WRAPPER
chmod +x "$lua_wrapper"
cmake -S "$root" -B "$asan_build" -G Ninja -DDICHECK_WINDOWS=OFF -DDICHECK_WEB=OFF -DDICHECK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUA_INTERPRETER="$lua_wrapper" >/dev/null
cmake --build "$asan_build" --parallel
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$asan_build" --output-on-failure --parallel "$(nproc)"

[ "${1:-}" = "--no-valgrind" ] && exit 0
command -v valgrind >/dev/null || { echo "test-sanitized: valgrind is missing (Debian package valgrind)" >&2; exit 1; }
unset ASAN_OPTIONS UBSAN_OPTIONS
# An existing build (such as the one the test command made) is used as it is.
[ -f "$plain_build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$plain_build" -G Ninja -DDICHECK_WINDOWS=OFF -DDICHECK_WEB=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g >/dev/null
cmake --build "$plain_build" --parallel
# The test executables that run the built programs, with valgrind following
# into every process they start except the system's own tools. A memcheck
# error or a definite leak turns that process's exit status into 99, which
# fails the test that checks it. Each executable runs in shards, side by side,
# about one process a core. Left out: the one test that watches the signal
# mask of its child through /proc, which under valgrind shows valgrind's own.
shards=${VALGRIND_SHARDS:-$((($(nproc) + 3) / 4))}
logs=$plain_build/valgrind
rm -rf "$logs" && mkdir -p "$logs"
pids=()
for test in tests/conv/conv_process_test tests/dicheck/dicheck_end_to_end_test tests/host/host_test \
            tests/robustness/robustness_test; do
  for shard in $(seq 0 $((shards - 1))); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
      valgrind -q --trace-children=yes --trace-children-skip='/usr/*,/bin/*' --error-exitcode=99 \
        --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        "$plain_build/$test" --gtest_brief=1 --gtest_filter=-HostInterrupt.SecondSigintBeforeTheHookKillsTheProcess:*Wine* \
        >"$logs/$(basename "$test").$shard.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
if [ $status -ne 0 ]; then
  grep -l -E 'FAILED|==[0-9]+==' "$logs"/*.log | while read -r log; do
    echo "valgrind: $log" >&2
    cat "$log" >&2
  done
  exit 1
fi
echo "valgrind: every end-to-end test passed under memcheck"

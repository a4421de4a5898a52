#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time, seeded with the project's small fixtures.
#   scripts/fuzz.sh [seconds per target, default 60]
# An input that crashes a target is kept in build-fuzz/fuzz-artifacts/; make
# it a regression fixture of the tests of the code at fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDICHECK_FUZZ=ON -DDICHECK_WINDOWS=OFF -DDICHECK_WEB=OFF >/dev/null
cmake --build "$build" --parallel

# Seeds: small text fixtures of the tests and the example ghost.
seed_files() {
  find "$root"/tests/*/fixtures "$root/examples" -type f -size -64k 2>/dev/null | sort
}

# fuzz_conv reads a mode byte before the text: code pages and flags.
seed_target() {
  local target=$1 corpus=$2 file i=0
  mkdir -p "$corpus"
  while read -r file; do
    i=$((i + 1))
    case $target in
      fuzz_conv)
        for mode in 01 04 10 11 14 15 25; do
          { printf "\\x$mode"; cat "$file"; } >"$corpus/seed-$i-$mode"
        done ;;
      *) cp "$file" "$corpus/seed-$i" ;;
    esac
  done < <(seed_files)
}

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
failed=()
for binary in "$build"/tests/fuzz/fuzz_*; do
  target=$(basename "$binary")
  [[ -f $binary && -x $binary && $target != *.* ]] || continue
  corpus=$build/fuzz-corpus/$target
  [ -d "$corpus" ] || seed_target "$target" "$corpus"
  echo "fuzz: $target for ${seconds}s"
  if ! "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$corpus" 2>"$build/$target.log"; then
    failed+=("$target")
    tail -n 60 "$build/$target.log" >&2
  else
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$build/$target.log" | sed "s/^/  /"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}; inputs in $artifacts" >&2
  exit 1
fi

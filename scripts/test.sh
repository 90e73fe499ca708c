#!/usr/bin/env bash
# Builds Brevix and runs the whole test suite: unit, screen and end-to-end
# tests, then the same tests under AddressSanitizer and UBSan, then a short
# run of every fuzz target.  FUZZ_SECONDS sets how long each fuzzer runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh" --test

echo "== build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== sanitizers"
cmake -S "$root" -B "$root/build-san" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBREVIX_SANITIZE=ON -DBREVIX_FUZZ=ON >/dev/null
cmake --build "$root/build-san" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-san" --output-on-failure -j "$jobs" -LE fuzz

echo "== fuzz"
FUZZ_SECONDS=${FUZZ_SECONDS:-5} ctest --test-dir "$root/build-san" --output-on-failure -L fuzz

#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a release build and an ASan+UBSan build;
# then the release suite once more under valgrind, and a short run of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/install-deps
jobs="$(nproc 2>/dev/null || echo 2)"

run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== release build"
run_suite build -DCMAKE_BUILD_TYPE=Release
echo "== sanitizer build (ASan+UBSan)"
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DZP_SANITIZE=ON
echo "== memcheck (valgrind, release build)"
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
  --suppressions=tests/valgrind.supp build/zp_tests --gtest_brief=1
echo "== fuzz (replay the kept inputs, then a few seconds per target)"
ZP_FUZZ_BUILD=build-fuzz fuzz/run "${ZP_FUZZ_SECONDS:-10}"

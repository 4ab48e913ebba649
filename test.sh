#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a release build and an ASan+UBSan build.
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

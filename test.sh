#!/usr/bin/env bash
# The test suite. With no argument, the full CI run: the format and include
# checks, a release build with every test, an ASan+UBSan build with every test,
# the release unit tests under valgrind, a short run of the fuzz targets, and the
# Debian package built, installed, run and removed.
# Each stage prints its wall and CPU time when it ends, and a summary closes the run.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'USAGE'
usage: ./test.sh [--quick | --help]

  (none)    the full run, as CI does it: format and include checks, release
            build and all tests (build/), ASan+UBSan build and all tests
            (build-asan/), valgrind memcheck of zp_tests, fuzz/run
            (ZP_FUZZ_SECONDS per target, default 10), web/build and the
            browser reader's test in headless Chromium, the Debian package
            built, checked with lintian, installed, run and removed, the
            Windows build (windows/build) and its tests under Wine (windows/test)
  --quick   the edit loop: include check, release build (build/) and the unit
            tests (ctest -L unit)
  --help    this text

Missing Debian packages from .ci/deps are installed first.
USAGE
}

mode=full
case "${1:-}" in
  "") ;;
  --quick) mode=quick ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
(($# <= 1)) || { usage >&2; exit 2; }

jobs="$(nproc 2>/dev/null || echo 2)"
summary=()
failed=()
run_start=$SECONDS
cpu_file="$(mktemp)"
trap 'rm -f "$cpu_file"' EXIT

# Sets cpu_now to the user + system CPU seconds of every child that has
# finished so far (and of theirs). Called, not substituted: `times` must run in
# this shell, since a subshell counts from zero.
children_cpu() {
  times >"$cpu_file"
  cpu_now="$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); n += p[1] * 60 + p[2] }
                            printf "%.0f\n", n }' "$cpu_file")"
}
children_cpu
run_cpu_start=$cpu_now

# Runs one stage and prints "== NAME (wall N s, CPU M s)" when it ends. A failed build or
# test stage ends the run, since later stages build on it; a failed check is
# noted and the run goes on, so that it still says whether the tests pass.
run_stage() {  # stop|go NAME COMMAND...
  local on_failure="$1" name="$2" start=$SECONDS cpu_start code=0
  children_cpu
  cpu_start=$cpu_now
  shift 2
  echo "== $name ..."
  "$@" || code=$?
  children_cpu
  local line="$name (wall $((SECONDS - start)) s, CPU $((cpu_now - cpu_start)) s)"
  if ((code != 0)); then
    line="$line FAILED"
    failed+=("$name")
  fi
  summary+=("$line")
  echo "== $line"
  if ((code != 0)) && [[ "$on_failure" == stop ]]; then finish; fi
}
stage() { run_stage stop "$@"; }
check() { run_stage go "$@"; }

finish() {
  echo "== ./test.sh ($mode), wall and CPU time per stage:"
  printf '     %s\n' "${summary[@]}"
  children_cpu
  echo "== total (wall $((SECONDS - run_start)) s, CPU $((cpu_now - run_cpu_start)) s)"
  if ((${#failed[@]} > 0)); then
    echo "== FAILED: ${failed[*]}" >&2
    exit 1
  fi
  exit 0
}

build() {  # DIR CMAKE_ARGUMENTS...
  local dir="$1"
  shift
  cmake -S . -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

tests() {  # DIR CTEST_ARGUMENTS...
  local dir="$1"
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

memcheck() {
  # grep's patterns run as PCRE2's JIT code, whose branches valgrind cannot
  # follow (every run reports them); the sanitizer build covers grep instead.
  # Every test that runs grep's search says Grep in its name.
  valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
    --suppressions=tests/valgrind.supp build/zp_tests --gtest_brief=1 --gtest_filter='-*Grep*'
}

stage "dependencies" bash .ci/install-deps
if [[ "$mode" == quick ]]; then
  check "include check" .ci/check-includes
  stage "release build" build build -DCMAKE_BUILD_TYPE=Release -DZP_BUILD_TESTS=ON
  stage "unit tests (release)" tests build -L unit
  finish
fi

check "format check" .ci/check-format
check "include check" .ci/check-includes
stage "release build" build build -DCMAKE_BUILD_TYPE=Release -DZP_BUILD_TESTS=ON
stage "all tests (release)" tests build
stage "sanitizer build (ASan+UBSan)" build build-asan -DCMAKE_BUILD_TYPE=Debug -DZP_SANITIZE=ON -DZP_BUILD_TESTS=ON
stage "all tests (ASan+UBSan)" tests build-asan
stage "memcheck (valgrind, release zp_tests)" memcheck
# Replays the kept inputs, then a few seconds per target.
stage "fuzz" env ZP_FUZZ_BUILD=build-fuzz fuzz/run "${ZP_FUZZ_SECONDS:-10}"
# The browser reader: web/dist (giflib and libopenmpt built once per source
# version, cached outside the tree), then the page in headless Chromium.
stage "web build (Emscripten)" web/build
stage "web test (headless Chromium)" web/test/web_e2e_test.sh build
# The web archive again, now that web/dist is built: its reader, shelf and links.
stage "site test with the reader (headless Chromium)" tests/site_e2e_test.sh build
# Builds the .deb from build/, installs it here, runs it and removes it again.
stage "Debian package (build, lintian, install, remove)" packaging/deb_test.sh build
# The Windows programs cross-built (libraries cached in ~/.cache/zp-reader/windows),
# then run under Wine against the release build's zptool.
stage "windows build (mingw-w64)" windows/build
stage "windows tests (Wine)" windows/test
finish

#!/usr/bin/env bash
# Installs what the project needs, builds the reader and the demo issue, and
# opens the demo in the reader. Arguments go on to zp_w32.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
bash .ci/install-deps --reader
installed=$SECONDS
# The tests are test.sh's: the reader builds without GoogleTest.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZP_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zptool demo
if ! cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zp_w32 || [[ ! -x build/zp_w32 ]]; then
  echo "run.sh: the reader build/zp_w32 could not be built" >&2
  exit 1
fi
if [[ ! -f build/demo/zp01.exe ]]; then
  echo "run.sh: the demo issue build/demo/zp01.exe was not built (is console-setup-linux installed?)" >&2
  exit 1
fi
# The reader opens the first zp*.exe and plays the first zp*.xm of its folder.
mkdir -p run
cp build/demo/zp01.exe build/demo/zp01.xm run/
echo "run.sh: installing took $((installed - start)) s, building $((SECONDS - installed)) s"
cd run
exec ../build/zp_w32 "$@"

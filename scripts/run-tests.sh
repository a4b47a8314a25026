#!/usr/bin/env bash
# Installs what is missing, builds the whole test suite and runs it.
#   scripts/run-tests.sh            regular build in build/
#   scripts/run-tests.sh --sanitize AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build"
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build_dir="$root/build-sanitize"
  extra+=(-DVORN_SANITIZE=ON)
fi
[ "${CI:-}" = "true" ] && extra+=(-DVORN_WERROR=ON)
"$root/scripts/build.sh" "$build_dir" -DVORN_BUILD_TESTS=ON -DVORN_BUILD_BENCHMARKS=ON "${extra[@]}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

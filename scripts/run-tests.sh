#!/usr/bin/env bash
# Installs what is missing, builds the whole test suite and runs it.
#   scripts/run-tests.sh            regular build in build/
#   scripts/run-tests.sh --sanitize AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
#   scripts/run-tests.sh --clang    built with clang (VORN_CXX, default clang++-14) in build-clang/
# The two options combine (build-clang-sanitize/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build"
extra=()
for arg in "$@"; do
  case "$arg" in
    --clang)
      export VORN_CXX="${VORN_CXX:-clang++-14}"
      build_dir="$build_dir-clang"
      ;;
    --sanitize)
      extra+=(-DVORN_SANITIZE=ON)
      sanitize=1
      ;;
    *)
      echo "unknown option: $arg" >&2
      exit 2
      ;;
  esac
done
[ -n "${sanitize:-}" ] && build_dir="$build_dir-sanitize"
[ "${CI:-}" = "true" ] && extra+=(-DVORN_WERROR=ON)
"$root/scripts/build.sh" "$build_dir" -DVORN_BUILD_TESTS=ON -DVORN_BUILD_BENCHMARKS=ON "${extra[@]}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

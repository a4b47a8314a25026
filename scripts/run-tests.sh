#!/usr/bin/env bash
# Installs what is missing, builds the whole test suite and runs it.
#   scripts/run-tests.sh            regular build in build/
#   scripts/run-tests.sh --sanitize AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
#                                   (the suite only, at -O1)
#   scripts/run-tests.sh --clang    built with clang (VORN_CXX, default clang++-14) in build-clang/
#   scripts/run-tests.sh --fuzz     the libraries and the fuzz targets of fuzz/ only, built with clang,
#                                   instrumented and sanitized, in build-fuzz/; each target replays
#                                   its corpus and fuzzes for VORN_FUZZ_SECONDS (default 20). The
#                                   suite itself already runs sanitized under --sanitize.
# --clang and --sanitize combine (build-clang-sanitize/). Under CI=true, --clang is --fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build"
extra=()
suite=(-DVORN_BUILD_TESTS=ON -DVORN_BUILD_BENCHMARKS=ON)
args=("$@")
if [ "${CI:-}" = "true" ]; then
  for i in "${!args[@]}"; do
    [ "${args[$i]}" = "--clang" ] && args[$i]=--fuzz
  done
fi
for arg in ${args[@]+"${args[@]}"}; do
  case "$arg" in
    --clang)
      export VORN_CXX="${VORN_CXX:-clang++-14}"
      build_dir="$build_dir-clang"
      ;;
    --fuzz)
      export VORN_CXX="${VORN_CXX:-clang++-14}"
      build_dir="$root/build-fuzz"
      extra+=(-DVORN_BUILD_FUZZERS=ON)
      suite=(-DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCHMARKS=OFF -DVORN_BUILD_EXAMPLES=OFF)
      fuzz=1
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
if [ -n "${sanitize:-}" ] && [ -z "${fuzz:-}" ]; then
  build_dir="$build_dir-sanitize"
  # The benchmarks and the example host run in the regular build; here they
  # would only be compiled again.
  suite=(-DVORN_BUILD_TESTS=ON -DVORN_BUILD_BENCHMARKS=OFF -DVORN_BUILD_EXAMPLES=OFF)
fi
if [ "${CI:-}" = "true" ]; then
  extra+=(-DVORN_WERROR=ON)
  # CI builds from scratch and reads only test results: no debug information,
  # except line tables where a sanitizer symbolises its report.
  if [ -n "${sanitize:-}${fuzz:-}" ]; then
    extra+=(-DVORN_DEBUG_INFO=lines)
  else
    extra+=(-DVORN_DEBUG_INFO=none)
  fi
fi
"$root/scripts/build.sh" "$build_dir" "${suite[@]}" "${extra[@]}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

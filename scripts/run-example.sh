#!/usr/bin/env bash
# Installs what is missing, builds the example host and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build"
"$root/scripts/build.sh" "$build_dir" -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCHMARKS=OFF
"$build_dir/examples/vorn-example-host"

#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh <build-dir> [extra cmake arguments...]
# VORN_CXX chooses the C++ compiler (e.g. clang++-14) of a new build tree;
# unset, CMake's default (g++) is used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1; shift
"$root/scripts/setup.sh"
compiler=()
[ -n "${VORN_CXX:-}" ] && compiler=(-DCMAKE_CXX_COMPILER="$VORN_CXX")
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VORN_BUILD_TYPE:-RelWithDebInfo}" \
  "${compiler[@]}" "$@" >/dev/null

# One compile job per core, but no more than the memory holds: a sanitized
# translation unit of this code base can take close to 2 GiB.
jobs=$(nproc)
available_kib=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
if [ "${available_kib:-0}" -gt 0 ]; then
  by_memory=$(( available_kib / (2 * 1024 * 1024) ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
cmake --build "$build_dir" --parallel "${VORN_BUILD_JOBS:-$jobs}"

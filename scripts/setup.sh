#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  libboost-dev libcereal-dev rapidjson-dev libutfcpp-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libgumbo-dev
)
# A clang compiler asked for through VORN_CXX (clang++-14 -> clang-14).
case "${VORN_CXX:-}" in
  clang++*) packages+=("clang${VORN_CXX#clang++}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

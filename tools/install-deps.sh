#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
# Elsewhere it only names them. With "fuzz", also what the fuzz targets need.
set -euo pipefail

packages=(cmake ninja-build g++ binutils ccache pkg-config libgtest-dev robin-map-dev
          libcurl4-openssl-dev clang-format openjdk-17-jdk-headless junit5
          python3 time)
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-dev)

missing=()
if command -v dpkg-query >/dev/null; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
else
  echo "Not a Debian system: make sure these are installed: ${packages[*]}" >&2
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

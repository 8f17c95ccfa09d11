#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it does
# nothing (and prints nothing) when all of them are already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  ccache mold lld valgrind libncurses-dev libpcre2-dev zlib1g-dev
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libzip-dev
  python3 python3-dbfread python3-openpyxl tmux wget
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

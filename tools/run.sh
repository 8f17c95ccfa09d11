#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts VDREMI on it.  Arguments after
# the script are passed on as VDREMI's second argument ("$", a batch code).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target vdremi vdinit
[ -f demo/FILES.DBF ] || build/tools/vdinit/vdinit demo
exec build/vdremi/vdremi ./demo "$@"

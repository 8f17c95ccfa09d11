#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts VDREMO on it.  An argument after
# the script is passed on as VDREMO's second argument (one character: the
# application code).  STATION=02 starts it in the simplified mode.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target vdremo vdinit
[ -f demo/FILES.DBF ] || build/tools/vdinit/vdinit demo
exec build/vdremo/vdremo ./demo "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts the reports program VDREMT on
# it.  Arguments after the script are passed on as VDREMT's second argument
# ("$", or the code of a general command to run unattended).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target vdremt vdinit
[ -f demo/FILES.DBF ] || build/tools/vdinit/vdinit demo
exec build/vdremt/vdremt ./demo "$@"

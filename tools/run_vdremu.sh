#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts the utility program VDREMU on
# it.  Arguments after the script are passed on as VDREMU's second
# argument ("/coer_gl" for the unattended global check, or "$").
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target vdremu vdinit
[ -f demo/FILES.DBF ] || build/tools/vdinit/vdinit demo
exec build/vdremu/vdremu ./demo "$@"

#!/usr/bin/env bash
# Builds one program and the demo builder, creates the demo database in
# ./demo when there is none, and starts the program on it:
#   run_program.sh PROGRAM [ARG]   (vdremi, vdremo, vdremt or vdremu)
# ARG is passed on as the program's second argument.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
shift
bash tools/build.sh "$program" vdinit
[ -f demo/FILES.DBF ] || build/tools/vdinit/vdinit demo
exec "build/$program/$program" ./demo "$@"

#!/bin/bash
# The evaluator workloads through xbeval, one process each (start and open
# included): block evaluation (also with its constant text and date in
# variables, so that no call is worked out when compiling), macro text
# compiled anew, 100,000 appends
# under FLOCK(), 100,000 random seeks and one ordered pass over a shared
# table, unlocked and under FLOCK().
#   bench/xbeval/run.sh [path/to/xbeval] [runs]
# Prints the best and the median wall time of each workload in ms.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
xbeval=$(realpath "${1:-$here/../../build/tools/xbeval}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

ms() {  # runs the script once, prints its wall time in ms
  # The clock is read by the shell itself: a "date" process would add its
  # own start-up (a millisecond or more) to every figure.
  local t0 t1
  t0=${EPOCHREALTIME/[.,]/}
  "$xbeval" < "$1" > out.txt
  t1=${EPOCHREALTIME/[.,]/}
  if grep -q '^E ' out.txt; then echo "failed: $1" >&2; cat out.txt >&2; exit 1; fi
  echo $(( (t1 - t0) / 1000 ))
}

measure() {  # name script [setup]
  local name=$1 script=$here/$2 times=()
  for ((i = 0; i < runs; i++)); do
    if [ -n "${3:-}" ]; then rm -f BENCH*; "$xbeval" < "$here/$3" > /dev/null; fi
    times+=("$(ms "$script")")
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf '%-32s best %5d ms   median %5d ms\n' "$name" "${sorted[0]}" "${sorted[$((runs / 2))]}"
}

measure "200k block evaluations" block.prg
measure "the same, text and date in variables" block_vars.prg
measure "100k macro texts" macro.prg
measure "100k appends under FLOCK()" create.prg create.prg
measure "100k seeks, shared unlocked" seek.prg
measure "100k seeks, shared locked" seek_locked.prg
measure "ordered pass, shared unlocked" pass.prg
measure "ordered pass, shared locked" pass_locked.prg

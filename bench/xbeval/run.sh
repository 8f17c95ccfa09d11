#!/bin/bash
# The evaluator workloads through xbeval, one process each (start and open
# included): the start alone (xbeval '1'), block evaluation (200,000 and
# 2,000,000 runs) (also with its constant text and date in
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

start_ms() {  # one start of xbeval with nothing to do
  local t0 t1
  t0=${EPOCHREALTIME/[.,]/}
  "$xbeval" 1 > /dev/null
  t1=${EPOCHREALTIME/[.,]/}
  echo $(( (t1 - t0) / 100 ))
}

measure_start() {  # in tenths of a ms
  local times=()
  for ((i = 0; i < runs; i++)); do times+=("$(start_ms)"); done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf '%-32s best %3d.%d ms  median %3d.%d ms\n' "start (xbeval '1')" \
    $((sorted[0] / 10)) $((sorted[0] % 10)) $((sorted[runs / 2] / 10)) $((sorted[runs / 2] % 10))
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

measure_start
measure "200k block evaluations" block.prg
measure "the same, text and date in variables" block_vars.prg
measure "2M block evaluations" block_2m.prg
measure "100k macro texts" macro.prg
measure "100k appends under FLOCK()" create.prg create.prg
measure "100k seeks, shared unlocked" seek.prg
measure "100k seeks, shared locked" seek_locked.prg
measure "ordered pass, shared unlocked" pass.prg
measure "ordered pass, shared locked" pass_locked.prg

#!/bin/bash
# Writes the list of functions a start runs (xbeval '1' and VDREMI on the
# demo database up to its main menu), for the linker to place side by
# side: a start then touches a few hundred kilobytes of code instead of a
# window of 64 KB in every corner of the program.  Run it after a change
# that moves what a start runs, then rebuild; a stale list only places
# fewer functions together, it never changes what the programs do.
#
#   bench/start/order.sh [build dir]
# Needs valgrind (callgrind).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../../build}")
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

profile() {  # output command...
  local out=$1
  shift
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
}

profile "$work/xbeval.cg" "$build/tools/xbeval" 1
"$build/tools/vdinit/vdinit" "$work/demo" >/dev/null
: >"$work/keys"
VDREM_KEYS=$work/keys profile "$work/vdremi.cg" "$build/vdremi/vdremi" "$work/demo/"

# Callgrind names a function once, "(id) name", and by its id after; the
# names of both runs in first-seen order, each once.
awk '
  match($0, /^c?fn=\([0-9]+\) /) {
    name = substr($0, RLENGTH + 1)
    if (name !~ /^0x/ && !(name in seen)) { seen[name] = 1; print name }
  }' "$work/xbeval.cg" "$work/vdremi.cg" >"$here/order.txt"
echo "$(wc -l <"$here/order.txt") functions in $here/order.txt"

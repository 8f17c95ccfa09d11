#!/bin/bash
# What a start costs: xbeval with nothing to do (xbeval '1') and VDREMI on
# the demo database up to the first wait for a key (its main menu), each
# the median of N runs of: CPU (user + system), minor page faults, the
# largest resident size, and, once, what the dynamic loader did (objects
# mapped, symbol and relative relocations) and the shared libraries mapped.
# On a virtual machine every page a start touches costs tens of
# microseconds, so the faults and the relocations are the figures to watch.
#
#   bench/start/run.sh [build dir] [runs]
# Needs GNU time (/usr/bin/time).  VDREMI runs headless with an empty key
# script: it ends (code 125) where it first waits, and the screen there is
# shown so the reader sees the run reached the main menu.
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build}")
runs=${2:-7}
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 1; }
exec 2>&1  # notes in order with the figures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line of medians for the command after the label.
measure() {  # label command...
  local label=$1
  shift
  # The shell's own timing reads the CPU to the microsecond (GNU time's
  # to the hundredth of a second); the faults and the size come from GNU
  # time in runs of their own.
  local TIMEFORMAT='%3U %3S'
  for ((i = 0; i < runs; i++)); do
    { time "$@" >/dev/null 2>/dev/null; } 2>"$work/cpu.txt" || true
    /usr/bin/time -f '%R %M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    echo "$(tail -1 "$work/cpu.txt") $(tail -1 "$work/time.txt")"
  done >"$work/runs.txt"
  awk -v label="$label" '
    { cpu[NR] = ($1 + $2) * 1000; flt[NR] = $3; rss[NR] = $4 }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return a[int((n + 1) / 2)]
    }
    END {
      printf "%-28s CPU %5.1f ms   page faults %5d   resident %6.1f MB   (medians of %d)\n",
        label, median(cpu, NR), median(flt, NR), median(rss, NR) / 1024, NR
    }' "$work/runs.txt"
}

# The dynamic loader's own account of one start, and the libraries mapped.
loader() {  # label command...
  local label=$1
  shift
  LD_DEBUG=statistics LD_DEBUG_OUTPUT="$work/ld" "$@" >/dev/null 2>&1 || true
  cat "$work"/ld.* 2>/dev/null | awk -v label="$label" '
    /number of relocations:/ { rel = $NF }
    /number of relative relocations:/ { relr = $NF }
    /total startup time in dynamic loader:/ { cyc = $(NF - 1) }
    END { printf "%-28s relocations %6d   relative %6d   loader %6.1f Mcycles\n", label, rel, relr, cyc / 1e6 }'
  rm -f "$work"/ld.*
  echo "  libraries: $(LD_TRACE_LOADED_OBJECTS=1 "$1" 2>/dev/null | awk '/=>/ {print $1}' | tr '\n' ' ')"
}

xbeval=$build/tools/xbeval
if [ -x "$xbeval" ]; then
  measure "xbeval '1'" "$xbeval" 1
  loader "xbeval '1'" "$xbeval" 1
else
  echo "no xbeval at $xbeval" >&2
fi

vdremi=$build/vdremi/vdremi
vdinit=$build/tools/vdinit/vdinit
if [ -x "$vdremi" ] && [ -x "$vdinit" ]; then
  "$vdinit" "$work/demo" >/dev/null
  : >"$work/keys"
  export VDREM_KEYS=$work/keys
  measure "VDREMI to its main menu" "$vdremi" "$work/demo/"
  loader "VDREMI to its main menu" "$vdremi" "$work/demo/"
  VDREM_SCREEN_DUMP=$work/screen.txt "$vdremi" "$work/demo/" >/dev/null 2>&1 || true
  echo "  the screen where it waited:"
  sed -n '2,6p' "$work/screen.txt" 2>/dev/null | sed 's/^/    /'
else
  echo "no vdremi or vdinit under $build" >&2
fi
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo), load $(cut -d' ' -f1-3 /proc/loadavg)"

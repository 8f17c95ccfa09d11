#!/bin/bash
# Shared navigation through xbeval, the way stations read all day: tables
# of 10,000 / 100,000 / 1,000,000 records (7 fields, a memo on every tenth,
# indexes on CODE and DTOS(DDATE)+CODE) opened shared, with and without
# FLOCK().  Prints the median wall time of 5 runs of each workload (one
# process each, start and open included) and, when strace is there, the
# system calls per DBSKIP() and per DBSEEK().
#
#   bench/shared_nav.sh [build/tools/xbeval] [scratch folder]
set -eu
XB=${1:-build/tools/xbeval}
DIR=${2:-$(mktemp -d)}
[ -x "$XB" ] || { echo "no xbeval at $XB" >&2; exit 1; }

make_table() {  # folder records
  mkdir -p "$1"
  "$XB" >/dev/null <<X
DBCREATE('$1/t', {{'CODE','C',10,0},{'NAME','C',40,0},{'QTY','N',12,3},{'PRICE','N',14,4},{'DDATE','D',8,0},{'OK','L',1,0},{'NOTE','M',10,0}})
DBUSEAREA(.T., NIL, '$1/t', 'T', .F.)
AEVAL(ARRAY($2), {|x,i| DBAPPEND(), FIELDPUT(1, STRZERO((i*7919)%$2,10)), FIELDPUT(2, 'Name '+STR(i)), FIELDPUT(3, i*1.5), FIELDPUT(4, i/3), FIELDPUT(5, STOD('20200101')+i%2000), FIELDPUT(6, i%2==0), IIF(i%10==0, FIELDPUT(7, 'memo '+STR(i)), NIL)})
DBCREATEINDEX('$1/tc', 'CODE')
DBCREATEINDEX('$1/td', 'DTOS(DDATE)+CODE')
DBCLOSEAREA()
X
}

opening() {  # folder lock(.T./.F.) order
  printf "%s\n" "DBUSEAREA(.T., NIL, '$1/t', 'T', .T.)" "DBSETINDEX('$1/tc')" "DBSETINDEX('$1/td')" \
    "IIF($2, FLOCK(), NIL)" "DBSETORDER($3)"
}
pass() {  # folder steps lock
  opening "$1" "$3" 2
  echo "DBGOTOP()"
  echo "nS := 0"
  echo "AEVAL(ARRAY($2), {|| nS += FIELDGET(3), DBSKIP()})"
}
seeks() {  # folder count records lock
  opening "$1" "$4" 1
  echo "nS := 0"
  echo "AEVAL(ARRAY($2), {|x,i| nS += IIF(DBSEEK(STRZERO((i*104729)%$3,10)), FIELDGET(3), 0)})"
}

median_ms() {  # script text on stdin of each run
  local text; text=$(cat)
  for _ in 1 2 3 4 5; do
    local s e; s=$(date +%s%N); "$XB" <<<"$text" >/dev/null; e=$(date +%s%N)
    echo $(((e - s) / 1000000))
  done | sort -n | sed -n 3p
}

calls() {  # script text on stdin: pread, fcntl and fstat calls of one run
  local text; text=$(cat)
  strace -f -c -o "$DIR/strace.txt" "$XB" <<<"$text" >/dev/null
  awk '$NF ~ /^(pread64|fcntl|newfstatat|fstat)$/ {n += $4} END {print n + 0}' "$DIR/strace.txt"
}

for n in 10000 100000 1000000; do [ -f "$DIR/t$n/T.DBF" ] || make_table "$DIR/t$n" $n; done
for n in 10000 100000 1000000; do
  echo "20,000 records in index order, unlocked, table of $n: $(pass "$DIR/t$n" 20000 .F. | median_ms) ms"
done
T=$DIR/t100000
echo "ordered pass of 100,000, unlocked: $(pass "$T" 100000 .F. | median_ms) ms; under FLOCK(): $(pass "$T" 100000 .T. | median_ms) ms"
echo "100,000 random seeks, unlocked: $(seeks "$T" 100000 100000 .F. | median_ms) ms; under FLOCK(): $(seeks "$T" 100000 100000 .T. | median_ms) ms"
if command -v strace >/dev/null; then
  base=$(pass "$T" 0 .F. | calls); skips=$(pass "$T" 10000 .F. | calls)
  echo "system calls per DBSKIP(), unlocked: $(awk "BEGIN {print ($skips - $base) / 10000}")"
  base=$(seeks "$T" 0 100000 .F. | calls); sk=$(seeks "$T" 10000 100000 .F. | calls)
  echo "system calls per DBSEEK() reading a field, unlocked: $(awk "BEGIN {print ($sk - $base) / 10000}")"
fi

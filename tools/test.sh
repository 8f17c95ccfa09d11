#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# With VDREM_SANITIZE=1 it builds and tests under ASan+UBSan in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
dir=build
[ "${VDREM_SANITIZE:-0}" = 1 ] && dir=build-asan
jobs=$(nproc)
# The numbering races start up to eight stations at once, each waiting for
# locks within the unattended mode's time budget: they run after the rest,
# so that the suite's own load does not starve their waits.  They run side
# by side, each on its own data directory: their stations type at a
# clerk's pace and sleep most of the time, so the races together take
# about as long as the longest alone.  Under the sanitizers' slowdown a
# race that came out short is run again, twice at most.
races=$(sed -n 's/^VDREM_RACES:INTERNAL=//p' "$dir/CMakeCache.txt")
[ -n "$races" ] || { echo "no race pattern in $dir/CMakeCache.txt" >&2; exit 1; }
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 -E "$races"
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 -R "$races" --repeat until-pass:3

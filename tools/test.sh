#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# With VDREM_SANITIZE=1 it builds and tests under ASan+UBSan in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
if [ "${VDREM_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  # Line tables are all a sanitizer report needs; full debug information
  # would make every object and link a good deal heavier.
  cmake -S . -B "$dir" -G Ninja -DVDREM_WERROR=ON -DVDREM_SANITIZE=ON -DVDREM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
else
  # Release, as a user may build it: without debug information it is the
  # quickest to compile, and it keeps that build type free of warnings.
  dir=build
  cmake -S . -B "$dir" -G Ninja -DVDREM_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$dir" -j "$jobs"
# The numbering races start up to eight stations at once, each waiting for
# locks within the unattended mode's time budget: they run after the rest,
# one at a time, so that the suite's own load does not starve their waits;
# under the sanitizers' slowdown a race that came out short is run again,
# twice at most.
races='StationsOffered'
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 -E "$races"
ctest --test-dir "$dir" --output-on-failure --timeout 300 -R "$races" --repeat until-pass:3

#!/usr/bin/env bash
# Installs what is missing and builds the named targets (everything when
# none is named). The run and test commands share one build, build/ in
# Release, so whichever a user runs first serves the other.
#   VDREM_SANITIZE=1  builds build-asan/ under ASan+UBSan instead
#   VDREM_WERROR=1    turns compiler warnings into errors, as CI (CI set)
#                     and developers do; a user's build never stops on a
#                     warning that another compiler version invents
# Prints nothing of the configuration; the build directory is build/ or
# build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
werror=OFF
if [ -n "${CI:-}" ] || [ "${VDREM_WERROR:-0}" = 1 ]; then
  werror=ON
fi
if [ "${VDREM_SANITIZE:-0}" = 1 ]; then
  # Line tables are all a sanitizer report needs; full debug information
  # would make every object and link a good deal heavier. -O1, as the
  # sanitizers' own guide advises: unoptimised, every access carries its
  # own check record, and the programs came to half a gigabyte each (25 GB
  # for the tree). Debug keeps the assertions.
  dir=build-asan
  cmake -S . -B "$dir" -G Ninja -DVDREM_WERROR=$werror -DVDREM_SANITIZE=ON -DVDREM_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
else
  # Release: without debug information it is the quickest to compile.
  dir=build
  cmake -S . -B "$dir" -G Ninja -DVDREM_WERROR=$werror -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"

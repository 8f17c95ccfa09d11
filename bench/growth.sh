#!/usr/bin/env bash
# The long runs measured as they grow: each benchmark below at its three
# sizes (ten times apart), printed as one markdown table per run with the
# wall-clock and CPU time per item, ready for the README's "Growth"
# section.  The benchmark programs' own output goes to the error output.
#
#   bash bench/growth.sh [build dir]      (default: build; needs -DVDREM_BENCH=ON)
#
# GROWTH_MIN_TIME (seconds, default 0.5) is how long a size is repeated at
# least; the largest sizes run once.  The whole set takes some minutes.
set -euo pipefail

build=${1:-build}
min_time=${GROWTH_MIN_TIME:-0.5}
bench_dir="$build/bench"
work=$(mktemp -d /tmp/vdrem-growth-XXXXXX)
trap 'rm -rf "$work"' EXIT

# program | benchmark | what the run is | the item counted
runs=(
  "fac_valid_bench|BM_ValidateInvoice|Invoice validation (final), the lines on 10,000 lots|line"
  "tran_valid_bench|BM_ValidateReceipt|Receipt validation (final)|lot"
  "cexp_run_bench|BM_PostingRunContareScript|Posting run over a month of cash documents, the lines from a compiled posting script|document"
  "lotf_cmp_bench|BM_MonthlyAverage|Monthly average of the stock cards, ten issue lines a document|issue line"
  "facf_extract_bench|BM_ExtractOneCashPass|Partner card extraction, invoices of three months with a collection each|invoice"
  "pac_bench|BM_ExportCatalogue|Package export of the goods catalogue (the demo's ENOMMT)|article"
  "pac_bench|BM_ImportArticles|Package import of new articles (the demo's INOMMT, one journaled transaction)|article"
)

for run in "${runs[@]}"; do
  IFS='|' read -r program benchmark _ _ <<<"$run"
  if [[ ! -x "$bench_dir/$program" ]]; then
    echo "growth.sh: $bench_dir/$program is not built (configure with -DVDREM_BENCH=ON)" >&2
    exit 1
  fi
  echo "growth.sh: $program $benchmark" >&2
  "$bench_dir/$program" --benchmark_filter="^$benchmark/[0-9]+(/|$)" --benchmark_min_time="$min_time" \
    --benchmark_out_format=json --benchmark_out="$work/$benchmark.json" >&2 ||
    echo "growth.sh: $program ended with code $?" >&2
done

echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)" \
  "(\`bash bench/growth.sh build\`):"
for run in "${runs[@]}"; do
  IFS='|' read -r program benchmark title item <<<"$run"
  python3 - "$work/$benchmark.json" "$program" "$benchmark" "$title" "$item" <<'PY'
import json, sys

path, program, benchmark, title, item = sys.argv[1:]
to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}

def shown(us):
    if us >= 1e6:
        return f"{us / 1e6:.3g} s"
    if us >= 1000:
        return f"{us / 1000:.3g} ms"
    return f"{us:.3g} us"

try:
    results = json.load(open(path))["benchmarks"]
except (OSError, ValueError, KeyError):
    results = []  # the program stopped before writing its results
rows = []
for b in results:
    if b.get("run_type", "iteration") != "iteration":
        continue
    n = int(b["name"].split("/")[1])
    if b.get("error_occurred"):
        rows.append((n, "failed: " + b.get("error_message", ""), "", ""))
        continue
    unit = to_us[b["time_unit"]]
    wall, cpu = b["real_time"] * unit, b["cpu_time"] * unit
    rows.append((n, shown(wall), shown(wall / n), shown(cpu / n)))
print()
print(f"**{title}**, per {item} (`{program}`, `{benchmark}`):")
print()
plural = item + "s"
print(f"| {plural[0].upper() + plural[1:]} | whole run | wall-clock per {item} | CPU per {item} |")
print("|---|---|---|---|")
for row in sorted(rows):
    print(f"| {row[0]:,} | " + " | ".join(row[1:]) + " |")
if not rows:
    print("| the benchmark stopped: see its output | | | |")
PY
done

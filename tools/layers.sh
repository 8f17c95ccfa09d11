#!/usr/bin/env bash
# Lists every #include that points up the layers and fails when there is one.
# A layer stands on the layers below it and never on one above or beside it:
#   platform/xbase < platform/codepage < platform/dbf < platform/console
#   < framework < ui < output < reference < documents < userfiles
#   < goods (goods/taxes < goods/stock; goods/packages beside them; both
#     under goods/catalog)
#   < receipts < issues < payments < cards < program < vdremi, vdremt
#   < vdremo, vdremu < tools
# (program: the road, screens and family list every program shares)
# (VDREMO and VDREMU are the goods program with other menus: they stand on
# its main module)
# tests/, bench/ and test files (*_test.cpp) may include anything.
# Includes still waiting for their piece to move are listed, with the
# reason, in tools/layers.allow ("<file> <included header>" a line); a
# listed include that is gone is reported too, so the list only shrinks.
# Calls by name count as includes: a function reached by its registered
# name from below every module that registers it must be a plug-in point
# named in tools/layers.plugins (tools/layers_calls.py).
# Usage: layers.sh [source-tree]   (default: the tree holding this script)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

dirs=()
for d in platform framework ui output reference documents userfiles goods \
         receipts issues payments cards program vdremi vdremo vdremt vdremu tools; do
  [ -d "$d" ] && dirs+=("$d")
done

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
allow=tools/layers.allow
[ -f "$allow" ] || allow=/dev/null

{ grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' \
       --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' "${dirs[@]}" || true; } |
awk -F: -v allow="$allow" '
function layer(p) {
  if (p ~ /^platform\/(xbase|codepage|dbf|console)\//) { split(p, a, "/"); return a[2] }
  if (p ~ /^goods\/(taxes|stock|packages|catalog)\//) { split(p, a, "/"); return "goods/" a[2] }
  if (p ~ /^(tests|bench)\// || p ~ /_test\.cpp$/) return "tests"
  split(p, a, "/"); return a[1]
}
BEGIN {
  n = split("xbase:1 codepage:2 dbf:3 console:4 framework:10 ui:11 output:12 " \
            "reference:13 documents:14 userfiles:15 goods/taxes:16 goods/packages:16 " \
            "goods/stock:17 goods/catalog:18 goods:19 receipts:20 issues:21 payments:22 " \
            "cards:23 program:24 vdremi:25 vdremt:25 vdremo:26 vdremu:26 tools:27 tests:99", kv, " ")
  for (i = 1; i <= n; i++) { split(kv[i], p, ":"); height[p[1]] = p[2] }
  found = 0
  while ((getline entry < allow) > 0) {
    sub(/#.*/, "", entry)
    if (split(entry, w, " ") == 2) allowed[w[1] " " w[2]] = 1
  }
}
{
  file = $1; line = $2
  text = $0; sub(/^[^:]*:[^:]*:/, "", text)
  target = text
  sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
  from = layer(file); to = layer(target)
  if (!(from in height) || !(to in height) || from == to) next
  # goods/packages stands beside goods/stock, not under it.
  if (height[to] < height[from] && !(from == "goods/stock" && to == "goods/packages")) next
  if ((file " " target) in allowed) { seen[file " " target] = 1; next }
  printf "%s:%s: %s includes %s (%s is not below %s)\n", file, line, from, target, to, from
  found = 1
}
END {
  for (k in allowed) if (!(k in seen)) {
    split(k, w, " ")
    printf "%s: no longer includes %s: drop the line from %s\n", w[1], w[2], allow
    found = 1
  }
  exit found
}
' >"$report" || status=$?
sort -t: -k1,1 -k2,2n "$report"
if [ "$status" != 0 ]; then
  echo "includes pointing up the layers: move each piece to the layer where it belongs" >&2
fi
if ! python3 "$root/tools/layers_calls.py" "$root"; then
  echo "calls by name pointing up the layers: move the function down, or name the plug-in point in tools/layers.plugins" >&2
  status=1
fi
exit "$status"

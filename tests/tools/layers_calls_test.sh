#!/usr/bin/env bash
# The check of calls by name on a small tree: a call up the layers is a
# fault unless the name is a listed plug-in point; a call down or beside is
# fine; a listed name nobody calls upwards any more is reported.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/ui "$tree"/output "$tree"/framework "$tree"/tools
printf '%s\n' 'static const FunctionEntry t[] = {{"H_SHOW", show}};' >"$tree/output/show.cpp"
printf '%s\n' 'static const FunctionEntry t[] = {{"H_BELOW", below}};' >"$tree/framework/below.cpp"
printf '%s\n' 'void f() { call_named("H_BELOW", {}); }' >"$tree/ui/calls_down.cpp"
fail=0
expect() {  # expect <exit code> <text the output holds, or ""> <what>
  out=$(python3 "$check" "$tree" 2>&1); rc=$?
  if [ "$rc" != "$1" ] || { [ -n "$2" ] && ! grep -qF -- "$2" <<<"$out"; }; then
    echo "FAILED: $3 (exit $rc): $out"; fail=1
  fi
}
expect 0 "" "a call down the layers passes"
printf '%s\n' 'void g() { if (registered("H_SHOW")) call_named("H_SHOW", {}); }' >"$tree/ui/calls_up.cpp"
expect 1 "ui/calls_up.cpp:1: ui calls H_SHOW by name, registered only in output" "a call up is reported"
printf '%s\n' 'H_SHOW  # the output layer fills it in' >"$tree/tools/layers.plugins"
expect 0 "" "a listed plug-in point passes"
rm "$tree/ui/calls_up.cpp"
expect 1 "H_SHOW is no longer called from below" "a listed name nobody calls upwards is reported"
printf '%s\n' 'static const FunctionEntry t[] = {{"H_SHOW", show2}};' >"$tree/framework/show2.cpp"
printf '%s\n' 'void g() { call_named("H_SHOW", {}); }' >"$tree/ui/calls_up.cpp"
: >"$tree/tools/layers.plugins"
expect 0 "" "a name also registered below the caller passes"
exit $fail

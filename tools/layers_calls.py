#!/usr/bin/env python3
"""Calls by name that point up the layers.

A function reached by its registered name (call_named("X"), rt.call("X"),
registered("X"), registry().find("X")) is a dependency like an #include:
when every module registering X stands above the caller, the caller leans
on a layer it must not know.  Such a call is allowed only for the names in
tools/layers.plugins, each a deliberate plug-in point: a hook a higher
layer (usually a program) fills in, which the caller does without when it
is not registered.  A listed name nobody calls upwards any more is
reported too, so the list only shrinks.

Usage: layers_calls.py [source-tree]   (prints one line per fault; exit 1)
"""
import collections
import os
import re
import sys

HEIGHT = {
    "xbase": 1, "codepage": 2, "dbf": 3, "console": 4, "framework": 10, "ui": 11,
    "output": 12, "reference": 13, "documents": 14, "userfiles": 15,
    "goods/taxes": 16, "goods/packages": 16, "goods/stock": 17, "goods/catalog": 18,
    "goods": 19, "receipts": 20, "issues": 21, "payments": 22, "cards": 23,
    "program": 24, "vdremi": 25, "vdremt": 25, "vdremo": 26, "vdremu": 26, "tools": 27,
}
DIRS = ["platform", "framework", "ui", "output", "reference", "documents", "userfiles",
        "goods", "receipts", "issues", "payments", "cards", "program", "vdremi", "vdremo",
        "vdremt", "vdremu", "tools"]
# A table entry {"NAME", fn} or an add("NAME", fn) registers NAME.
REGISTERS = [re.compile(r'\{\s*"([A-Z_][A-Z_0-9]*)"\s*,\s*[&A-Za-z_]'),
             re.compile(r'\.add\(\s*"([A-Z_][A-Z_0-9]*)"')]
CALLS = re.compile(r'\b(?:call_named|call|call_if_present|registered|find)\(\s*"([A-Z_][A-Z_0-9]*)"')


def layer(path):
    parts = path.split("/")
    if parts[0] == "platform":
        return parts[1]
    if parts[0] == "goods" and len(parts) > 2 and parts[1] in ("taxes", "stock", "packages", "catalog"):
        return "goods/" + parts[1]
    return parts[0]


def below_or_beside(registrar, caller):
    if registrar == "goods/packages" and caller == "goods/stock":
        return True  # packages stand beside stock
    return HEIGHT[registrar] <= HEIGHT[caller]


def sources(root):
    for top in DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")) and not name.endswith("_test.cpp"):
                    path = os.path.relpath(os.path.join(folder, name), root)
                    if layer(path) in HEIGHT:
                        yield path


def plugins(root):
    names = set()
    path = os.path.join(root, "tools", "layers.plugins")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            words = line.split("#", 1)[0].split()
            if words:
                names.add(words[0])
    return names


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    registrars = collections.defaultdict(set)
    calls = []
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for pattern in REGISTERS:
                    for m in pattern.finditer(line):
                        registrars[m.group(1)].add(layer(path))
                for m in CALLS.finditer(line):
                    calls.append((path, number, m.group(1)))
    allowed = plugins(root)
    used = set()
    faults = []
    for path, number, name in calls:
        caller = layer(path)
        found = registrars.get(name)
        if not found or any(below_or_beside(r, caller) for r in found):
            continue
        if name in allowed:
            used.add(name)
            continue
        faults.append(f"{path}:{number}: {caller} calls {name} by name, registered only in "
                      f"{', '.join(sorted(found))} (above {caller})")
    for name in sorted(allowed - used):
        faults.append(f"tools/layers.plugins: {name} is no longer called from below: drop its line")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

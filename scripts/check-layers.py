#!/usr/bin/env python3
"""Fails when a source file includes against the layer order, or when the src/ folders include each other in a
circle. The layers, highest first:

    app  ->  pages (mainwindow, schedules, access, protection)  ->  widgets  ->  core  ->  platform

A folder may include its own layer's headers and any lower layer's. Pages may include each other as long
as no circle forms. helper/ (kestrix) stands beside app/ and may use only core and platform.
"""
import os
import re
import sys
from collections import defaultdict

RANK = {
    "app": 4,
    "helper": 4,
    "mainwindow": 3,
    "schedules": 3,
    "access": 3,
    "protection": 3,
    "widgets": 2,
    "core": 1,
    "platform": 0,
}
# What a folder may use besides the rank rule.
ONLY = {"helper": {"helper", "core", "platform"}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    top = path.split("/", 1)[0]
    return top if top in RANK else None


def main(root):
    src = os.path.join(root, "src")
    problems = []
    graph = defaultdict(set)
    for base, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, src)
            here = folder_of(rel)
            if here is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    there = folder_of(match.group(1))
                    if there is None or there == here:
                        continue
                    graph[here].add(there)
                    allowed = ONLY.get(here)
                    if (allowed is not None and there not in allowed) or RANK[there] > RANK[here]:
                        problems.append(f"src/{rel}:{number}: {here} may not include {match.group(1)}")
    # Circles among the folders (pages on one layer can only form these).
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                circle = trail[trail.index(nxt):] + [nxt]
                problems.append("folders include each other in a circle: " + " -> ".join(circle))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))

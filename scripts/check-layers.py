#!/usr/bin/env python3
"""Fails when a source file uses a folder against the layer order, or when the src/ folders use each other in
a circle. The layers, highest first:

    app  ->  pages (mainwindow, schedules, access, protection)  ->  widgets  ->  core  ->  platform

A folder may use its own layer and any lower layer. Pages may use each other as long as no circle forms.
helper/ (kestrix) stands beside app/ and may use only core and platform. Within platform/, the Linux backends
(platform/linux) serve platform/ alone. The test doubles live in tests/mock and serve the tests alone: no file
under src/ may use one, nor be one (a fake/ or mock/ folder, a Fake* or Mock* file).

A use is an include, however it is spelt ("core/X.h", <core/X.h>, "../core/X.h"), in any file under src/
(.inc files too), and a declaration of a class another folder defines (`class Window1;`), which lets a
lower layer hold an upper layer's objects without including it. An include the script cannot read (one
through a macro) fails as well. Calls that reach upward without either are caught by the per-layer link
check of the build (cmake/LayerLinkCheck.cmake).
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
# Sub-folders only the given folders may use.
PRIVATE = {"platform/linux": {"platform"}}
# The test doubles' folder, and the unit it stands for: the tests reach it as "mock/X.h".
DOUBLES = "tests/mock"
DOUBLE = "mock"

# Uses the script knowingly lets pass, by file and by what is used. Each is a debt: take it out of this
# list once it is paid (the script says when an entry is no longer needed).
KNOWN = set()

DIRECTIVE = re.compile(r"^\s*#\s*(include|include_next|import)\b\s*(.*)$")
OPERAND = re.compile(r'^(?:"([^"]+)"|<([^>]+)>)')
# A class, struct, union or enum named after the keyword; what follows the name tells a definition from
# a declaration.
TYPE_KEY = re.compile(r"\b(class|struct|union|enum\s+class|enum\s+struct|enum)\s+((?:\[\[.*?\]\]\s*)?)(\w+)")
SKIPPED_FILES = {"CMakeLists.txt"}


def unit_of(rel):
    """The folder a path under src/ belongs to for the rules: a private sub-folder, else its top folder."""
    for sub in PRIVATE:
        if rel.startswith(sub + "/"):
            return sub
    top = rel.split("/", 1)[0]
    return top if top in RANK else None


def top_of(unit):
    return unit.split("/", 1)[0]


def may_use(here, there):
    """Why the folder `here` may not use `there`, or None when it may."""
    if there == here:
        return None
    if there == DOUBLE:
        return "test doubles serve the tests alone"
    for sub, users in PRIVATE.items():
        if there == sub and here not in users and top_of(here) not in users:
            return f"{sub} serves only {', '.join(sorted(users))}"
    here_top, there_top = top_of(here), top_of(there)
    if here_top == there_top:
        return None
    allowed = ONLY.get(here_top)
    if allowed is not None and there_top not in allowed:
        return f"{here_top} may use only {', '.join(sorted(allowed))}"
    if RANK[there_top] > RANK[here_top]:
        return f"{there_top} is above {here_top}"
    return None


LITERALS = re.compile(
    r"//[^\n]*|/\*.*?\*/"
    r'|(?:u8|[uUL])?R"([^(\s"\\]{0,16})\(.*?\)\1"'
    r'|"(?:\\.|[^"\\\n])*"'
    r"|'(?:\\.|[^'\\\n])*'",
    re.S,
)


def strip_comments_and_strings(text):
    """The text with comments and string and character literals blanked, newlines kept."""
    return LITERALS.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), text)


def logical_lines(text):
    """(first line number, line) with backslash-newline continuations joined, as the preprocessor does."""
    lines = text.split("\n")
    number = 0
    while number < len(lines):
        start = number
        line = lines[number]
        while line.endswith("\\") and number + 1 < len(lines):
            number += 1
            line = line[:-1] + lines[number]
        yield start + 1, line
        number += 1


def resolve(src, directory, spelled, quoted):
    """The file an include names, as the compiler looks for it (the including folder first for a quoted
    name, then src/, then the tests' include folder for a double), or the best guess when it does not exist;
    None for a header from elsewhere."""
    under_src = os.path.normpath(os.path.join(src, spelled))
    candidates = ([os.path.normpath(os.path.join(directory, spelled))] if quoted else []) + [under_src]
    double = spelled.split("/", 1)[0] == DOUBLE
    under_tests = os.path.normpath(os.path.join(src, "..", "tests", spelled))
    if double:
        candidates.append(under_tests)
    for candidate in candidates:
        if os.path.isfile(candidate):
            return candidate
    if double:
        return under_tests
    rel = os.path.relpath(under_src, src)
    if not rel.startswith("..") and unit_of(rel) is not None:
        return under_src
    if quoted and ".." in spelled.split("/"):
        return candidates[0]
    return None


def read_sources(src):
    """(path, path relative to src/, text, code) of every file under src/."""
    sources = []
    for base, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name in SKIPPED_FILES or name.endswith(".cmake"):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, "rb") as raw:
                data = raw.read()
            if b"\0" in data:
                continue
            text = data.decode("utf-8", errors="replace")
            sources.append((path, rel, text, strip_comments_and_strings(text)))
    return sources


def definitions(sources, doubles):
    """Which folders define each class, struct, union and enum name; the doubles' as the unit DOUBLE."""
    defined = defaultdict(set)
    units = [(unit_of(rel), code) for _, rel, _, code in sources] + [(DOUBLE, code) for _, _, _, code in doubles]
    for unit, code in units:
        if unit is None:
            continue
        for match in TYPE_KEY.finditer(code):
            if is_definition(code, match):
                defined[match.group(3)].add(unit)
    return defined


def is_double(rel):
    """Whether a file under src/ looks like a test double by its folder or its name."""
    *folders, name = rel.split("/")
    return any(folder in ("fake", "mock") for folder in folders) or re.match(r"(Fake|Mock)[A-Z]", name) is not None


def is_definition(code, match):
    rest = code[match.end():match.end() + 400].lstrip()
    rest = re.sub(r"^final\b\s*", "", rest)
    if match.group(1).startswith("enum"):
        return re.match(r"^(?::\s*[\w:\s]+)?\{", rest) is not None
    return rest.startswith("{") or (rest.startswith(":") and not rest.startswith("::"))


def main(root):
    root = os.path.abspath(root)
    src = os.path.join(root, "src")
    sources = read_sources(src)
    doubles_dir = os.path.join(root, DOUBLES)
    doubles = read_sources(doubles_dir) if os.path.isdir(doubles_dir) else []
    defined = definitions(sources, doubles)
    problems = []
    used = set()
    graph = defaultdict(set)

    def use(rel, number, here, there, what):
        if there == here:
            return
        if (f"src/{rel}", what) in KNOWN:
            used.add((f"src/{rel}", what))
            return
        if top_of(there) != top_of(here):
            graph[top_of(here)].add(top_of(there))
        reason = may_use(here, there)
        if reason is not None:
            problems.append(f"src/{rel}:{number}: {here} may not use {what} ({reason})")

    for path, rel, text, code in sources:
        if is_double(rel):
            problems.append(f"src/{rel}: src/ holds no test doubles (they live in {DOUBLES})")
        here = unit_of(rel)
        if here is None:
            # Files beside the folders (the program's main) stand above every layer.
            if "/" in rel:
                problems.append(f"src/{rel}: src/{rel.split('/', 1)[0]} is in no layer (see RANK in {__file__})")
            continue
        directory = os.path.dirname(path)
        for number, line in logical_lines(text):
            directive = DIRECTIVE.match(line)
            if not directive:
                continue
            operand = OPERAND.match(directive.group(2).strip())
            if not operand:
                problems.append(f"src/{rel}:{number}: an include must name its header: {directive.group(2).strip()}")
                continue
            spelled = operand.group(1) or operand.group(2)
            target = resolve(src, directory, spelled, operand.group(1) is not None)
            if target is None:
                continue
            target_rel = os.path.relpath(target, src).replace(os.sep, "/")
            if os.path.commonpath([target, doubles_dir]) == doubles_dir:
                use(rel, number, here, DOUBLE, spelled)
                continue
            if target_rel.startswith("../"):
                if os.path.commonpath([target, root]) == root:
                    problems.append(f"src/{rel}:{number}: src/ may not include {spelled} (outside src/)")
                continue
            there = unit_of(target_rel)
            if there is not None:
                use(rel, number, here, there, spelled)

        for match in TYPE_KEY.finditer(code):
            name = match.group(3)
            owners = defined.get(name, set())
            if not owners or here in owners or is_definition(code, match):
                continue
            # A name that a folder this one may use defines as well is taken to be that folder's, and
            # counts towards circles only when no other folder defines it.
            if len(owners) > 1 and any(may_use(here, owner) is None for owner in owners):
                continue
            number = code.count("\n", 0, match.start()) + 1
            for there in sorted(owners):
                use(rel, number, here, there, name)

    # Circles among the folders (pages on one layer can only form these).
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                circle = trail[trail.index(nxt):] + [nxt]
                problems.append("folders use each other in a circle: " + " -> ".join(circle))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    for problem in problems:
        print(problem)
    for file, what in sorted(KNOWN - used):
        if os.path.exists(os.path.join(root, file)):
            print(f"note: {file} no longer uses {what}: take it out of KNOWN in {__file__}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))

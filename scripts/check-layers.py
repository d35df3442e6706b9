#!/usr/bin/env python3
"""Fails when a source file uses a folder against the layer table (cmake/layers.txt), which the build's link
check reads as well. The table names, for each library, the folder (or file) under src/ that holds it and
what it uses; a folder may use its own folder and those of every library it reaches, nothing else. Today:

    app  ->  mainwindow  ->  access -> protection, schedules  ->  widgets  ->  core  ->  platform

helper/ (kestrix) uses the platform's core and core's headers only. Every file under src/ belongs to a row of
the table. Within platform/, the Linux backends (platform/linux) serve platform/ alone. The test doubles live
in tests/mock and serve the tests alone: no file under src/ may use one, nor be one (a fake/ or mock/
folder, a Fake* or Mock* file).

A use is
- an include, however it is spelt (`"core/X.h"`, `<core/X.h>`, `"../core/X.h"`, `%:include`, a comment
  inside the directive, a line continued), resolved as the compiler does: a quoted name beside the including
  file first, then under src/, through symbolic links;
- a declaration of a class another folder defines (`class MainWindow;`), which lets a lower layer hold an upper
  layer's objects without including it;
- a use by name of a class that only folders above define (`MainWindow::instance()` in an inline function of a
  core header compiles wherever the including file brought MainWindow along, and no link check sees it).
An include the script cannot read (one through a macro) fails as well. Calls that reach upward without
any of these are caught by the per-layer link check of the build (cmake/LayerLinkCheck.cmake).
"""
import os
import re
import sys
from collections import defaultdict

TABLE = "cmake/layers.txt"
# The prefix of a use that is a folder's headers alone.
HEADERS = "headers:"
# Sub-folders only the given folders may use.
PRIVATE = {"platform/linux": {"platform"}}
# The test doubles' folder, and the unit it stands for: the tests reach it as "mock/X.h".
DOUBLES = "tests/mock"
DOUBLE = "mock"

# Uses the script knowingly lets pass, by file and by what is used. Each is a debt: take it out of this
# list once it is paid (the script says when an entry is no longer needed).
KNOWN = set()

DIRECTIVE = re.compile(r"^\s*(?:#|%:)\s*(include|include_next|import)\b\s*(.*)$")
OPERAND = re.compile(r'^(?:"([^"]+)"|<([^>]+)>)')
# A class, struct, union or enum named after the keyword; what follows the name tells a definition from
# a declaration.
TYPE_KEY = re.compile(r"\b(class|struct|union|enum\s+class|enum\s+struct|enum)\s+((?:\[\[.*?\]\]\s*)?)(\w+)")
SKIPPED_FILES = {"CMakeLists.txt"}


class Layers:
    """The table: the path each library's sources are in, and the folders each path may use."""

    def __init__(self, rows):
        self.paths = {}
        self.uses = {}
        self.problems = []
        for number, path, library, uses in rows:
            if library in self.paths:
                self.problems.append(f"{TABLE}:{number}: {library} is listed twice")
            self.paths[library] = path
            self.uses[library] = uses
        self.allowed = defaultdict(set)
        for library, path in self.paths.items():
            self.allowed[path].add(path)
            for used in self.reach(library, [library]):
                self.allowed[path].add(used)
        for path in sorted(self.allowed):
            for other in sorted(self.allowed[path]):
                if path < other and path in self.allowed[other]:
                    self.problems.append(f"{TABLE}: {path} and {other} use each other")

    def reach(self, library, trail):
        """The paths `library` may use, through the libraries it uses."""
        reached = set()
        for used in self.uses[library]:
            if used.startswith(HEADERS):
                reached.add(used[len(HEADERS):])
            elif used not in self.paths:
                self.problems.append(f"{TABLE}: {library} uses {used}, which is not in the table")
            elif used in trail:
                self.problems.append(f"{TABLE}: the layers use each other in a circle: {' -> '.join(trail + [used])}")
            else:
                reached.add(self.paths[used])
                reached |= self.reach(used, trail + [used])
        return reached

    def unit_of(self, rel):
        """The unit a path under src/ belongs to for the rules: a private sub-folder, else the longest path of
        the table that holds it; None when no row does."""
        for sub in PRIVATE:
            if rel.startswith(sub + "/"):
                return sub
        found = None
        for path in self.allowed:
            if (rel == path or rel.startswith(path + "/")) and (found is None or len(path) > len(found)):
                found = path
        return found

    def may_use(self, here, there):
        """Why the unit `here` may not use `there`, or None when it may."""
        if there == here:
            return None
        if there == DOUBLE:
            return "test doubles serve the tests alone"
        for sub, users in PRIVATE.items():
            if there == sub and here not in users and top_of(here) not in users:
                return f"{sub} serves only {', '.join(sorted(users))}"
        here_top, there_top = top_of(here), top_of(there)
        if there_top == here_top or there_top in self.allowed[here_top]:
            return None
        return f"{there_top} is not below {here_top} in {TABLE}"


def read_table(root):
    rows = []
    with open(os.path.join(root, TABLE), encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.split("#", 1)[0].split()
            if fields:
                rows.append((number, fields[0], fields[1] if len(fields) > 1 else "", fields[2:]))
    return Layers(rows)


def top_of(unit):
    for sub in PRIVATE:
        if unit == sub:
            return sub.split("/", 1)[0]
    return unit


LITERALS = re.compile(
    r"(//[^\n]*|/\*.*?\*/)"
    r'|(?:u8|[uUL])?R"([^(\s"\\]{0,16})\(.*?\)\2"'
    r'|"(?:\\.|[^"\\\n])*"'
    r"|'(?:\\.|[^'\\\n])*'",
    re.S,
)


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def strip_comments_and_strings(text):
    """The text with comments and string and character literals blanked, newlines kept."""
    return LITERALS.sub(blank, text)


def strip_comments(text):
    """The text with comments blanked and literals kept, newlines kept."""
    return LITERALS.sub(lambda match: blank(match) if match.group(1) else match.group(0), text)


def splice(text):
    """The text with backslash-newline continuations joined, as the preprocessor does before it removes
    comments; each joined line keeps its first line's number, and blank lines stand for the others."""
    lines = text.split("\n")
    out = []
    number = 0
    while number < len(lines):
        line = lines[number]
        joined = 0
        while line.endswith("\\") and number + 1 < len(lines):
            number += 1
            joined += 1
            line = line[:-1] + lines[number]
        out.append(line)
        out.extend([""] * joined)
        number += 1
    return "\n".join(out)


def directives(text):
    """(line number, operand) of every include, import and include_next."""
    for number, line in enumerate(strip_comments(splice(text)).split("\n"), 1):
        directive = DIRECTIVE.match(line)
        if directive:
            yield number, directive.group(2).strip()


def resolve(layers, src, directory, spelled, quoted):
    """The file an include names, as the compiler looks for it (the including folder first for a quoted
    name, then src/, then the tests' include folder for a double) with symbolic links followed, or the best
    guess when it does not exist; None for a header from elsewhere."""
    candidates = ([os.path.join(directory, spelled)] if quoted else []) + [os.path.join(src, spelled)]
    double = spelled.split("/", 1)[0] == DOUBLE
    under_tests = os.path.join(src, "..", "tests", spelled)
    if double:
        candidates.append(under_tests)
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    if double:
        return os.path.normpath(under_tests)
    under_src = os.path.normpath(os.path.join(src, spelled))
    rel = os.path.relpath(under_src, src)
    if not rel.startswith("..") and layers.unit_of(rel) is not None:
        return under_src
    if quoted and ".." in spelled.split("/"):
        return os.path.normpath(candidates[0])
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


SCOPES = re.compile(r"\bnamespace\b[\w:\s]*\{|\{|\}|" + TYPE_KEY.pattern)


def outer_definitions(units):
    """Which units define each class, struct, union and enum name outside any class or function, in a header:
    the names other folders can see."""
    defined = defaultdict(set)
    for unit, rel, code in units:
        if not rel.endswith((".h", ".hpp", ".inc")):
            continue
        scopes = []
        for match in SCOPES.finditer(code):
            token = match.group(0)
            if token.startswith("namespace"):
                scopes.append("namespace")
            elif token == "{":
                scopes.append("block")
            elif token == "}":
                if scopes:
                    scopes.pop()
            elif all(scope == "namespace" for scope in scopes) and is_definition(code, match):
                defined[match.group(3)].add(unit)
    return defined


NOT_TYPES = {"return", "new", "delete", "else", "case", "throw", "co_return", "co_yield", "sizeof", "typename"}
DECLARED = [
    re.compile(r"\busing\s+(\w+)\s*="),
    re.compile(r"\btypedef\b[^;]*?\b(\w+)\s*;"),
]
TYPE_NAME = re.compile(r"\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(\w+)")
FUNCTION = re.compile(r"(\w+|[>*&])\s+(\w+)\s*\(")
ENUM_BODY = re.compile(r"\benum\b[^{;]*\{([^}]*)\}")


def declared_names(code, with_types):
    """The names a file declares (aliases, functions, variables before a bracket, enumerators, and types at
    any depth when asked): a use of such a name is taken to be of this declaration."""
    names = set(match.group(1) for match in TYPE_NAME.finditer(code)) if with_types else set()
    for pattern in DECLARED:
        names.update(match.group(1) for match in pattern.finditer(code))
    names.update(match.group(2) for match in FUNCTION.finditer(code) if match.group(1) not in NOT_TYPES)
    for body in ENUM_BODY.finditer(code):
        names.update(re.findall(r"(?:^|,)\s*(\w+)", body.group(1)))
    return names


# A name that is not a member (after . or ->) nor qualified by a scope other than the global one.
NAME = re.compile(r"(?<![\w.])(?<!->)(?<![\w>]::)\b[A-Za-z_]\w*\b")


def main(root):
    root = os.path.realpath(root)
    src = os.path.join(root, "src")
    layers = read_table(root)
    problems = list(layers.problems)
    sources = read_sources(src)
    doubles_dir = os.path.join(root, DOUBLES)
    doubles = read_sources(doubles_dir) if os.path.isdir(doubles_dir) else []
    units = [(layers.unit_of(rel), rel, code) for _, rel, _, code in sources]
    units = [unit for unit in units if unit[0] is not None] + [(DOUBLE, rel, code) for _, rel, _, code in doubles]
    outer = outer_definitions(units)
    # What each unit declares: seen from other units, without its own types inside classes and functions.
    declared, declared_inside = defaultdict(set), defaultdict(set)
    for unit, _, code in units:
        declared[unit] |= declared_names(code, False)
        declared_inside[unit] |= declared_names(code, True)
    for name, owners in outer.items():
        for unit in owners:
            declared[unit].add(name)
    used = set()

    def use(rel, number, here, there, what):
        if there == here:
            return
        if (f"src/{rel}", what) in KNOWN:
            used.add((f"src/{rel}", what))
            return
        reason = layers.may_use(here, there)
        if reason is not None:
            problems.append(f"src/{rel}:{number}: {here} may not use {what} ({reason})")

    for path, rel, text, code in sources:
        if is_double(rel):
            problems.append(f"src/{rel}: src/ holds no test doubles (they live in {DOUBLES})")
        here = layers.unit_of(rel)
        if here is None:
            problems.append(f"src/{rel}: src/{rel.split('/', 1)[0]} is in no layer (see {TABLE})")
            continue
        directory = os.path.dirname(path)
        for number, operand_text in directives(text):
            operand = OPERAND.match(operand_text)
            if not operand:
                problems.append(f"src/{rel}:{number}: an include must name its header: {operand_text}")
                continue
            spelled = operand.group(1) or operand.group(2)
            target = resolve(layers, src, directory, spelled, operand.group(1) is not None)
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
            there = layers.unit_of(target_rel)
            if there is None:
                problems.append(f"src/{rel}:{number}: {here} may not use {spelled} (src/{target_rel} is in no layer)")
            else:
                use(rel, number, here, there, spelled)

        def above_only(name, owners):
            """Whether a class name is defined only in units this one may not use."""
            return bool(owners) and here not in owners and not any(layers.may_use(here, owner) is None for owner in owners)

        for match in TYPE_KEY.finditer(code):
            name = match.group(3)
            owners = outer.get(name, set())
            if is_definition(code, match) or not above_only(name, owners):
                continue
            number = code.count("\n", 0, match.start()) + 1
            for there in sorted(owners):
                use(rel, number, here, there, name)

        # A name that a unit this one may use declares in any way is taken to be that unit's.
        mine = declared_inside[here].union(
            *(names for unit, names in declared.items() if layers.may_use(here, unit) is None))
        reported = set()
        for match in NAME.finditer(code):
            name = match.group(0)
            owners = outer.get(name, set())
            if name in reported or name in mine or not above_only(name, owners):
                continue
            reported.add(name)
            number = code.count("\n", 0, match.start()) + 1
            for there in sorted(owners):
                use(rel, number, here, there, name)

    for problem in problems:
        print(problem)
    for file, what in sorted(KNOWN - used):
        if os.path.exists(os.path.join(root, file)):
            print(f"note: {file} no longer uses {what}: take it out of KNOWN in {__file__}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))

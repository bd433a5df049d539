#!/usr/bin/env python3
"""Checks that the libraries stay layered, and draws the layer map.

Reads the build files (the top CMakeLists.txt and every folder it adds, in
CMake's own order) for each library's sources and links, then every
`#include "..."` of the files in each library's folders. It fails, naming the
file and the include, when a library includes a header of a library outside
its link closure, and when the links form a cycle. A test program is checked
against what it links: its library and the test support libraries.
Executables (the client, the peer, benchmarks, fuzz targets) are not checked:
nothing builds on them.

  scripts/check-layers.py               check includes, links and the map
  scripts/check-layers.py --write-map   rewrite the map in docs/ARCHITECTURE.md

Standard library only, no build needed; runs in about a second.
"""

import argparse
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOC = os.path.join(ROOT, "docs", "ARCHITECTURE.md")
MAP_BEGIN = "<!-- layer map: written by scripts/check-layers.py --write-map; do not edit by hand -->"
MAP_END = "<!-- end of layer map -->"
SOURCE_EXTS = (".cc", ".cpp", ".c", ".h", ".hpp", ".inc")
TEST_SUPPORT = ("uvarlo_test_main", "platform_testsupport", "testpeer")


def rel(path):
    return os.path.relpath(os.path.normpath(path), ROOT)


# ---- reading CMake ----

TOKEN = re.compile(r'#\[\[.*?\]\]|#[^\n]*|"(?:\\.|[^"\\])*"|\(|\)|[^\s()"#]+(?:"(?:\\.|[^"\\])*"[^\s()"#]*)*|\n',
                   re.S)


def parse_cmake(path):
    """[(command, [(arg, quoted)], line, comment above)] of one file."""
    text = open(path, encoding="utf-8").read()
    tokens = [(m.group(0), m.start()) for m in TOKEN.finditer(text)]
    commands = []
    comment = []  # the comment lines right above the next command
    blank = False
    i = 0
    while i < len(tokens):
        tok, start = tokens[i]
        if tok == "\n":
            if blank:  # an empty line parts a comment from what follows
                comment = []
            blank = True
            i += 1
            continue
        blank = False
        if tok.startswith("#"):
            comment.append(tok.lstrip("#").strip())
            i += 1
            continue
        if i + 1 < len(tokens) and tokens[i + 1][0] == "(":
            depth = 1
            args = []
            i += 2
            while i < len(tokens) and depth:
                t = tokens[i][0]
                if t == "(":
                    depth += 1
                    args.append(("(", False))
                elif t == ")":
                    depth -= 1
                    if depth:
                        args.append((")", False))
                elif t.startswith('"'):
                    args.append((t[1:-1], True))
                elif t != "\n" and not t.startswith("#"):
                    args.append((t, False))
                i += 1
            commands.append((tok.lower(), args, text.count("\n", 0, start) + 1, " ".join(comment)))
            comment = []
            continue
        i += 1
    return commands


class Target:
    def __init__(self, name, kind, cmake_file, line, comment, order):
        self.name = name
        self.kind = kind  # "library", "test" or "executable"
        self.cmake_file = cmake_file
        self.line = line
        self.comment = comment
        self.order = order
        self.sources = []
        self.links = []  # (name, "file:line")
        self.late_deps = []  # DEPS of uvarlo_layer not yet defined when it ran
        self.dirs = []


class Build:
    """Just enough of CMake to follow this project's build files."""

    def __init__(self):
        self.targets = {}
        self.headings = {}  # build file -> the comment it opens with
        self.glob_comments = {}  # variable -> the comment above its file(GLOB)

    def target(self, name, kind, where, comment):
        t = self.targets.get(name)
        if t is None:
            # What a library owns: the comment above it, else the file's
            # opening comment when it is the file's first library.
            if not comment and kind == "library" and \
                    not any(o.cmake_file == where[0] and o.kind == "library" for o in self.targets.values()):
                comment = self.headings.get(where[0], "")
            t = Target(name, kind, where[0], where[1], comment, len(self.targets))
            self.targets[name] = t
        return t

    # Variables: ${X} inside out; unknown ones are empty, generator
    # expressions are dropped.
    def expand(self, arg, scope):
        text, quoted = arg
        prev = None
        while prev != text:
            prev = text
            text = re.sub(r"\$\{([A-Za-z0-9_]+)\}", lambda m: scope.get(m.group(1), ""), text)
        if quoted:
            return [text]
        return [v for v in text.split(";") if v and not v.startswith("$<")]

    def values(self, args, scope):
        out = []
        for a in args:
            out.extend(self.expand(a, scope))
        return out

    def path(self, value, scope):
        if os.path.isabs(value):
            return os.path.normpath(value)
        return os.path.normpath(os.path.join(scope["CMAKE_CURRENT_SOURCE_DIR"], value))

    def run_file(self, path, scope):
        commands = parse_cmake(path)
        self.headings[rel(path)] = commands[0][3] if commands else ""
        self.run(commands, scope, rel(path), 0)

    def run(self, commands, scope, cmake_file, depth):
        i = 0
        while i < len(commands):
            name, args, line, comment = commands[i]
            if name in ("function", "macro", "foreach", "while"):
                end = {"function": "endfunction", "macro": "endmacro", "foreach": "endforeach",
                       "while": "endwhile"}[name]
                nest = 1
                j = i + 1
                while j < len(commands) and nest:
                    if commands[j][0] == name:
                        nest += 1
                    elif commands[j][0] == end:
                        nest -= 1
                    j += 1
                body = commands[i + 1:j - 1]
                # A function's or macro's body is not followed (uvarlo_layer
                # and uvarlo_test are read natively); a loop's runs per item.
                if name == "foreach":
                    vals = self.values(args, scope)
                    var, items = vals[0], vals[1:]
                    if items[:1] == ["IN"]:
                        items = [v for v in items[2:]] if items[1:2] == ["ITEMS"] else \
                            [x for v in items[2:] for x in scope.get(v, "").split(";") if x]
                    for item in items:
                        scope[var] = item
                        self.run(body, scope, cmake_file, depth)
                i = j
                continue
            if name == "if":
                depth += 1
            elif name == "endif":
                depth -= 1
            else:
                self.command(name, args, scope, (cmake_file, line), comment, depth)
            i += 1

    def command(self, name, args, scope, where, comment, depth):
        vals = self.values(args, scope)
        if name == "set" and vals:
            value = vals[1:]
            for stop in ("CACHE", "PARENT_SCOPE"):
                if stop in value:
                    value = value[:value.index(stop)]
            old = scope.get(vals[0], "")
            # Branches of an if are all followed: inside one, a set adds.
            if depth and old:
                value = old.split(";") + [v for v in value if v not in old.split(";")]
            scope[vals[0]] = ";".join(value)
        elif name == "file" and vals and vals[0] in ("GLOB", "GLOB_RECURSE"):
            found = []
            for pattern in vals[2:]:
                if pattern in ("CONFIGURE_DEPENDS", "LIST_DIRECTORIES", "true", "false"):
                    continue
                found.extend(sorted(glob.glob(self.path(pattern, scope),
                                              recursive=vals[0] == "GLOB_RECURSE")))
            scope[vals[1]] = ";".join(found)
            if comment:
                self.glob_comments[vals[1]] = comment
        elif name == "list" and len(vals) >= 2 and vals[0] in ("APPEND", "REMOVE_ITEM"):
            items = [v for v in scope.get(vals[1], "").split(";") if v]
            if vals[0] == "APPEND":
                items.extend(vals[2:])
            else:
                gone = {os.path.normpath(v) for v in vals[2:]}
                items = [v for v in items if os.path.normpath(v) not in gone]
            scope[vals[1]] = ";".join(items)
        elif name == "get_filename_component" and len(vals) >= 3:
            part = {"NAME_WE": lambda p: os.path.splitext(os.path.basename(p))[0],
                    "NAME": os.path.basename, "DIRECTORY": os.path.dirname,
                    "ABSOLUTE": lambda p: self.path(p, scope)}.get(vals[2])
            if part:
                scope[vals[0]] = part(vals[1])
        elif name == "include" and vals:
            path = self.path(vals[0], scope)
            if os.path.isfile(path):
                inner = dict(scope, CMAKE_CURRENT_LIST_DIR=os.path.dirname(path))
                self.run(parse_cmake(path), inner, rel(path), 0)
                scope.update({k: v for k, v in inner.items() if k != "CMAKE_CURRENT_LIST_DIR"})
        elif name == "add_subdirectory" and vals:
            d = self.path(vals[0], scope)
            if os.path.isfile(os.path.join(d, "CMakeLists.txt")):
                inner = dict(scope, CMAKE_CURRENT_SOURCE_DIR=d, CMAKE_CURRENT_LIST_DIR=d)
                self.run_file(os.path.join(d, "CMakeLists.txt"), inner)
        elif name in ("add_library", "add_executable") and vals:
            rest = vals[1:]
            if "IMPORTED" in rest or "ALIAS" in rest:
                return
            kind = "library" if name == "add_library" else "executable"
            if not comment:
                globs = [m for a, _ in args for m in re.findall(r"\$\{([A-Za-z0-9_]+)\}", a)]
                comment = next((self.glob_comments[g] for g in globs if g in self.glob_comments), "")
            t = self.target(vals[0], kind, where, comment)
            self.add_sources(t, rest, scope)
        elif name == "target_sources" and vals and vals[0] in self.targets:
            self.add_sources(self.targets[vals[0]], vals[1:], scope)
        elif name == "target_link_libraries" and vals and vals[0] in self.targets:
            t = self.targets[vals[0]]
            for v in vals[1:]:
                if v not in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    t.links.append((v, "%s:%d" % where))
        elif name == "uvarlo_layer":
            self.uvarlo_layer(vals, scope, where, comment)
        elif name == "uvarlo_test":
            self.uvarlo_test(vals, scope, where)

    def add_sources(self, t, values, scope):
        for v in values:
            if v in ("STATIC", "SHARED", "OBJECT", "INTERFACE", "MODULE", "PUBLIC", "PRIVATE"):
                continue
            p = self.path(v, scope)
            if p.startswith(ROOT + os.sep) and os.path.isfile(p):
                t.sources.append(rel(p))

    @staticmethod
    def keywords(vals, names):
        out = {n: [] for n in names}
        out[None] = []
        key = None
        for v in vals:
            if v in names:
                key = v
            else:
                out[key].append(v)
        return out

    def uvarlo_layer(self, vals, scope, where, comment):
        kw = self.keywords(vals[1:], ("DEPS", "DIRS"))
        here = scope["CMAKE_CURRENT_SOURCE_DIR"]
        dirs = [here] + [os.path.join(here, d) for d in kw["DIRS"]]
        sources = [s for d in dirs for s in sorted(glob.glob(os.path.join(d, "*.cc")))]
        tests = [s for d in dirs for s in sorted(glob.glob(os.path.join(d, "tests", "*_test.cc")))]
        if not sources:
            return
        t = self.target(vals[0], "library", where, comment)
        t.sources.extend(rel(s) for s in sources)
        for dep in kw["DEPS"]:
            # The layer links only the DEPS already defined when it runs.
            if dep in self.targets:
                t.links.append((dep, "%s:%d" % where))
            else:
                t.late_deps.append(dep)
        for src in tests:
            self.uvarlo_test([vals[0] + "_test", "SOURCES", src, "LIBS", vals[0], "testpeer",
                              "platform_testsupport"], scope, where)

    def uvarlo_test(self, vals, scope, where):
        kw = self.keywords(vals[1:], ("SOURCES", "LIBS", "DEFINITIONS", "DEPENDS"))
        folder = os.path.relpath(scope["CMAKE_CURRENT_SOURCE_DIR"], ROOT)
        program = folder.replace("/", "_") + "_tests"
        t = self.target(program, "test", where, "")
        if not t.links:
            t.links.append(("uvarlo_test_main", "%s:%d" % where))
        self.add_sources(t, kw["SOURCES"], scope)
        t.links.extend((lib, "%s:%d" % where) for lib in kw["LIBS"])


def read_build():
    b = Build()
    scope = {"CMAKE_SOURCE_DIR": ROOT, "CMAKE_CURRENT_SOURCE_DIR": ROOT, "CMAKE_CURRENT_LIST_DIR": ROOT,
             "CMAKE_CURRENT_BINARY_DIR": os.path.join(ROOT, "<build>")}
    b.run_file(os.path.join(ROOT, "CMakeLists.txt"), scope)
    for t in b.targets.values():
        t.links = [(n, w) for n, w in t.links if n in b.targets and n != t.name]
    return b


# ---- the graph ----

def owners(build):
    """Folder -> the target whose folder it is: a library's before a test
    program's before an executable's (the client's main.cc sits in the
    session library's folder)."""
    rank = {"library": 0, "test": 1, "executable": 2}
    own = {}
    problems = []
    for t in sorted(build.targets.values(), key=lambda t: (rank[t.kind], t.order)):
        for d in sorted({os.path.dirname(s) for s in t.sources}):
            other = own.get(d)
            if other is None:
                own[d] = t
                t.dirs.append(d)
            elif other.kind == "library" and t.kind == "library" and other is not t:
                problems.append("%s/: holds sources of two libraries, %s and %s" % (d, other.name, t.name))
    return own, problems


def cycles(build):
    """Strongly connected sets of targets larger than one (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w, _ in build.targets[v].links:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group, key=lambda n: build.targets[n].order))

    sys.setrecursionlimit(10000)
    for name in build.targets:
        if name not in index:
            visit(name)
    return found


def closures(build):
    """Each target's link closure (itself left out unless in a cycle)."""
    out = {}
    for name in build.targets:
        seen, todo = set(), [name]
        while todo:
            for dep, _ in build.targets[todo.pop()].links:
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        out[name] = seen
    return out


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def check_includes(build, own, closure):
    problems = []
    for t in sorted(build.targets.values(), key=lambda t: t.order):
        if t.kind == "executable":
            continue
        allowed = closure[t.name] | {t.name}
        for d in t.dirs:
            for f in sorted(os.listdir(os.path.join(ROOT, d))):
                path = os.path.join(d, f)
                if not f.endswith(SOURCE_EXTS) or not os.path.isfile(os.path.join(ROOT, path)):
                    continue
                text = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read()
                for m in INCLUDE.finditer(text):
                    inc = m.group(1)
                    here = os.path.normpath(os.path.join(d, inc))
                    target = here if os.path.isfile(os.path.join(ROOT, here)) else os.path.normpath(inc)
                    owner = own.get(os.path.dirname(target))
                    if owner is None or owner.name in allowed:
                        continue
                    # A test may share the test helpers of a library it links.
                    if t.kind == "test" and owner.kind == "test":
                        lib = own.get(os.path.dirname(os.path.dirname(target)))
                        if lib is not None and lib.name in allowed:
                            continue
                    line = text.count("\n", 0, m.start()) + 1
                    hint = ""
                    if owner.name in t.late_deps:
                        hint = " (its DEPS names %s, which the build adds later: link it by name after)" % owner.name
                    problems.append('%s:%d: #include "%s": %s is not among what %s links%s'
                                    % (path, line, inc, owner.name, t.name, hint))
    return problems


# ---- the layer map ----

def layer_order(build):
    """Libraries lowest first: each after all it links, ties in build order."""
    libs = {n: t for n, t in build.targets.items() if t.kind == "library"}
    placed, order = set(), []
    while len(order) < len(libs):
        ready = [t for n, t in libs.items() if n not in placed
                 and all(d in placed or d not in libs for d, _ in t.links)]
        if not ready:  # a cycle, reported by the check: the rest in build order
            ready = [t for n, t in libs.items() if n not in placed]
        t = min(ready, key=lambda t: t.order)
        placed.add(t.name)
        order.append(t)
    return order


def summary(t):
    text = t.comment.strip()
    if not text:
        return None
    m = re.match(r"(.+?\.)(\s|$)", text)
    return (m.group(1) if m else text).rstrip(".:;") + "."


def render_map(build, closure):
    order = layer_order(build)
    lines = [
        MAP_BEGIN,
        "",
        "## Layer map",
        "",
        "Every library, lowest first: each links only libraries listed before it,",
        "without a cycle, and includes only headers of the libraries it links, in",
        "its sources and its tests (which may add the test support libraries).",
        "`scripts/check-layers.py` checks both in CI and writes this table from the",
        "build files. A feature folder's top library holds the feature's data and",
        "protocol; its `ui/` sub-folder holds the feature's screens, a library of its",
        "own higher up. Other sub-folders (`chat/history/`, `apps/web/`) are libraries",
        "of their own too, placed by what they link, not by their folder. *On* names",
        "the libraries each one builds on directly; the rest comes through them.",
        "",
        "| Library | Folder | What it owns | On |",
        "| --- | --- | --- | --- |",
    ]
    missing = []
    for t in order:
        direct = {d for d, _ in t.links if build.targets[d].kind == "library"}
        reduced = sorted((d for d in direct if not any(d in closure[o] for o in direct if o != d)),
                         key=lambda n: -build.targets[n].order)
        text = summary(t)
        if text is None:
            missing.append("%s:%d: library %s has no comment above it to say what it owns"
                           % (t.cmake_file, t.line, t.name))
            text = ""
        folders = ", ".join("`%s/`" % d for d in t.dirs)
        lines.append("| `%s` | %s | %s | %s |" % (t.name, folders, text.replace("|", "\\|"),
                                                  " ".join("`%s`" % d for d in reduced)))
    lines += ["", MAP_END]
    return "\n".join(lines) + "\n", missing


def doc_with_map(doc, section):
    if MAP_BEGIN in doc and MAP_END in doc:
        start = doc.index(MAP_BEGIN)
        end = doc.index(MAP_END) + len(MAP_END)
        if doc[end:end + 1] == "\n":
            end += 1
        return doc[:start] + section + doc[end:]
    # First time: right under the title.
    title, _, rest = doc.partition("\n")
    return title + "\n\n" + section + "\n" + rest.lstrip("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--write-map", action="store_true", help="rewrite the layer map in docs/ARCHITECTURE.md")
    args = parser.parse_args()

    build = read_build()
    own, problems = owners(build)
    for group in cycles(build):
        links = []
        for n in group:
            links += ["%s -> %s (%s)" % (n, d, w) for d, w in build.targets[n].links if d in group]
        problems.append("link cycle among %s: %s" % (", ".join(group), "; ".join(links)))
    closure = closures(build)
    problems += check_includes(build, own, closure)

    section, missing = render_map(build, closure)
    problems += missing
    doc = open(DOC, encoding="utf-8").read()
    wanted = doc_with_map(doc, section)
    if args.write_map:
        if wanted != doc:
            open(DOC, "w", encoding="utf-8").write(wanted)
            print("check-layers: wrote the layer map in %s" % rel(DOC))
    elif wanted != doc:
        problems.append("%s: the layer map is stale; run scripts/check-layers.py --write-map" % rel(DOC))

    for p in problems:
        print(p)
    libs = sum(1 for t in build.targets.values() if t.kind == "library")
    tests = sum(1 for t in build.targets.values() if t.kind == "test")
    if problems:
        print("check-layers: %d problem(s) in %d libraries and %d test programs" % (len(problems), libs, tests))
        return 1
    print("check-layers: %d libraries and %d test programs layered, no link cycle" % (libs, tests))
    return 0


if __name__ == "__main__":
    sys.exit(main())

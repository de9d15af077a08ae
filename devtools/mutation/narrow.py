"""Which build outputs a change of a named constant in a header can reach.

A header of constants is included by hundreds of objects, but a constant's
value reaches only the objects whose sources name it. For a change to the
value of a namespace-scope or static constant, an enum member or a
`#define NAME number`, the check rewrites the header with its old
modification time, so the build sees nothing new, and removes only the
outputs that name the constant (directly, or through another header that
names it); the build then makes those again, and the links that use them.
Anything else (a member's default, a literal in a declaration, a header
that names the constant a second time, a header a custom command reads as
an explicit input) returns None: the header is written as usual and the
build remakes everything that includes it.
"""

import os
import re
import subprocess

from mutants import mask

_TEXTS = {}  # path -> (modification time, size, text)


def _read(path):
    """The file's text, read again whenever it changed: a test added to
    the sources while a run goes on may name the constant too."""
    try:
        st = os.stat(path)
    except OSError:
        return ""
    stamp = (st.st_mtime_ns, st.st_size)
    if path not in _TEXTS or _TEXTS[path][0] != stamp:
        try:
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                _TEXTS[path] = (stamp, f.read())
        except OSError:
            return ""
    return _TEXTS[path][1]


class BuildGraph:
    """The build tree's dependencies: every output's sources and headers,
    from the deps log of the compiles and the depfiles of custom commands."""

    def __init__(self, build, root):
        self.build = os.path.abspath(build)
        self.root = os.path.abspath(root)
        self.deps = {}           # output (absolute) -> set of inputs (absolute)
        self.explicit = set()    # files a build statement names as an input
        self._load()

    def _norm(self, p):
        return os.path.normpath(os.path.join(self.build, p))

    def _load(self):
        out = subprocess.run(["ninja", "-C", self.build, "-t", "deps"], capture_output=True,
                             text=True, errors="replace").stdout
        current = None
        for line in out.splitlines():
            if not line.strip():
                current = None
            elif not line[0].isspace():
                name = line.split(": #deps", 1)[0]
                current = self.deps.setdefault(self._norm(name), set())
            elif current is not None:
                current.add(self._norm(line.strip()))
        # Custom commands (the resource compiler) keep their depfiles apart.
        with open(os.path.join(self.build, "build.ninja"), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for block in re.split(r"\n(?=build )", text):
            if not block.startswith("build "):
                continue
            head = block.split("\n", 1)[0]
            outputs, _, rest = head[len("build "):].partition(": ")
            for word in rest.split()[1:]:
                if word in ("|", "||"):
                    continue
                self.explicit.add(self._norm(word.replace("$ ", " ")))
            m = re.search(r"\n\s+depfile = (\S+)", block)
            if not m:
                continue
            depfile = self._norm(m.group(1))
            try:
                with open(depfile, encoding="utf-8", errors="replace") as f:
                    dtext = f.read().replace("\\\n", " ")
            except OSError:
                continue
            inputs = set()
            for rule in dtext.splitlines():
                _, _, deps = rule.partition(": ")
                inputs.update(self._norm(d) for d in deps.split())
            first = outputs.split()[0].replace("$:", ":")
            self.deps.setdefault(self._norm(first), set()).update(inputs)

    def project_files(self):
        files = set()
        for inputs in self.deps.values():
            for p in inputs:
                if p.startswith(self.root + os.sep):
                    files.add(p)
        return files


def _enclosing_brace(masked, pos):
    """The offset of the innermost `{` open at pos, or -1 at file scope."""
    depth = 0
    k = pos - 1
    while k >= 0:
        c = masked[k]
        if c == "}":
            depth += 1
        elif c == "{":
            if depth == 0:
                return k
            depth -= 1
        k -= 1
    return -1


def _brace_kind(masked, brace):
    """namespace, class, enum, init (an initializer) or code."""
    if brace < 0:
        return "namespace"
    k = brace - 1
    while k >= 0 and masked[k] not in ";{}":
        k -= 1
    head = masked[k + 1:brace].strip()
    if re.search(r"\bnamespace\b", head) or re.match(r'extern\s*$', head):
        return "namespace"
    if re.search(r"\benum\b", head):
        return "enum"
    if re.search(r"\b(struct|class|union)\b", head) and "=" not in head and "(" not in head:
        return "class"
    if head.endswith(")") or re.search(r"\)\s*(const|noexcept|override|final|->.*)?\s*$", head):
        return "code"
    if head.endswith("=") or head.endswith(",") or head.endswith("{") or re.search(r"[\w\]>]$", head) or not head:
        return "init"
    return "code"


def _statement_start(masked, pos):
    depth = 0
    k = pos - 1
    while k >= 0:
        c = masked[k]
        if c == "}" and depth == 0:
            # The end of a block before the declaration (an inline member
            # function's body): the declaration starts after it.
            return k + 1
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return k + 1
            depth -= 1
        elif c == ";" and depth == 0:
            return k + 1
        k -= 1
    return 0


def constant_names(text, start):
    """The names whose value the change at `start` of a header's text
    sets, or None when the change is not the value of a constant that
    only its users can see."""
    line_start = text.rfind("\n", 0, start) + 1
    line_end = text.find("\n", start)
    line = text[line_start:line_end if line_end >= 0 else len(text)]
    m = re.match(r"\s*#\s*define\s+(\w+)\s", line)
    if m:
        return [m.group(1)]
    masked = mask(text)
    pos = start
    while True:
        brace = _enclosing_brace(masked, pos)
        kind = _brace_kind(masked, brace)
        if kind != "init":
            break
        pos = brace
    if kind == "code":
        return None
    if kind == "enum":
        close = masked.find("}", brace)
        if close < 0:
            return None
        names, taking, offset = [], False, brace + 1
        for item in masked[brace + 1:close].split(","):
            a, b = offset, offset + len(item)
            offset = b + 1
            name = re.match(r"\s*([A-Za-z_]\w*)", item)
            if a <= start < b and name:
                names.append(name.group(1))
                taking = True
            elif taking:
                if "=" in item or not name:
                    break
                names.append(name.group(1))
        return names or None
    decl_start = _statement_start(masked, pos)
    decl = masked[decl_start:pos]
    if not re.search(r"\b(constexpr|const)\b", decl):
        return None
    if kind == "class" and not re.search(r"\bstatic\b", decl):
        return None
    head = decl
    eq = [e.start() for e in re.finditer(r"(?<![=!<>])=(?!=)", decl)]
    if eq:
        head = decl[:eq[-1]]
    elif pos == start:
        return None  # neither `= value` nor `name{...}`
    if "(" in head:
        return None
    head = re.sub(r"\[[^\]]*\]", " ", head)
    head = re.sub(r"<[^<>]*>", " ", head)
    words = re.findall(r"[A-Za-z_]\w*", head)
    if not words or words[-1] in ("const", "constexpr", "static", "inline", "int", "char", "double"):
        return None
    return [words[-1]]


def reached_outputs(graph, header, text, starts):
    """The outputs to make again for changes at `starts` of `header` (an
    absolute path; `text` its unchanged text), or None for a full remake."""
    if header in graph.explicit:
        return None
    names = set()
    for start in starts:
        found = constant_names(text, start)
        if not found:
            return None
        names.update(found)
    masked = mask(text)
    for name in names:
        # The definition itself is the only mention (a #define's name is
        # masked out with its directive).
        if len(re.findall(r"\b%s\b" % re.escape(name), masked)) > 1:
            return None
    word = re.compile(r"\b(?:%s)\b" % "|".join(map(re.escape, sorted(names))))
    users = {p for p in graph.project_files() if p != header and word.search(_read(p))}
    return sorted(out for out, inputs in graph.deps.items()
                  if header in inputs and inputs & users)

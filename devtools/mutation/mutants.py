"""Finds the changes the mutation check makes in one C++ source file.

Each change is one edit of the file's text: a numeric literal one step each
way or to a near value, a comparison operator turned, or one operand of a
`||` or `&&` chain dropped. Comments, strings and preprocessor lines other
than `#define NAME number` are never touched.

Which literals are taken is chosen by kind, so a run can aim at the numbers
a program is built around rather than every loop bound:
  named    the value of a named constant (constexpr/const ... = N, enum
           members, #define NAME N)
  table    an entry of a constant table (a braced initializer of a const or
           static array)
  compare  an operand of a comparison, or a case label
  format   a width or precision of a printf conversion ("%.15g")
  arith    an operand of + - * / % (offsets, factors, shifts of units)
  other    any other literal
and the rules:
  cmp      a comparison operator (< <= > >= == !=)
  logic    an operand of || or && dropped
"""

import dataclasses
import re

KINDS = ("named", "table", "compare", "format", "arith", "other", "cmp", "logic")


@dataclasses.dataclass(frozen=True)
class Mutant:
    path: str      # as given (relative to the source root)
    line: int      # 1-based
    col: int       # 1-based, of the start of the edit
    kind: str
    start: int     # offset in the file's text
    end: int
    before: str
    after: str

    def key(self):
        return f"{self.path}:{self.line}:{self.col}:{self.kind}:{self.before}->{self.after}"

    def describe(self):
        before = " ".join(self.before.split())
        after = " ".join(self.after.split()) or "(dropped)"
        return f"{self.kind} '{before}' -> '{after}'"


def mask(text, strings=None):
    """The text with comments, string and character literals and
    preprocessor lines (except #define NAME number) blanked out, same
    length and same line breaks, so offsets stay valid. The spans of the
    string literals are appended to `strings` when given."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            i += 1
            continue
        if line_start and c == "#":
            end = i
            while end < n:
                nl = text.find("\n", end)
                if nl < 0:
                    end = n
                    break
                if text[nl - 1] == "\\":
                    end = nl + 1
                    continue
                end = nl
                break
            directive = text[i:end]
            if not re.match(r"#\s*define\s+\w+\s+[-+(]*\s*[0-9.]", directive):
                for k in range(i, end):
                    if out[k] != "\n":
                        out[k] = " "
            else:
                # Keep the value only: the name must not read as code.
                m = re.match(r"#\s*define\s+\w+", directive)
                for k in range(i, i + m.end()):
                    out[k] = " "
            i = end
            line_start = False
            continue
        line_start = False
        if c == "\n":
            line_start = True
            i += 1
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            for k in range(i, end):
                out[k] = " "
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if out[k] != "\n":
                    out[k] = " "
            i = end
            continue
        if c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                for k in range(i, end):
                    if out[k] != "\n":
                        out[k] = " "
                i = end
                continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            k = i + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            end = min(k + 1, n)
            if c == '"' and strings is not None:
                strings.append((i, end))
            for j in range(i, end):
                out[j] = " "
            i = end
            continue
        i += 1
    return "".join(out)


NUMBER = re.compile(
    r"(?<![\w.])(0[xX][0-9a-fA-F']+|(?:\d[\d']*\.?[\d']*|\.\d[\d']*)(?:[eE][-+]?\d+)?)([uUlLfF]*)(?![\w.])")
COMPARE_OP = re.compile(r"(?<=[\w)\]\s])\s(<=|>=|==|!=|<|>)\s(?=[\w(!\-+*&.:'\"])")


def _line_of(starts, offset):
    lo, hi = 0, len(starts) - 1
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if starts[mid] <= offset:
            lo = mid
        else:
            hi = mid - 1
    return lo + 1, offset - starts[lo] + 1


def _number_changes(body, suffix):
    """Replacement texts of a literal: one step each way and a near value."""
    digits = body.replace("'", "")
    out = []
    if digits.lower().startswith("0x"):
        v = int(digits, 16)
        for w in (v + 1, v - 1):
            if w >= 0:
                out.append(hex(w) + suffix)
        return out
    is_float = any(ch in digits for ch in ".eE") or "f" in suffix.lower()
    if not is_float:
        v = int(digits, 10) if not (len(digits) > 1 and digits[0] == "0") else int(digits, 8)
        cands = [v + 1, v - 1]
        if v >= 10:
            cands.append(v + max(2, round(v * 0.1)))
        for w in cands:
            if w >= 0 and w != v:
                out.append(str(w) + suffix)
        return out
    # A float: the last written digit one step each way, and ten per cent up.
    mant, _, exp = digits.lower().partition("e")
    exp = ("e" + exp) if exp else ""
    if "." in mant:
        places = len(mant.split(".")[1])
    else:
        places = 0
    step = 10 ** -places
    v = float(mant)
    fmt = "{:.%df}" % places
    for w in (v + step, v - step, v * 1.1 if v else 0.1):
        s = fmt.format(w) if w is not None else None
        if places == 0 and "." in mant:
            s = s + "."
        if places == 0 and "." not in mant and not exp and "f" in suffix.lower():
            s = s + ".0"
        if s and float(s) >= 0 and float(s) != v:
            out.append(s + exp + suffix)
    return list(dict.fromkeys(out))


def _table_spans(masked):
    """Offsets [open, close] of the braced initializers of constant tables."""
    spans = []
    for m in re.finditer(r"(?:\bconst\b|\bconstexpr\b|\bstatic\b)[^;{}()]*?\[[^\]]*\][^;{}]*?=\s*\{", masked):
        depth, k = 0, m.end() - 1
        while k < len(masked):
            if masked[k] == "{":
                depth += 1
            elif masked[k] == "}":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        spans.append((m.end() - 1, k))
    # Constant records and arrays of std::array / struct rows:
    # `constexpr Type name{...}` or `... name = {` without brackets.
    for m in re.finditer(r"(?:\bconstexpr\b|\bstatic\s+const\b)[^;{}()=]*?\b\w+\s*(?:=\s*)?\{", masked):
        depth, k = 0, m.end() - 1
        while k < len(masked):
            if masked[k] == "{":
                depth += 1
            elif masked[k] == "}":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        if k - (m.end() - 1) > 3:
            spans.append((m.end() - 1, k))
    return spans


def _in_spans(spans, offset):
    return any(a <= offset < b for a, b in spans)


def _named_lines(masked):
    """Offsets of the starts and ends of named-constant definitions."""
    spans = []
    # constexpr/const NAME = a value made of literals (and other names), at
    # any scope: `constexpr int32_t kArcBand = 50;`, `const double kTol = 0.5 * kUnit;`
    for m in re.finditer(r"\b(?:constexpr|const)\b[^;(){}=]*?\b\w+\s*(?:=\s*|\{\s*)"
                         r"([-+*/()\s\w.']*?)\s*\}?\s*;", masked):
        value = m.group(1)
        if re.search(r"\d", value) and not re.search(r"[a-z_]\w*\s*\(", value):
            spans.append((m.start(1), m.end(1)))
    # enum members and #define values (the define's name is masked out, its
    # value is left on a line of its own).
    for m in re.finditer(r"\benum\b[^{;]*\{", masked):
        close = masked.find("}", m.end())
        if close > 0:
            spans.append((m.end(), close))
    for m in re.finditer(r"(?m)^[ \t]*[-+(]*\s*[0-9][\w.']*\)?[ \t]*$", masked):
        spans.append((m.start(), m.end()))
    return spans


def _is_compare_operand(masked, start, end):
    before = masked[max(0, start - 4):start].rstrip()
    after = masked[end:end + 4].lstrip()
    ops = ("<=", ">=", "==", "!=", "<", ">")
    if any(before.endswith(o) for o in ops) or any(after.startswith(o) for o in ops):
        # Not a shift, a template argument or an arrow.
        if before.endswith(("<<", ">>", "->")) or after.startswith(("<<", ">>")):
            return False
        if before.endswith("<") and not before.endswith(" <") and not before.endswith("<="):
            return False
        return True
    line_start = masked.rfind("\n", 0, start) + 1
    return bool(re.match(r"\s*case\s+[-+(]*\s*$", masked[line_start:start]))


def _is_arith_operand(masked, start, end):
    before = masked[max(0, start - 3):start]
    after = masked[end:end + 3]
    # A binary operator with a value before it: not a sign, not ++/--.
    m = re.search(r"([\w)\]])\s*([-+*/%])\s*$", masked[max(0, start - 40):start])
    if m and not re.search(r"(\+\+|--|->)\s*$", before):
        word = re.search(r"(\w+)\s*[-+*/%]\s*$", masked[max(0, start - 40):start])
        if not (word and word.group(1) in ("return", "case")):
            return True
    return bool(re.match(r"\s*[-+*/%](?![-+=>])", after)) and not re.match(r"\s*[-+*/%]=", after)


def _operand_end(masked, k, op):
    depth = 0
    n = len(masked)
    while k < n:
        c = masked[k]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return k
            depth -= 1
        elif depth == 0:
            if c in ";,?:" and not masked.startswith("::", k) and not masked.startswith("::", k - 1):
                return k
            if masked.startswith("||", k):
                return k
            if op == "&&" and masked.startswith("&&", k):
                return k
        k += 1
    return n


def _operand_start(masked, k, op):
    depth = 0
    while k > 0:
        c = masked[k - 1]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return k
            depth -= 1
        elif depth == 0:
            if c in ";,?:=" and not masked.startswith("::", k - 2) and not masked.startswith("::", k - 1):
                if c == "=" and ((k >= 2 and masked[k - 2] in "=!<>") or masked[k] == "="):
                    pass
                else:
                    return k
            if masked.startswith("||", k - 2):
                return k
            if op == "&&" and masked.startswith("&&", k - 2):
                return k
            if re.search(r"\breturn\s*$", masked[max(0, k - 8):k]):
                return k
        k -= 1
    return 0


FORMAT = re.compile(r"%[-+ #0]*(\d+)?(?:\.(\d+))?(?:hh|h|ll|l|z)?[diouxXeEfgGs]")


def find_mutants(path, text, kinds):
    strings = []
    masked = mask(text, strings)
    starts = [0] + [m.end() for m in re.finditer("\n", text)]
    tables = _table_spans(masked)
    named = _named_lines(masked)
    found = []
    seen = set()

    def add(kind, start, end, after):
        before = text[start:end]
        if before == after:
            return
        key = (start, end, after)
        if key in seen:
            return
        seen.add(key)
        line, col = _line_of(starts, start)
        found.append(Mutant(path, line, col, kind, start, end, before, after))

    for m in NUMBER.finditer(masked):
        start, end = m.span()
        # Not part of an identifier or a literal's tail (the regex looks
        # back one character; a float's exponent sign is covered by it).
        if start > 0 and masked[start - 1] in "eE" and start > 1 and masked[start - 2].isdigit():
            continue
        if _in_spans(tables, start):
            kind = "table"
        elif _in_spans(named, start):
            kind = "named"
        elif _is_compare_operand(masked, start, end):
            kind = "compare"
        elif _is_arith_operand(masked, start, end):
            kind = "arith"
        else:
            kind = "other"
        if kind not in kinds:
            continue
        # Degrees and radians: a unit, not a number a rule fixes.
        near = masked[max(0, start - 8):end + 8]
        if "M_PI" in near:
            continue
        for after in _number_changes(m.group(1), m.group(2)):
            add(kind, start, end, after)

    if "format" in kinds:
        for a, b in strings:
            for m in FORMAT.finditer(text, a, b):
                for g in (1, 2):
                    if m.group(g) is None:
                        continue
                    start, end = m.span(g)
                    v = int(m.group(g))
                    for w in (v + 1, v - 1, 6 if v > 6 else None):
                        if w is not None and w >= 0 and w != v:
                            add("format", start, end, str(w))

    if "cmp" in kinds:
        turn = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
        for m in COMPARE_OP.finditer(masked):
            op = m.group(1)
            start = m.start(1)
            line_start = masked.rfind("\n", 0, start) + 1
            line = masked[line_start:masked.find("\n", start)]
            if "template" in line or "operator" in line:
                continue
            add("cmp", start, start + len(op), turn[op])

    if "logic" in kinds:
        for m in re.finditer(r"\|\||&&", masked):
            op = m.group(0)
            k = m.start()
            # `&&` of an rvalue reference: a type name before, a name after.
            if op == "&&" and re.search(r"(\bauto|[>\w])\s*$", masked[max(0, k - 40):k]) and \
                    re.match(r"\s*\w+\s*[,)=;]", masked[k + 2:]) and \
                    not re.search(r"[=(!]\s*\w+\s*$", masked[max(0, k - 40):k]):
                continue
            right_end = _operand_end(masked, k + 2, op)
            while right_end > k + 2 and masked[right_end - 1] in " \t\n":
                right_end -= 1
            left_start = _operand_start(masked, k, op)
            while left_start < k and masked[left_start] in " \t\n":
                left_start += 1
            if right_end > k + 2:
                add("logic", k, right_end, "")          # `|| right` dropped
            if left_start < k:
                nxt = k + 2
                while nxt < len(masked) and masked[nxt] in " \t\n":
                    nxt += 1
                add("logic", left_start, nxt, "")        # `left ||` dropped
    found.sort(key=lambda mu: (mu.start, mu.end, mu.after))
    return found

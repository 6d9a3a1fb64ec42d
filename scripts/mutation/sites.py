"""Every place in a C++ file where one of the operators makes a mutant.

The operators, each applied at every place it fits, in code only (never in
a comment, a string or a preprocessor line):

    comparison  == and != swapped; < to <=, <= to <, > to >=, >= to >
    negation    a ! dropped
    logic       && and || swapped
    constant    an integer literal one more, and (above 0) one less
    condition   the condition of an if or a while made true, and false
    call        a statement that is only a call deleted
    return      `return;` (or `return {};` where the function gives a
                value) put before a function body's first statement
"""

import re
from dataclasses import dataclass
from pathlib import Path

from mutation import cpp

COMPARISONS = {"==": "!=", "!=": "==", "<": "<=", "<=": "<", ">": ">=", ">=": ">"}
CALL = re.compile(r"(?:[A-Za-z_]\w*(?:::|\.|->))*[A-Za-z_]\w*\s*\(")
MEMBER_CALL = re.compile(r"\s*(?:\.|->)\s*[A-Za-z_]\w*\s*\(")


@dataclass(frozen=True)
class Mutant:
    path: Path
    function: str  # empty at file scope
    operator: str
    at: int
    old: str
    new: str
    line: int
    before: str  # the lines it changes, as they stand
    after: str   # and as the mutant makes them
    repeat: int  # how many mutants before it in its function have the same two texts

    @property
    def file(self):
        return self.path.name

    def key(self):
        """What names the mutant however its lines move: file, function, the lines' texts, and which of alike ones."""
        return (self.file, self.function, self.before, self.after, self.repeat)

    def applied_to(self, text):
        return text[:self.at] + self.new + text[self.at + len(self.old):]


def _constant(literal):
    """The literal's neighbours one below (where above 0) and one above, written alike."""
    digits = literal.rstrip("uUlL")
    suffix = literal[len(digits):]
    if digits[:2] in ("0x", "0X"):
        value = int(digits, 16)
        upper = any(c in "ABCDEF" for c in digits[2:])
        width = len(digits) - 2

        def write(v):
            return digits[:2] + format(v, "0%d%s" % (width, "X" if upper else "x")) + suffix
    else:
        value = int(digits, 10)

        def write(v):
            return str(v) + suffix
    return ([write(value - 1)] if value > 0 else []) + [write(value + 1)]


def _is_call(statement):
    """Whether the statement is a call and nothing else: f(x), a.b(x), a->b(x).c(y)."""
    first = CALL.match(statement)
    if not first or statement.split("(", 1)[0].split("::")[0].split(".")[0].strip() in cpp.KEYWORDS:
        return False
    at = first.end() - 1
    while True:
        close = cpp.matching(statement, at)
        if close < 0:
            return False
        if close == len(statement) - 1:
            return True
        more = MEMBER_CALL.match(statement, close + 1)
        if not more:
            return False
        at = more.end() - 1


def _raw_sites(text, code, funcs):
    """(operator, where, old text, new text) for every site of the file."""
    for m in re.finditer(r"(?<= )(==|!=|<=|>=|<|>)(?= )", code):
        yield "comparison", m.start(), m.group(1), COMPARISONS[m.group(1)]
    for m in re.finditer(r"!(?!=)", code):
        yield "negation", m.start(), "!", ""
    for m in re.finditer(r"(?<= )(&&|\|\|)(?= )", code):
        yield "logic", m.start(), m.group(1), "||" if m.group(1) == "&&" else "&&"
    for m in re.finditer(r"(?<![\w.'])(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*(?![\w.'])", code):
        for new in _constant(m.group(0)):
            yield "constant", m.start(), m.group(0), new
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        if code.startswith("constexpr", m.end()):
            continue
        opening = m.end() - 1
        closing = cpp.matching(code, opening)
        start = opening + 1
        depth = 0
        for k in range(opening + 1, closing):  # past an init-statement: if (x = f(); x > 0)
            depth += (code[k] in "([{") - (code[k] in ")]}")
            if code[k] == ";" and depth == 0:
                start = k + 1
        while code[start].isspace():
            start += 1
        end = closing
        while code[end - 1].isspace():
            end -= 1
        condition = text[start:end]
        for new in ("true", "false"):
            if condition != new:
                yield "condition", start, condition, new
    for start, end in cpp.statements(code):
        if _is_call(" ".join(code[start:end - 1].split())):
            yield "call", start, text[start:end], ""
    for f in funcs:
        if code[f.body + 1:f.end].strip():
            yield "return", f.body + 1, "", " return;" if f.returns_void else " return {};"


def _lines(text, start, end):
    first = text.rfind("\n", 0, start) + 1
    last = text.find("\n", end)
    last = len(text) if last < 0 else last
    return " ".join(part.strip() for part in text[first:last].split("\n") if part.strip())


def mutants_in(path, text):
    """Every mutant of the file, in the order its sites stand."""
    code = cpp.mask(text)
    funcs = cpp.functions(code)
    found = {}
    for operator, at, old, new in sorted(_raw_sites(text, code, funcs), key=lambda s: (s[1], s[0], s[3])):
        found.setdefault((at, old, new), operator)  # two ways to the same change are one mutant
    mutants = []
    alike = {}
    for (at, old, new), operator in found.items():
        mutated = text[:at] + new + text[at + len(old):]
        function = cpp.function_at(funcs, at)
        name = function.name if function else ""
        before = _lines(text, at, at + len(old))
        after = _lines(mutated, at, at + len(new))
        repeat = alike.get((name, before, after), 0)
        alike[(name, before, after)] = repeat + 1
        mutants.append(Mutant(path, name, operator, at, old, new, text.count("\n", 0, at) + 1, before, after,
                              repeat))
    return mutants

"""Just enough of C++ to find where a mutant may go: what is code, which
function holds a place, and where each statement stands.

Everything works on a masked copy of the text, as long as the text, in which
comments, the insides of string and character literals, and preprocessor
lines are blanked out: an operator in a comment or a string is no site.
The code is as clang-format leaves it (binary operators between spaces),
which the sites rely on.
"""

import re
from dataclasses import dataclass

KEYWORDS = {"if", "else", "for", "while", "do", "switch", "return", "throw", "case", "default", "try", "catch",
            "sizeof", "new", "delete", "using", "typedef", "goto", "co_return", "co_await", "static_assert"}
SCOPES = re.compile(r"^(class|struct|union|enum(\s+class)?|namespace)\b\s*((?:\w+::)*\w*)")
SPECIFIERS = {"static", "inline", "virtual", "explicit", "constexpr", "friend"}
IDENTIFIER_CHAIN = re.compile(r"[A-Za-z_~][\w]*(?:::[A-Za-z_~][\w]*)*$")


def mask(text):
    """The text with comments, literals' insides and preprocessor lines blanked (newlines kept)."""
    out = list(text)
    i = 0
    n = len(text)
    line_start = True

    def blank(start, end):
        for k in range(start, min(end, n)):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if line_start and c == "#":
            end = i
            while end < n and (text[end] != "\n" or text[end - 1] == "\\"):
                end += 1
            blank(i, end)
            i = end
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
            continue
        raw = re.compile(r'(?:u8|[uUL])?R"([^(\s]*)\(').match(text, i)
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = text.find(")" + raw.group(1) + '"', raw.end())
            end = n if close < 0 else close + len(raw.group(1)) + 2
            blank(raw.end(), end - 1)
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1  # a digit separator
                continue
            end = i + 1
            while end < n and text[end] != c:
                end += 2 if text[end] == "\\" else 1
            blank(i + 1, end)
            i = end + 1
            continue
        i += 1
    return "".join(out)


def matching(code, at):
    """Where the bracket that closes the one at `at` stands, or -1."""
    opening = code[at]
    closing = {"(": ")", "[": "]", "{": "}"}[opening]
    depth = 0
    for k in range(at, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k
    return -1


@dataclass
class Function:
    name: str         # qualified as far as the file says: Class::name
    returns_void: bool  # void, or a constructor or destructor
    body: int         # where its { stands
    end: int          # where its } stands


def _strip_header(header):
    header = " ".join(header.split())
    header = re.sub(r"^(public|protected|private)\s*:\s*", "", header)
    header = re.sub(r"\[\[[^\]]*\]\]\s*", "", header)
    if header.startswith("template"):
        depth = 0
        for k, c in enumerate(header):
            depth += (c == "<") - (c == ">")
            if c == ">" and depth == 0:
                header = header[k + 1:].strip()
                break
    return header


def function_header(header):
    """(name, returns_void) when the text before a { is a function's head, else None."""
    header = _strip_header(header)
    words = header.split(" ", 1)
    if not header or words[0] in KEYWORDS or SCOPES.match(header):
        return None
    open_at = -1
    depth = 0
    for k, c in enumerate(header):
        if c == "(":
            if depth == 0 and open_at < 0:
                open_at = k
            depth += 1
        elif c == ")":
            depth -= 1
        elif c in "=[" and open_at < 0 and not re.search(r"\boperator\s*\S*$", header[:k + 1]):
            return None  # an initialiser or a lambda
    if open_at < 0 or depth != 0:
        return None
    before = header[:open_at].rstrip()
    suffix = ""
    operator = re.search(r"\boperator\s*(\S*)$", before)
    if operator:  # operator=, operator(): the name ends with the symbol
        suffix = operator.group(1)
        before = before[:operator.start()] + "operator"
        if not suffix and header.startswith("()", open_at):
            suffix = "()"  # its parameters come after
            open_at = header.find("(", open_at + 2)
            if open_at < 0:
                return None
    chain = IDENTIFIER_CHAIN.search(before)
    if not chain:
        return None
    depth = 0
    close = -1
    for k in range(open_at, len(header)):
        depth += (header[k] == "(") - (header[k] == ")")
        if depth == 0:
            close = k
            break
    rest = header[close + 1:].strip()
    if not re.fullmatch(r"(const\s*)?(noexcept\s*)?((override|final)\s*)?(->\s*[\w:<>,*& ]+)?(:.*)?", rest):
        return None
    name = chain.group(0) + suffix
    kind = [w for w in before[:chain.start()].split() if w not in SPECIFIERS]
    bare = name.split("::")[-1]
    returns_void = kind == ["void"] or not kind or bare.startswith("~")
    return name, returns_void


def functions(code):
    """Every function body in the masked code, with its name qualified by its class."""
    found = []
    stack = []  # (kind, name, where its { stands, returns_void)
    boundary = 0
    for at, c in enumerate(code):
        if c in ";":
            boundary = at + 1
        elif c == "{":
            header = code[boundary:at]
            scope = SCOPES.match(_strip_header(header))
            head = function_header(header)
            if scope:
                stack.append(("scope", scope.group(3), at, False))
            elif head:
                classes = [name for kind, name, _, _ in stack if kind == "scope" and name]
                name = head[0] if "::" in head[0] or not classes else classes[-1] + "::" + head[0]
                stack.append(("function", name, at, head[1]))
            else:
                stack.append(("block", "", at, False))
            boundary = at + 1
        elif c == "}":
            if stack:
                kind, name, start, returns_void = stack.pop()
                if kind == "function":
                    found.append(Function(name, returns_void, start, at))
            boundary = at + 1
    return sorted(found, key=lambda f: f.body)


def function_at(funcs, at):
    """The innermost function whose body holds `at`, or None (file scope)."""
    holding = [f for f in funcs if f.body < at < f.end]
    return max(holding, key=lambda f: f.body) if holding else None


def statements(code):
    """(start, end) of each statement ended by a ; at its own level, end past the ;.

    A ; inside parentheses (a for loop's head) ends none; a lambda's body,
    inside a call's parentheses, has statements of its own.
    """
    found = []
    stack = [[0, 0]]  # per brace level: parenthesis depth, where the statement began
    for at, c in enumerate(code):
        level = stack[-1]
        if c in "([":
            level[0] += 1
        elif c in ")]":
            level[0] -= 1
        elif c == "{":
            stack.append([0, at + 1])
        elif c == "}":
            if len(stack) > 1:
                stack.pop()
            if stack[-1][0] == 0:
                stack[-1][1] = at + 1
        elif c == ";" and level[0] == 0:
            start = level[1]
            while start < at and code[start].isspace():
                start += 1
            found.append((start, at + 1))
            level[1] = at + 1
    return found

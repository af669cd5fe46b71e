#!/usr/bin/env python3
"""Checks that the rooms of src/ stay small enough to live in: no function longer than 80
lines, no file longer than 700.

A function runs from the first line of its signature to its closing brace; a lambda or a
local class counts with the function around it. The brace matching skips comments, string
and character literals and preprocessor lines, which is all C++ we write needs.
    scripts/check_sizes.py [SRC_DIR]    exit 0: within bounds; 1: each one over is named
"""
import re
import sys

from source_files import source_root, sources

MAX_FUNCTION_LINES = 80
MAX_FILE_LINES = 700

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<d>[^(\s]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
PREPROCESSOR = re.compile(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', re.M)
SCOPE = re.compile(r'\b(namespace|extern|class|struct|union|enum)\b')
CONTROL = re.compile(r'^\s*(if|for|while|switch|catch|do|else|try)\b')


def blank(text):
    """The text with comments, literals and preprocessor lines turned to spaces, lines kept."""
    keep_lines = lambda m: re.sub(r'[^\n]', ' ', m.group(0))
    return PREPROCESSOR.sub(keep_lines, TOKEN.sub(keep_lines, text))


def long_functions(text):
    """(first line, last line) of each function body at namespace or class scope."""
    code = blank(text)
    line_at = lambda i: code.count("\n", 0, i) + 1
    stack = []   # per open brace: "scope", "function" or "block", and where the function began
    found = []
    start = 0    # where the text since the last ; { or } begins
    for i, c in enumerate(code):
        if c == "{":
            header = code[start:i]
            outer = not stack or stack[-1][0] == "scope"
            if not outer:
                kind = "block"
            elif ")" in header and not CONTROL.match(header) and "=" not in header.split("(")[0]:
                kind = "function"
            elif SCOPE.search(header):
                kind = "scope"
            else:
                kind = "block"   # an initialiser, an enum's body
            first = start + len(header) - len(header.lstrip())
            stack.append((kind, line_at(first)))
            start = i + 1
        elif c == "}":
            if stack:
                kind, first = stack.pop()
                if kind == "function":
                    found.append((first, line_at(i)))
            start = i + 1
        elif c == ";":
            start = i + 1
    return found


def main():
    problems = []
    for rel, text in sources(source_root()):
        lines = text.count("\n") + (0 if text.endswith("\n") else 1)
        if lines > MAX_FILE_LINES:
            problems.append(f"{rel}: {lines} lines (at most {MAX_FILE_LINES})")
        for first, last in long_functions(text):
            if last - first + 1 > MAX_FUNCTION_LINES:
                length = last - first + 1
                problems.append(f"{rel}:{first}: a function of {length} lines (at most {MAX_FUNCTION_LINES})")
    for p in sorted(problems):
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

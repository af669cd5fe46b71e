#!/usr/bin/env python3
"""Checks the grown-ups' texts (src/texts/texts.json) and writes what reads them:

  src/texts/text_table.h   the game's table: an id per text, its words in each language
  web/index.html           the page's own texts (the ids starting "page_"), between the
                           "texts.py: begin" and "texts.py: end" lines

    scripts/texts.py           check the table, then write both
    scripts/texts.py --check   exit 1, naming each, when the table is wrong or an output is
                               not what it gives (CTest runs this)

The checks: every text in every language, the same {placeholders} in each, no space at either
end, French punctuation behind a no-break space, and every character of the game's texts in
the list of characters its font carries (content/fonts/charset.txt; the page's texts are
drawn by the browser). Needs only Python 3.
"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE = "src/texts/texts.json"
HEADER = "src/texts/text_table.h"
PAGE = "web/index.html"
CHARSET = "content/fonts/charset.txt"
PAGE_BEGIN = "// texts.py: begin"
PAGE_END = "// texts.py: end"


class TableError(Exception):
    pass


def load(path):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    languages, texts = table.get("languages"), table.get("texts")
    if not isinstance(languages, list) or not languages or languages[0] != "en":
        raise TableError(f"{SOURCE}: languages: a list beginning with \"en\"")
    if not isinstance(texts, dict) or not texts:
        raise TableError(f"{SOURCE}: texts: an object of texts by id")
    for key, words in texts.items():
        check_text(key, words, languages)
    return languages, texts


def check_text(key, words, languages):
    where = f"{SOURCE}: texts.{key}"
    if not re.fullmatch(r"[a-z][a-z0-9_]*", key):
        raise TableError(f"{where}: an id is lower case letters, digits and '_'")
    if not isinstance(words, dict) or set(words) != set(languages):
        missing = sorted(set(languages) - set(words or {}))
        raise TableError(f"{where}: one text per language ({', '.join(missing) or 'unknown languages'})")
    holes = set(re.findall(r"\{[a-z_]+\}", words["en"]))
    for lang in languages:
        text = words[lang]
        if not isinstance(text, str) or not text.strip():
            raise TableError(f"{where}.{lang}: empty")
        if text != text.strip():
            raise TableError(f"{where}.{lang}: a space at either end")
        if set(re.findall(r"\{[a-z_]+\}", text)) != holes:
            raise TableError(f"{where}.{lang}: placeholders differ from English {sorted(holes)}")
        if lang == "fr" and (re.search(r" [:;!?»]", text) or "« " in text):
            raise TableError(f"{where}.fr: a no-break space (U+00A0) before : ; ! ? » and after «")


def c_string(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + out + '"'


def header(languages, texts):
    ids = list(texts)
    lines = [
        f"// Written by scripts/texts.py from {SOURCE}: change that file and run the script.",
        "#pragma once",
        "",
        "namespace texts {",
        "",
        "enum class Language { " + ", ".join(languages) + " };",
        f"inline constexpr int kLanguageCount = {len(languages)};",
        "inline constexpr const char* kLanguageCodes[kLanguageCount] = {"
        + ", ".join(c_string(l) for l in languages) + "};",
        "",
        "enum class Id {",
    ]
    lines += [f"    {key}," for key in ids]
    lines += [
        "};",
        f"inline constexpr int kIdCount = {len(ids)};",
        "",
        "namespace detail {",
        "inline constexpr const char* kIdNames[kIdCount] = {",
    ]
    lines += [f"    {c_string(key)}," for key in ids]
    lines += ["};", "", "// One row per id, one column per language, in the orders above.",
              "inline constexpr const char* kWords[kIdCount][kLanguageCount] = {"]
    for key in ids:
        lines.append(f"    // {key}")
        lines.append("    {" + ", ".join(c_string(texts[key][l]) for l in languages) + "},")
    lines += ["};", "}  // namespace detail", "", "}  // namespace texts", ""]
    return "\n".join(lines)


def font_characters(root):
    """The code points the font carries, from lines "U+XXXX" or "U+XXXX-U+YYYY" (then a note)."""
    with open(os.path.join(root, CHARSET), encoding="utf-8") as f:
        listing = f.read()
    carried = set()
    for n, line in enumerate(listing.splitlines(), 1):
        m = re.match(r"U\+([0-9A-Fa-f]{4,6})(?:-U\+([0-9A-Fa-f]{4,6}))?(\s|$)", line)
        if m:
            first = int(m.group(1), 16)
            carried |= set(range(first, int(m.group(2) or m.group(1), 16) + 1))
        elif line.strip() and not line.startswith("#"):
            raise TableError(f"{CHARSET}:{n}: not U+XXXX or U+XXXX-U+YYYY")
    return carried


def check_font(texts, carried):
    for key, words in texts.items():
        if key.startswith("page_"):
            continue
        for lang, text in words.items():
            lacking = sorted({c for c in text if c != "\n" and ord(c) not in carried})
            if lacking:
                codes = ", ".join(f"U+{ord(c):04X} {c}" for c in lacking)
                raise TableError(f"{SOURCE}: texts.{key}.{lang}: the font lacks {codes}: add it to {CHARSET}")


def page(languages, texts, html):
    begin, end = html.find(PAGE_BEGIN), html.find(PAGE_END)
    if begin < 0 or end < begin:
        raise TableError(f"{PAGE}: no \"{PAGE_BEGIN}\" ... \"{PAGE_END}\" lines")
    start = html.rfind("\n", 0, begin) + 1
    finish = html.rfind("\n", 0, end) + 1  # the end line stays as it is
    indent = html[start:begin]
    rows = [f"{indent}{PAGE_BEGIN} ({SOURCE}: edit that file and run scripts/texts.py)",
            f"{indent}var TEXTS = {{"]
    for key in (k for k in texts if k.startswith("page_")):
        pairs = ", ".join(f"{lang}: {json.dumps(texts[key][lang], ensure_ascii=False)}" for lang in languages)
        rows.append(f"{indent}  {key[len('page_'):]}: {{ {pairs} }},")
    rows[-1] = rows[-1].rstrip(",")
    rows.append(f"{indent}}};")
    return html[:start] + "\n".join(rows) + "\n" + html[finish:]


def outputs():
    languages, texts = load(os.path.join(ROOT, SOURCE))
    check_font(texts, font_characters(ROOT))
    with open(os.path.join(ROOT, PAGE), encoding="utf-8") as f:
        html = f.read()
    return {HEADER: header(languages, texts), PAGE: page(languages, texts, html)}


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        wanted = outputs()
    except (TableError, ValueError, OSError) as e:
        print(f"texts.py: {e}", file=sys.stderr)
        return 1
    stale = []
    for rel, text in wanted.items():
        path = os.path.join(ROOT, rel)
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if same:
            continue
        if check:
            stale.append(rel)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for rel in stale:
        print(f"texts.py: {rel} is not what {SOURCE} gives: run scripts/texts.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())

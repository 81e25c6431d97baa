#!/usr/bin/env python3
"""Writes a starting corpus for a fuzz target from the script cases:
fuzz/seeds.py NAME TESTS_SCRIPTS_DIR OUT_DIR."""
import pathlib
import sys

name, cases_dir, out = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])

# Which sections of a case feed which target; the first byte of an area seed
# picks the comment style and the mode (see protected_areas.cpp).
wanted = {
    "common_script": lambda header: header in ("--- script",) or header.endswith(".qfs"),
    "free_parsing_script": lambda header: header in ("--- script",) or header.endswith(".qfs"),
    "template_script": lambda header: header.endswith(".qft"),
    "bnf_script": lambda header: header.endswith(".qfp"),
    "translation_script": lambda header: header.endswith(".qfp") or header.endswith(".qft"),
    "protected_areas": lambda header: header.endswith(".txt"),
}
out.mkdir(parents=True, exist_ok=True)
count = 0
if name == "grammar_input":
    # One statement of each kind that the grammar of grammar_input.cpp reads.
    for i, text in enumerate(["let x a = (1);", "list 1 2 3;", "str \"a\\n\";", "num 1.5e3;", "skip zz;",
                              "id a::b;", "text textabcm;", "eol rest\n", "ratchet;", "try ab;", "gen aa;",
                              "jump x y;", "insert n;", "push p;", "brk a stop;", "bytes xy;", "cxxyyz;",
                              "junction q;", "let y b = ((c));\nlist 4;"]):
        (out / f"statement{i}").write_text(text)
    sys.exit(0)
if name not in wanted:
    sys.exit(0)
# The grammars of the examples are seeds too.
if name in ("bnf_script", "translation_script"):
    for path in sorted((cases_dir / ".." / ".." / "examples").rglob("*.qfp")):
        (out / f"example{count}").write_bytes(path.read_bytes())
        count += 1
for path in sorted(cases_dir.glob("*.cases")):
    header, body = None, []
    for line in path.read_text(errors="replace").splitlines(keepends=True) + ["=== end\n"]:
        if line.startswith("--- ") or line.startswith("=== "):
            if header is not None and wanted[name](header) and body:
                data = "".join(body).encode()
                if name == "protected_areas":
                    data = bytes([0]) + data + b"\n"
                    data2 = bytes([1]) + data[1:]
                    (out / f"seed{count}b").write_bytes(data2)
                (out / f"seed{count}").write_bytes(data)
                count += 1
            header, body = line.strip(), []
        elif header is not None:
            body.append(line)

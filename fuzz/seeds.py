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
    "protected_areas": lambda header: header.endswith(".txt"),
}
if name not in wanted:
    sys.exit(0)
out.mkdir(parents=True, exist_ok=True)
count = 0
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

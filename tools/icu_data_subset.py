#!/usr/bin/env python3
"""Builds a small stand-in for ICU's data library, for the portable wheel.

The system's libicudata.so.72 holds ICU's whole data package (about 30 MB:
locales, collation, break rules, converters). selvo uses only what the
common library computes from its built-in tables (character properties and
case mapping) and the NFKC normalizer of the subword tokenizer, which ICU
loads from the data package. This script takes the package out of the
system library, keeps the items listed in ITEMS (icupkg from icu-devtools),
and links them into a shared library with the same soname and the same
exported symbol, so libicuuc finds it unchanged. tools/build-wheel.sh puts
that library first on the search path of auditwheel, which then bundles it
instead of the full one.

usage: icu_data_subset.py OUTDIR [--lib /path/to/libicudata.so.NN]
"""
from __future__ import annotations

import argparse
import ctypes.util
import glob
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# What selvo loads from ICU's data package; everything else stays behind.
ITEMS = [
    "nfkc.nrm",  # unorm2_getNFKCInstance (the subword tokenizer's normalization)
]


def find_system_lib() -> Path:
    hits = sorted(glob.glob("/usr/lib/*/libicudata.so.[0-9]*") + glob.glob("/usr/lib/libicudata.so.[0-9]*"))
    hits = [h for h in hits if re.search(r"\.so\.\d+$", h)]
    if not hits:
        found = ctypes.util.find_library("icudata")
        if not found:
            sys.exit("icu_data_subset: libicudata not found")
        return Path(found)
    return Path(hits[0])


def run(cmd: list[str], **kw) -> str:
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw).stdout


def extract_package(lib: Path) -> tuple[str, bytes]:
    """Returns the data symbol's name (icudtNN_dat) and the package bytes."""
    syms = run(["readelf", "-sW", str(lib)])
    m = re.search(r"^\s*\d+:\s+([0-9a-f]+)\s+(0x[0-9a-f]+|\d+)\s+OBJECT\s+GLOBAL\s+\S+\s+(\d+)\s+(icudt\d+_dat)\s*$",
                  syms, re.M)
    if not m:
        sys.exit(f"icu_data_subset: no icudtNN_dat symbol in {lib}")
    addr, size, shndx, name = int(m.group(1), 16), int(m.group(2), 0), int(m.group(3)), m.group(4)
    sections = run(["readelf", "-SW", str(lib)])
    s = re.search(rf"^\s*\[\s*{shndx}\]\s+\S+\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s", sections, re.M)
    if not s:
        sys.exit(f"icu_data_subset: section {shndx} not found in {lib}")
    sec_addr, sec_off = int(s.group(1), 16), int(s.group(2), 16)
    blob = lib.read_bytes()
    start = sec_off + (addr - sec_addr)
    return name, blob[start:start + size]


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir", type=Path)
    ap.add_argument("--lib", type=Path, default=None)
    args = ap.parse_args()
    lib = (args.lib or find_system_lib()).resolve()
    soname = re.search(r"SONAME.*\[(.+)\]", run(["readelf", "-dW", str(lib)])).group(1)
    symbol, package = extract_package(lib)
    args.outdir.mkdir(parents=True, exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        t = Path(tmp)
        # Item names in a package start with the package's name (icudt72l),
        # which is also what libicuuc looks them up by.
        prefix = symbol[: -len("_dat")] + "l"
        full = t / f"{prefix}.dat"
        full.write_bytes(package)
        listing = run(["icupkg", "-l", str(full)]).split()
        missing = [i for i in ITEMS if i not in listing]
        if missing:
            sys.exit(f"icu_data_subset: not in the package: {missing}")
        (t / "items.txt").write_text("\n".join(ITEMS) + "\n")
        (t / "items").mkdir()
        run(["icupkg", "-x", str(t / "items.txt"), "-d", str(t / "items"), str(full)])
        run(["icupkg", "-tl", "--toc_prefix", prefix, "-s", str(t / "items"), "-a", str(t / "items.txt"),
             "new", str(t / "subset.dat")])
        subset = (t / "subset.dat").read_bytes()
        asm = t / "icudata.S"
        asm.write_text(
            f'\t.section .rodata\n\t.globl {symbol}\n\t.type {symbol}, @object\n\t.balign 16\n'
            f'{symbol}:\n\t.incbin "{t / "subset.dat"}"\n\t.size {symbol}, . - {symbol}\n'
            '\t.section .note.GNU-stack,"",@progbits\n')
        out = args.outdir / soname
        run(["cc", "-shared", "-nostdlib", f"-Wl,-soname,{soname}", "-o", str(out), str(asm)])
    print(f"{out}: {len(subset)} bytes of ICU data ({', '.join(ITEMS)}) instead of {len(package)}")


if __name__ == "__main__":
    main()

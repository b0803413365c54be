"""The driver shared by the fuzzers in this directory.

A fuzzer is a file fuzz_<group>.py with a list TARGETS of `Target`s, each a
name and a function of one bytes input; running the file fuzzes all of them
in one process under atheris (libFuzzer), the first byte of every input
choosing the target and the rest being its input. A target fails the run by
raising anything that is not in its `expected` exceptions: an internal fault
of the library, a wrong type, a broken invariant the target checks, or a
crash of the extension. To cover a new entry point, add a Target to the
group it belongs to (or a new fuzz_<group>.py with its seeds in
corpus/<group>/); run.py picks up every fuzz_*.py.

Executions per target are written to the file in $SELVO_FUZZ_COUNTS (JSON)
at most twice a second while fuzzing, for run.py's table.
"""
from __future__ import annotations

import json
import os
import sys
import time
from dataclasses import dataclass, field
from typing import Callable


@dataclass
class Target:
    name: str
    run: Callable[[bytes], object]
    # Exceptions bad input may legitimately raise (never a UnicodeError).
    expected: tuple[type[BaseException], ...] = ()
    calls: int = field(default=0, compare=False)


def text(data: bytes) -> str:
    """The input as text: UTF-8 where it is valid, U+FFFD elsewhere."""
    return data.decode("utf-8", "replace")


def text_without_nul(data: bytes) -> str:
    return text(data).replace("\0", " ")


def split(data: bytes, parts: int) -> list[bytes]:
    """Cuts the input at its first parts-1 0xFF bytes (never part of UTF-8)."""
    pieces = data.split(b"\xff", parts - 1)
    return pieces + [b""] * (parts - len(pieces))


def main(targets: list[Target]) -> None:
    import atheris

    counts_path = os.environ.get("SELVO_FUZZ_COUNTS")
    last_dump = [time.monotonic()]

    def dump() -> None:
        if counts_path:
            with open(counts_path + ".tmp", "w") as f:
                json.dump({t.name: t.calls for t in targets}, f)
            os.replace(counts_path + ".tmp", counts_path)

    def one_input(data: bytes) -> None:
        if not data:
            return
        target = targets[data[0] % len(targets)]
        target.calls += 1
        now = time.monotonic()
        if now - last_dump[0] >= 0.5:
            last_dump[0] = now
            dump()
        try:
            target.run(data[1:])
        except target.expected as e:
            # A UnicodeError is a ValueError, but never the refusal meant:
            # it says text the library made was not UTF-8.
            if isinstance(e, UnicodeError):
                raise

    dump()
    atheris.Setup(sys.argv, one_input)
    atheris.Fuzz()


def fuzz_module(name: str) -> None:
    """Fuzzes the TARGETS of module `name` with its Python code instrumented:
    the branches of the harnesses are the only coverage libFuzzer sees (the
    extension is not instrumented for it)."""
    import importlib

    import atheris

    with atheris.instrument_imports(include=[name, "harness"]):
        module = importlib.import_module(name)
    main(module.TARGETS)


if __name__ == "__main__":
    # harness.py fuzz_<group> [libFuzzer arguments]
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    fuzz_module(sys.argv.pop(1))

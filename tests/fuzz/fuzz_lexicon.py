"""Fuzzes the user lexicon loader (Morphology.load_dictionary_str): any text
loads or is refused cleanly, and the words it names can be analysed."""
from __future__ import annotations

import sys
from functools import cache
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Target, main, text_without_nul  # noqa: E402

from selvo import _core  # noqa: E402


@cache
def morphology():
    return _core.Morphology()


def load(data: bytes) -> None:
    # One analyzer takes every input in turn, as a long-lived one would.
    m = morphology()
    t = text_without_nul(data)
    try:
        m.load_dictionary_str(t)
    except ValueError:
        pass
    for word in t.split()[:8]:
        for a in m.analyze(word):
            assert isinstance(a["formatted"], str)


def fresh_load(data: bytes) -> None:
    m = _core.Morphology()
    t = text_without_nul(data)
    try:
        m.load_dictionary_str(t)
    except ValueError:
        return
    for line in t.splitlines()[:4]:
        words = line.split()
        if words:
            m.analyze(words[0])
            m.generate(words[0], ["A3pl", "P1sg", "Abl"])


TARGETS = [
    Target("load_dictionary_str", load),
    Target("load_dictionary_fresh", fresh_load),
]

if __name__ == "__main__":
    main(TARGETS)

"""The held-out slice of ``ner-news.txt``.

``ner-news.txt`` (nlptoolkit-namedentityrecognition 1.0.3) is both a source
of selvo's word lists (names, places, organisations, the lexicon's proper
nouns) and the text the named-entity recognizer is measured on. The two
uses are kept apart here, in one place: the last 10 % of the file's lines,
from line 24,801 to the end (2,756 lines; 1,607 person, 1,128 location and
874 organisation names), are held out. No build script counts anything in
them; only the evaluation (``bench/bench_analytics.py``) reads them.

A contiguous slice rather than every n-th line: the file is news articles
one sentence a line, and the sentences of one article repeat its names, so
a slice of scattered lines would share most of its names with the lines
around it and measure recall of names seen in training.

The boundary is fixed by line number and the file is identified by its
SHA-256, so a different file fails loudly instead of moving the slice.
"""

from __future__ import annotations

import hashlib
from pathlib import Path

NER_CORPUS_SHA256 = "7922637d37fdd5508a4012a824fa52976b7c97ed4dcbac9ba074b396b02cee1f"
NER_CORPUS_LINES = 27556
# 0-based index of the first held-out line (line 24,801 counted from 1):
# floor(0.9 * 27,556).
HELD_OUT_START = 24800


def _lines(path: Path) -> list[str]:
    data = Path(path).read_bytes()
    digest = hashlib.sha256(data).hexdigest()
    if digest != NER_CORPUS_SHA256:
        raise SystemExit(f"{path}: not the ner-news.txt of nlptoolkit-namedentityrecognition 1.0.3 "
                         f"(sha256 {digest}); the held-out slice is defined for that file only")
    # The file's lines; the last one has no line feed. Line ends are kept
    # so that readers see the same text they saw when reading the file.
    text = data.decode("utf-8")
    lines = [line + "\n" for line in text.split("\n")]
    lines[-1] = lines[-1][:-1]
    assert len(lines) == NER_CORPUS_LINES, len(lines)
    return lines


def training_lines(path: Path) -> list[str]:
    """The lines every build script may count: all but the held-out slice."""
    return _lines(path)[:HELD_OUT_START]


def held_out_lines(path: Path) -> list[str]:
    """The held-out slice, for evaluation only."""
    return _lines(path)[HELD_OUT_START:]

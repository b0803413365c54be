"""Sentences with one known error each, for measuring the grammar checker.

Clean sentences of the UD Turkish dev treebanks receive one error each, of
these kinds (the set is the same for the same seed):

- misspelling: a word replaced by a misspelling of it from the StarLang
  list of misspellings (turkish_misspellings.txt);
- the conjunction de/da or ki joined to the word before, a locative or a
  relative -ki written apart, a lexicalized ki (belki, sanki) split;
- the question particle attached to the word before;
- the apostrophe after a proper noun left out, or written before a plural or
  derivational suffix (Ankara'lı);
- vowel-harmony errors (plural, progressive and participle vowels, the
  question particle) and consonant-mutation errors (hardening, softening,
  vowel drop, the suffix after a number);
- common confusions (herkez, yanlız, bir kaç, farketti, yada, ...).

Each item has the original sentence, the sentence with the error, the byte
span of the error in it and the category.

    python bench/grammar_error_set.py [--seed N] [--out FILE]
"""

from __future__ import annotations

import argparse
import dataclasses
import glob
import json
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from corpus import DATA  # noqa: E402


@dataclasses.dataclass
class Word:
    form: str
    lemma: str
    upos: str
    feats: str
    start: int  # character offsets in the sentence text
    end: int


@dataclasses.dataclass
class TreebankSentence:
    treebank: str
    sent_id: str
    text: str
    words: list[Word]  # surface tokens located in the text (multiword tokens whole)


def _locate(text: str, rows: list[list[str]]) -> list[Word]:
    words = []
    cursor = 0
    skip_until = 0
    i = 0
    while i < len(rows):
        cols = rows[i]
        ident = cols[0]
        if "." in ident:
            i += 1
            continue
        if "-" in ident:
            first, last = (int(x) for x in ident.split("-"))
            parts = [r for r in rows[i + 1 :] if "-" not in r[0] and "." not in r[0] and first <= int(r[0]) <= last]
            lemma = parts[0][2] if parts else "_"
            upos = parts[0][3] if parts else "_"
            feats = "|".join(p[5] for p in parts)
            form = cols[1]
            skip_until = last
            i += 1
        else:
            if int(ident) <= skip_until:
                i += 1
                continue
            form, lemma, upos, feats = cols[1], cols[2], cols[3], cols[5]
            i += 1
        at = text.find(form, cursor)
        if at < 0:
            continue
        words.append(Word(form, lemma, upos, feats, at, at + len(form)))
        cursor = at + len(form)
    return words


def read_treebanks() -> list[TreebankSentence]:
    out = []
    for path in sorted(glob.glob(os.path.join(DATA, "ud-turkish", "*-dev.conllu"))):
        name = os.path.basename(path).split("-")[0]
        sent_id = text = None
        rows: list[list[str]] = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("# sent_id = "):
                    sent_id = line[len("# sent_id = ") :]
                elif line.startswith("# text = "):
                    text = line[len("# text = ") :]
                elif line.startswith("#"):
                    continue
                elif not line:
                    if text is not None:
                        out.append(TreebankSentence(name, f"{name}/{sent_id}", text, _locate(text, rows)))
                    sent_id = text = None
                    rows = []
                else:
                    rows.append(line.split("\t"))
        if text is not None:
            out.append(TreebankSentence(name, f"{name}/{sent_id}", text, _locate(text, rows)))
    return out


def build_error_set(seed: int) -> list[dict]:
    return []


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=2024)
    parser.add_argument("--out", help="write the set as JSON lines here (default: standard output)")
    args = parser.parse_args()
    items = build_error_set(args.seed)
    out = open(args.out, "w", encoding="utf-8") if args.out else sys.stdout
    for item in items:
        out.write(json.dumps(item, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Build the list of words whose endings take front vowels against their own
last vowel (Kemal'in, Meral'e, saat'e), read by the personal-data restore
step when it re-forms a case ending for a name or a place.

The lexicon marks some roots with inverse harmony, but it knows few names.
Written Turkish shows the rest: after an apostrophe, the ending that writers
choose for a proper name tells how they hear its last syllable. This script
counts, for every word whose last vowel is a back vowel (a, ı, o, u), the
case endings written after it with an apostrophe in

* the lower-cased news corpus of nlptoolkit-corpus 1.0.12 (ISC),
  ``news-lowercase-corpus.txt`` ("meral'e", "kemal'in");
* the annotated news corpus of nlptoolkit-namedentityrecognition 1.0.3
  (ISC), ``ner-news.txt``, where endings follow names as separate tokens
  ("Kemal<e_enamex> 'in");
* the training splits of the Universal Dependencies Turkish treebanks
  (CC BY-SA 4.0; IMST and imst2 excluded), their ``# text`` lines.

A word is listed when at least 3 such endings were seen and at least 80 %
of them have front vowels. Endings are the case endings alone (dative,
genitive, accusative, locative, ablative, instrumental, plural), so a
longer chain never decides.

Output: ``core/data/pii/inverse_harmony.txt``, UTF-8, LF, one word a line,
Turkish lowercase, sorted, after one comment line. Rerunning reproduces it
byte for byte; ``--check`` compares instead of writing.

Usage: tools/build_inverse_harmony.py [--shared-data DIR] [--out PATH] [--check]
"""

from __future__ import annotations

import argparse
import collections
import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DEFAULT_SHARED = REPO.parent / "shared" / "data"
DEFAULT_OUT = REPO / "core" / "data" / "pii" / "inverse_harmony.txt"

MIN_SEEN = 3
MIN_FRONT_SHARE = 0.8

BACK = set("aıou")
FRONT = set("eiöü")
VOWELS = BACK | FRONT

# Case endings after an apostrophe, by the harmony they show.
FRONT_ENDINGS = {"e", "ye", "in", "nin", "ün", "nün", "i", "yi", "ü", "yü", "de", "te",
                 "den", "ten", "le", "yle", "ler"}
BACK_ENDINGS = {"a", "ya", "ın", "nın", "un", "nun", "ı", "yı", "u", "yu", "da", "ta",
                "dan", "tan", "la", "yla", "lar"}

APOSTROPHES = "'\u2019"
WORD = r"[a-zçğıöşüâîû]{2,}"
INLINE = re.compile(rf"(?<![\w'’])({WORD})['’]([a-zçğıöşü]+)\b")
NER_SPLIT = re.compile(r"([A-Za-zÇĞİÖŞÜçğıöşüÂÎÛâîû]+)(?:<e_enamex>)?\s+['’]([a-zçğıöşü]+)\b")
NER_INLINE = re.compile(r"(?<![\w'’])([A-Za-zÇĞİÖŞÜçğıöşüÂÎÛâîû]{2,})['’]([a-zçğıöşü]+)\b")


def turkish_lower(s: str) -> str:
    return s.replace("I", "ı").replace("İ", "i").lower()


def last_vowel(word: str) -> str | None:
    for c in reversed(word.replace("â", "a").replace("î", "i").replace("û", "u")):
        if c in VOWELS:
            return c
    return None


def count(shared: Path) -> dict[str, collections.Counter]:
    seen: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)

    def note(word: str, ending: str) -> None:
        word, ending = turkish_lower(word), turkish_lower(ending)
        if last_vowel(word) not in BACK:
            return
        if ending in FRONT_ENDINGS:
            seen[word]["front"] += 1
        elif ending in BACK_ENDINGS:
            seen[word]["back"] += 1

    with open(shared / "corpora" / "news-lowercase-corpus.txt", encoding="utf-8") as f:
        for line in f:
            for m in INLINE.finditer(line):
                note(m.group(1), m.group(2))
    with open(shared / "corpora" / "ner-news.txt", encoding="utf-8") as f:
        for line in f:
            for m in NER_SPLIT.finditer(line):
                note(m.group(1), m.group(2))
            for m in NER_INLINE.finditer(line):
                note(m.group(1), m.group(2))
    for path in sorted((shared / "ud-turkish").glob("tr_*-ud-train.conllu")):
        if path.name.startswith(("tr_imst-", "tr_imst2-")):
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("# text = "):
                    for m in NER_INLINE.finditer(line[9:]):
                        note(m.group(1), m.group(2))
    return seen


def build(shared: Path) -> str:
    seen = count(shared)
    words = sorted(w for w, c in seen.items()
                   if c["front"] + c["back"] >= MIN_SEEN
                   and c["front"] >= MIN_FRONT_SHARE * (c["front"] + c["back"]))
    header = ("# words taking front-vowel endings against their last vowel, counted from endings after an "
              "apostrophe in nlptoolkit news corpora and UD Turkish train splits by tools/build_inverse_harmony.py")
    return "\n".join([header, *words]) + "\n"


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--shared-data", type=Path, default=DEFAULT_SHARED)
    ap.add_argument("--out", type=Path, default=DEFAULT_OUT)
    ap.add_argument("--check", action="store_true", help="compare with the committed file instead of writing")
    args = ap.parse_args(argv)
    text = build(args.shared_data)
    if args.check:
        current = args.out.read_text(encoding="utf-8") if args.out.exists() else None
        if current != text:
            print(f"{args.out} differs from what the sources give", file=sys.stderr)
            return 1
        print(f"{args.out}: up to date")
        return 0
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(text, encoding="utf-8", newline="\n")
    print(f"{args.out}: {text.count(chr(10)) - 1} words")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Build the word lists of selvo's named-entity recognizer (core/ner).

Output, under ``core/data/ner/`` (UTF-8, LF lines, one lower-cased entry a
line with the Turkish mapping I -> ı, İ -> i, words of a multi-word entry
joined by single spaces, sorted by Python's string order; the first line is
a "# " comment naming the source and method):

* ``places.txt``: names of places (Türkiye, Ankara, Orta Asya);
* ``organisations.txt``: names of organisations (CHP, TBMM, Galatasaray,
  Dünya Bankası);
* ``place_heads.txt``: words that end a place name written with them
  (Caddesi, Mahallesi, Denizi);
* ``organisation_heads.txt``: words that end an organisation's name
  (Partisi, Bakanlığı, Holding);
* ``titles.txt``: words after which a person's name follows (Başbakan,
  Başkanı, Sayın).

Person names are not here: the recognizer reads the name lists of the
personal-data detector (core/data/pii, tools/build_pii_lists.py), so the
two agree on what a name is.

Inputs:

* ``ner-news.txt`` (nlptoolkit-namedentityrecognition 1.0.3, ISC) without
  its held-out slice, the last 10 % of its lines (``tools/ner_split.py``),
  on which the recognizer is measured: news sentences with person,
  location and organisation names marked. Only counted; an entry needs at
  least two marked uses, so no single sentence makes one.
* ``turkish-wordnet.xml`` (nlptoolkit-wordnet 1.0.7, ISC): the capitalised
  one-word literals under the place synsets (countries, provinces, cities,
  regions, islands, seas, rivers), as read by tools/build_pii_lists.py;
* the 81 provinces of Turkey and their common short forms
  (tools/build_pii_lists.py).

Method (a "capitalised use" is a token starting with a capital letter,
inside a marked name or outside one but not at the start of a sentence):

* Single words: a word is a place (organisation) when it stands alone as a
  marked location (organisation) at least MIN_USES times, in at least
  MIN_SHARE of its capitalised uses, and is written in lower case less
  often than that (batı, doğu stay out).
* Multi-word names: a marked location (organisation) of two to six tokens
  that is marked so at least MIN_USES times and in at least MIN_SHARE of
  the marked names with the same words.
* Heads: the last word of marked multi-word names of one kind at least
  MIN_HEAD_USES times and in at least MIN_HEAD_SHARE of the multi-word
  names it ends, not more often capitalised outside names, nor marked as a
  name on its own, than it ends them (Afrika ends Güney Afrika but is a
  name, not a head), and longer than two letters.
* Titles: a word that stands right before a marked person name at least
  MIN_TITLE_USES times and before a person name in at least
  MIN_TITLE_SHARE of its uses (lower case and capitalised together); a
  word that is itself mostly part of names (a given name) is not a title.

``--check`` rebuilds the lists in memory and fails when a committed file
differs; ``--report`` prints sizes and samples.

Usage: tools/build_ner_lists.py [--check] [--report] [--ner-corpus PATH]
           [--wordnet PATH] [--out-dir DIR]
"""

from __future__ import annotations

import argparse
import collections
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from build_lexicon import turkish_lower  # noqa: E402
from build_pii_lists import (  # noqa: E402  (corpus conventions and the place synsets)
    DEFAULT_NER_CORPUS, DEFAULT_WORDNET, ENAMEX, OPENERS, PLACE_ROOTS, PROVINCE_SHORT, PROVINCES,
    SENTENCE_END, descendants, is_capitalised, is_word, read_wordnet)
from ner_split import training_lines  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
DEFAULT_OUT_DIR = REPO / "core" / "data" / "ner"

MIN_USES = 2
MIN_SHARE = 0.6
MAX_NAME_TOKENS = 6
MIN_HEAD_USES = 3
MIN_HEAD_SHARE = 0.7
MIN_TITLE_USES = 5
MIN_TITLE_SHARE = 0.4

LABELS = {"LOCATION": "LOC", "ORGANIZATION": "ORG", "PERSON": "PER"}


class Counts:
    def __init__(self) -> None:
        # one-token names: word -> label -> uses
        self.alone: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
        # capitalised uses of a word anywhere (inside names or outside, not
        # at a sentence start)
        self.cap: collections.Counter = collections.Counter()
        # lower-case uses outside names
        self.lower: collections.Counter = collections.Counter()
        # capitalised uses outside names (not at a sentence start)
        self.cap_outside: collections.Counter = collections.Counter()
        # uses inside names, any label
        self.in_names: collections.Counter = collections.Counter()
        # multi-word names: key -> label -> uses
        self.multi: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
        # last words of multi-word names: word -> label -> uses
        self.head: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
        # word right before a person name -> uses; all uses of a word
        self.before_person: collections.Counter = collections.Counter()
        self.uses: collections.Counter = collections.Counter()


def count(lines: list[str]) -> Counts:
    c = Counts()
    for line in lines:
        pieces: list[tuple[str, str | None]] = []  # (token, label of the name it opens) or plain tokens
        pos = 0
        for m in ENAMEX.finditer(line):
            pieces += [(t, None) for t in line[pos:m.start()].split()]
            label = LABELS[m.group(1)]
            toks = m.group(2).split()
            if toks:
                key = " ".join(turkish_lower(t) for t in toks)
                if len(toks) == 1:
                    c.alone[key][label] += 1
                elif len(toks) <= MAX_NAME_TOKENS:
                    c.multi[key][label] += 1
                    if is_word(toks[-1]):
                        c.head[turkish_lower(toks[-1])][label] += 1
                for t in toks:
                    k = turkish_lower(t)
                    c.uses[k] += 1
                    c.in_names[k] += 1
                    if is_word(t) and is_capitalised(t):
                        c.cap[k] += 1
            pieces.append(("<name>", label))
            pos = m.end()
        pieces += [(t, None) for t in line[pos:].split()]
        at_start = True
        prev: str | None = None
        for tok, label in pieces:
            if label is not None:
                if label == "PER" and prev is not None:
                    c.before_person[prev] += 1
                prev = None
                at_start = False
                continue
            if tok in SENTENCE_END:
                at_start, prev = True, None
                continue
            if tok in OPENERS or not is_word(tok):
                prev = None
                at_start = at_start and tok in OPENERS
                continue
            key = turkish_lower(tok)
            c.uses[key] += 1
            prev = key
            if not is_capitalised(tok):
                c.lower[key] += 1
            elif not at_start:
                c.cap[key] += 1
                c.cap_outside[key] += 1
            at_start = False
    return c


def wordnet_places(path: Path) -> set[str]:
    wordnet = read_wordnet(path)
    out = set()
    for sid in descendants(wordnet, PLACE_ROOTS) - set(PLACE_ROOTS):
        for lit, _ in wordnet[sid].literals:
            if " " in lit or not is_word(lit) or not lit[:1].isupper():
                continue
            out.add(turkish_lower(lit))
    return out


def names_of(c: Counts, label: str) -> set[str]:
    out = set()
    for w, labels in c.alone.items():
        n = labels[label]
        if n >= MIN_USES and n >= MIN_SHARE * max(c.cap[w], n) and c.lower[w] < n and is_word(w):
            out.add(w)
    for key, labels in c.multi.items():
        n = labels[label]
        if n >= MIN_USES and n >= MIN_SHARE * sum(labels.values()):
            out.add(key)
    return out


def heads_of(c: Counts, label: str) -> set[str]:
    out = set()
    for w, labels in c.head.items():
        n = labels[label]
        if (n >= MIN_HEAD_USES and n >= MIN_HEAD_SHARE * sum(labels.values()) and c.cap_outside[w] <= n
                and sum(c.alone[w].values()) < n and len(w) > 2):
            out.add(w)
    return out


def titles_of(c: Counts) -> set[str]:
    out = set()
    for w, n in c.before_person.items():
        if n >= MIN_TITLE_USES and n >= MIN_TITLE_SHARE * c.uses[w] and c.in_names[w] < n:
            out.add(w)
    return out


HEADERS = {
    "places.txt": "# Places: locations marked alone or as a multi-word name in ner-news.txt lines 1-24800 "
                  "(nlptoolkit-namedentityrecognition 1.0.3, ISC), capitalised place literals of the "
                  "Turkish WordNet 1.0.7 (ISC) and the provinces of Turkey; tools/build_ner_lists.py",
    "organisations.txt": "# Organisations: organisations marked alone or as a multi-word name in ner-news.txt "
                         "lines 1-24800 (nlptoolkit-namedentityrecognition 1.0.3, ISC); "
                         "tools/build_ner_lists.py",
    "place_heads.txt": "# Place heads: last words of multi-word locations in ner-news.txt lines 1-24800 "
                       "(nlptoolkit-namedentityrecognition 1.0.3, ISC); tools/build_ner_lists.py",
    "organisation_heads.txt": "# Organisation heads: last words of multi-word organisations in ner-news.txt "
                              "lines 1-24800 (nlptoolkit-namedentityrecognition 1.0.3, ISC); "
                              "tools/build_ner_lists.py",
    "titles.txt": "# Titles: words written right before person names in ner-news.txt lines 1-24800 "
                  "(nlptoolkit-namedentityrecognition 1.0.3, ISC); tools/build_ner_lists.py",
}


def build(ner_corpus: Path, wordnet: Path) -> dict[str, set[str]]:
    c = count(training_lines(ner_corpus))
    places = names_of(c, "LOC") | wordnet_places(wordnet) | set(PROVINCES) | set(PROVINCE_SHORT)
    organisations = names_of(c, "ORG")
    # A one-word name marked as both goes where it is marked more often.
    for w in sorted(places & organisations):
        (organisations if c.alone[w]["LOC"] >= c.alone[w]["ORG"] else places).discard(w)
    place_heads = heads_of(c, "LOC")
    organisation_heads = heads_of(c, "ORG")
    return {
        "places.txt": places,
        "organisations.txt": organisations,
        "place_heads.txt": place_heads,
        "organisation_heads.txt": organisation_heads,
        "titles.txt": titles_of(c),
    }


def render(name: str, entries: set[str]) -> bytes:
    return ("\n".join([HEADERS[name]] + sorted(entries)) + "\n").encode("utf-8")


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ner-corpus", type=Path, default=DEFAULT_NER_CORPUS)
    ap.add_argument("--wordnet", type=Path, default=DEFAULT_WORDNET)
    ap.add_argument("--out-dir", type=Path, default=DEFAULT_OUT_DIR)
    ap.add_argument("--check", action="store_true",
                    help="do not write; fail if the files on disk differ from a fresh build")
    ap.add_argument("--report", action="store_true", help="print sizes and samples")
    args = ap.parse_args(argv)

    lists = build(args.ner_corpus, args.wordnet)
    outputs = {args.out_dir / name: render(name, entries) for name, entries in lists.items()}
    if args.check:
        stale = [p for p, data in outputs.items() if not p.exists() or p.read_bytes() != data]
        for p in stale:
            print(f"out of date: {p}", file=sys.stderr)
        return 1 if stale else 0
    args.out_dir.mkdir(parents=True, exist_ok=True)
    for p, data in outputs.items():
        p.write_bytes(data)
    rng = random.Random(7)
    for name, entries in lists.items():
        print(f"{name}: {len(entries)} entries")
        if args.report:
            sample = sorted(entries) if len(entries) <= 60 else rng.sample(sorted(entries), 60)
            print("   ", " | ".join(sample))
    return 0


if __name__ == "__main__":
    sys.exit(main())

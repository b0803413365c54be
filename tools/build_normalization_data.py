#!/usr/bin/env python3
"""Build the corpus statistics of selvo's normalization: word frequencies,
word contexts and a character model for restoring diacritics and ranking
spelling suggestions, and the list of chat contractions of the informal
normalizer.

Inputs (see /work/shared/data/README.md for their packages and licenses):

* ``corpora/news-lowercase-corpus.txt`` (nlptoolkit-corpus 1.0.12, ISC):
  lowercased news sentences, one a line;
* ``corpora/ner-news.txt`` (nlptoolkit-namedentityrecognition 1.0.3, ISC):
  news sentences in their own case, name marks removed;
* ``corpora/turkish-wordnet.xml`` (nlptoolkit-wordnet 1.0.7, ISC): the
  definitions (``<DEF>``) and examples (``<EXAMPLE>``, split at ``|``);
* the ``# text`` lines of the training splits of the UD Turkish treebanks
  ATIS, BOUN, FrameNet, KeNet, Penn and Tourism (CC BY-SA 4.0); IMST and
  imst2 (non-commercial) are not read;
* ``starlang/turkish_misspellings.txt`` (nlptoolkit-dictionary 1.0.16,
  ISC): pairs of a misspelled or informal form and its correct form, for
  the contractions only.

Held-out text: a sentence that is also a sentence of a treebank's dev split
(compared as its lowercase words) is left out of every count, so that the
dev splits stay unseen text for the measurements in bench/. Some sources
share sentences with them (the KeNet treebank is built from the WordNet's
examples).

A word is a maximal run of letters, in Turkish lowercase (I -> ı,
İ -> i), exactly as the deasciifier cuts text: an apostrophe, a digit or
any other non-letter ends it.

Output (LF lines, sorted by byte order, no timestamps; rerunning with the
same inputs reproduces the files byte for byte), in
``core/data/normalization/``:

* ``word_frequency.txt``: ``word<TAB>count``, every word of the text.
* ``word_context.txt``: ``word<TAB>side<TAB>context<TAB>count`` for the
  words whose diacritic-free spelling is shared with another word (sen and
  şen, sıra and sira): how often the word follows (side ``<``) or precedes
  (side ``>``) a neighbour, the neighbour written without diacritics, ``^``
  for the start and ``$`` for the end of a sentence (a sentence also ends
  at . ! ? : ;). Pairs seen fewer than CONTEXT_MIN_COUNT times are left
  out; the context ``*`` gives the number of distinct neighbours the word
  had before that cut.
* ``char_ngrams.txt``: ``ngram<TAB>count``, character n-grams of one to
  CHAR_ORDER characters of the distinct words, each word padded with
  CHAR_ORDER - 1 ``^`` in front and one ``$`` behind; the count is the
  number of distinct words that hold the n-gram at that place. N-grams of
  three characters and more seen in fewer than CHAR_MIN_COUNT words are
  left out.
* ``chat_contractions.txt``: ``informal<TAB>standard`` pairs of the
  misspellings list that are chat contractions (see
  ``chat_contractions``).

Usage: tools/build_normalization_data.py [--data DIR] [--out-dir DIR]
                                         [--holdout-every N --holdout-file F]
                                         [--check]
--check builds into a temporary directory and fails when a file differs
from the one in --out-dir.
With --holdout-every N, every N-th training sentence of the treebanks is
also left out and written to F (one a line), so that settings can be tried
on text the statistics have not seen before the final build.
"""

from __future__ import annotations

import argparse
import collections
import html
import os
import re
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DEFAULT_DATA = Path(os.environ.get("SELVO_DATA", REPO.parent / "shared" / "data"))
DEFAULT_OUT_DIR = REPO / "core" / "data" / "normalization"

CONTEXT_MIN_COUNT = 2
CHAR_ORDER = 6
CHAR_MIN_COUNT = 2
# Contractions: the standard form must be a word of the text seen at least
# this often, and this many times as often as the informal form (which
# novels and quoted speech write too: burda, nerde).
CONTRACTION_STANDARD_MIN = 20
CONTRACTION_RATIO = 5

SENTENCE_END = set(".!?:;")
ENAMEX = re.compile(r'<b_enamex TYPE="[A-Z]+">|<e_enamex>')
WORDNET_TEXT = re.compile(r"<(EXAMPLE|DEF)>(.*?)</\1>", re.S)
ASCII = str.maketrans("çğıöşüâîû", "cgiosuaiu")
VOWELS = set("aeıioöuüâîû")


def turkish_lower(text: str) -> str:
    return text.replace("I", "ı").replace("İ", "i").lower()


def asciified(word: str) -> str:
    return word.translate(ASCII)


def runs(text: str):
    """The words of a sentence with, before each, whether a sentence end
    (. ! ? : ;) stands between it and the previous word."""
    out = []
    word = []
    broken = False
    for ch in text:
        if ch.isalpha():
            word.append(ch)
            continue
        if word:
            out.append(("".join(word), broken))
            word = []
            broken = False
        if ch in SENTENCE_END:
            broken = True
    if word:
        out.append(("".join(word), broken))
    return out


def sentence_key(text: str) -> str:
    return " ".join(turkish_lower(w) for w, _ in runs(text))


def dev_sentences(data: Path) -> set[str]:
    keys = set()
    for path in sorted((data / "ud-turkish").glob("*-dev.conllu")):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("# text = "):
                    keys.add(sentence_key(line[len("# text = "):]))
    return keys


def training_text(data: Path, holdout_every: int):
    """(sentence, held_out) pairs of every source, in a fixed order."""
    with open(data / "corpora" / "news-lowercase-corpus.txt", encoding="utf-8") as f:
        for line in f:
            yield line.rstrip("\n"), False
    with open(data / "corpora" / "ner-news.txt", encoding="utf-8") as f:
        for line in f:
            yield ENAMEX.sub("", line.rstrip("\n")), False
    wordnet = (data / "corpora" / "turkish-wordnet.xml").read_text(encoding="utf-8")
    for m in WORDNET_TEXT.finditer(wordnet):
        for part in html.unescape(m.group(2)).split("|"):
            yield part, False
    n = 0
    for path in sorted((data / "ud-turkish").glob("*-train.conllu")):
        if "imst" in path.name:
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("# text = "):
                    n += 1
                    yield line[len("# text = "):].rstrip("\n"), holdout_every > 0 and n % holdout_every == 0


def count(data: Path, holdout_every: int, holdout_file: Path | None):
    dev = dev_sentences(data)
    words = collections.Counter()
    left = collections.Counter()
    right = collections.Counter()
    held = []
    skipped = 0
    for text, held_out in training_text(data, holdout_every):
        key = sentence_key(text)
        if not key:
            continue
        if key in dev:
            skipped += 1
            continue
        if held_out:
            held.append(text)
            continue
        seq = runs(text)
        lowered = [turkish_lower(w) for w, _ in seq]
        words.update(lowered)
        for i, w in enumerate(lowered):
            before = "^" if i == 0 or seq[i][1] else asciified(lowered[i - 1])
            after = "$" if i + 1 == len(lowered) or seq[i + 1][1] else asciified(lowered[i + 1])
            left[(w, before)] += 1
            right[(w, after)] += 1
    if holdout_file is not None:
        holdout_file.write_text("".join(t + "\n" for t in held), encoding="utf-8")
    print(f"sentences shared with a dev split, left out: {skipped}", file=sys.stderr)
    return words, left, right


def context_lines(words, left, right) -> list[str]:
    spellings = collections.defaultdict(int)
    for w in words:
        spellings[asciified(w)] += 1
    ambiguous = {w for w in words if spellings[asciified(w)] > 1}
    lines = []
    for side, table in (("<", left), (">", right)):
        kinds = collections.Counter()
        for (w, ctx), c in table.items():
            if w not in ambiguous:
                continue
            kinds[w] += 1
            if c >= CONTEXT_MIN_COUNT:
                lines.append(f"{w}\t{side}\t{ctx}\t{c}\n")
        lines.extend(f"{w}\t{side}\t*\t{k}\n" for w, k in kinds.items())
    return lines


def char_lines(words) -> list[str]:
    grams = collections.Counter()
    pad = "^" * (CHAR_ORDER - 1)
    for w in words:
        s = pad + w + "$"
        for i in range(CHAR_ORDER - 1, len(s)):
            for n in range(1, CHAR_ORDER + 1):
                grams[s[i - n + 1:i + 1]] += 1
    return [f"{g}\t{c}\n" for g, c in grams.items() if len(g) < 3 or c >= CHAR_MIN_COUNT]


def is_subsequence(short: str, long: str) -> bool:
    it = iter(long)
    return all(ch in it for ch in short)


def chat_contractions(path: Path, words) -> list[str]:
    """Pairs of the misspellings list in which the informal form is written
    as chat writes words: vowels left out ("yaptm" for "yaptım", "burda"
    for "burada", "slm" for "selam"), or a common word cut to its consonant
    skeleton ("mrhb" for "merhaba", "tlf" for "telefon"), possibly also
    without its diacritics ("tsk" for "teşekkürler").

    Kept: the informal form, with or without diacritics, is a subsequence of
    the standard one, shorter, made of letters only (at least two), with the
    same first letter (a lost first letter is a typing error, "lgili" for
    "ilgili") and not a prefix of it (a cut-off word, "bilg" for
    "bilgisayar", is a truncation, not chat); and either every letter left
    out is a vowel, or the informal form has at most one vowel, is at least
    two letters shorter and at least half of the letters left out are
    vowels. The standard form is a word the text uses at least
    CONTRACTION_STANDARD_MIN times and at least CONTRACTION_RATIO times as
    often as the informal one. When one informal form has several
    standard forms, the most frequent wins (then the first in byte order).
    """
    best: dict[str, tuple[int, bytes]] = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) != 2:
                continue
            informal, standard = turkish_lower(parts[0]), turkish_lower(parts[1])
            if not (informal.isalpha() and standard.isalpha()) or len(informal) < 2:
                continue
            if len(informal) >= len(standard) or asciified(informal[0]) != asciified(standard[0]):
                continue
            if (words.get(standard, 0) < CONTRACTION_STANDARD_MIN
                    or words.get(informal, 0) * CONTRACTION_RATIO > words[standard]):
                continue
            if asciified(standard).startswith(asciified(informal)):
                continue
            if is_subsequence(informal, standard):
                dropped = collections.Counter(standard)
                dropped.subtract(informal)
            elif is_subsequence(informal, asciified(standard)):
                dropped = collections.Counter(asciified(standard))
                dropped.subtract(informal)
            else:
                continue
            left_out = [ch for ch, k in dropped.items() for _ in range(max(k, 0))]
            vowels_left_out = sum(ch in VOWELS for ch in left_out)
            skeleton = (sum(ch in VOWELS for ch in informal) <= 1 and len(informal) <= len(standard) - 2
                        and 2 * vowels_left_out >= len(left_out))
            if vowels_left_out < len(left_out) and not skeleton:
                continue
            rank = (-words[standard], standard.encode("utf-8"))
            if informal not in best or rank < best[informal]:
                best[informal] = rank
    return [f"{i}\t{s.decode('utf-8')}\n" for i, (_, s) in best.items()]


def write(path: Path, lines: list[str]) -> None:
    lines = sorted(lines, key=lambda s: s.encode("utf-8"))
    path.write_bytes("".join(lines).encode("utf-8"))
    print(f"{path.relative_to(REPO) if path.is_relative_to(REPO) else path}: {len(lines)} lines, "
          f"{path.stat().st_size} bytes", file=sys.stderr)


def main() -> None:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--data", type=Path, default=DEFAULT_DATA)
    ap.add_argument("--out-dir", type=Path, default=DEFAULT_OUT_DIR)
    ap.add_argument("--holdout-every", type=int, default=0)
    ap.add_argument("--holdout-file", type=Path)
    ap.add_argument("--check", action="store_true",
                    help="build into a temporary directory and compare with --out-dir byte for byte")
    args = ap.parse_args()
    if args.holdout_every and not args.holdout_file:
        ap.error("--holdout-every needs --holdout-file")

    words, left, right = count(args.data, args.holdout_every, args.holdout_file)
    with tempfile.TemporaryDirectory() as tmp:
        out_dir = Path(tmp) if args.check else args.out_dir
        out_dir.mkdir(parents=True, exist_ok=True)
        names = ["word_frequency.txt", "word_context.txt", "char_ngrams.txt", "chat_contractions.txt"]
        write(out_dir / names[0], [f"{w}\t{c}\n" for w, c in words.items()])
        write(out_dir / names[1], context_lines(words, left, right))
        write(out_dir / names[2], char_lines(words))
        write(out_dir / names[3], chat_contractions(args.data / "starlang" / "turkish_misspellings.txt", words))
        if args.check:
            stale = [n for n in names if (out_dir / n).read_bytes() != (args.out_dir / n).read_bytes()]
            for n in stale:
                print(f"{args.out_dir / n} differs from what the sources give", file=sys.stderr)
            sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()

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


def read_treebanks(split: str = "dev") -> list[TreebankSentence]:
    out = []
    for path in sorted(glob.glob(os.path.join(DATA, "ud-turkish", f"*-{split}.conllu"))):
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


LETTERS = "a-zA-ZçğıöşüâîûÇĞİÖŞÜÂÎÛ"
WORD = re.compile(f"[{LETTERS}]+")
VOICELESS = set("fhkpstçş")
VOWELS = set("aeıioöuüâîû")
FRONT = set("eiöüî")
UPPER_FIRST = re.compile(f"^[A-ZÇĞİÖŞÜÂÎÛ]")


def turkish_lower(s: str) -> str:
    return s.replace("I", "ı").replace("İ", "i").lower()


def last_vowel(s: str) -> str | None:
    for c in reversed(turkish_lower(s)):
        if c in VOWELS:
            return c
    return None


def particle_for(word: str) -> str:
    v = last_vowel(word) or "e"
    return {"a": "mı", "ı": "mı", "â": "mı", "o": "mu", "u": "mu", "û": "mu", "ö": "mü", "ü": "mü"}.get(v, "mi")


def keep_capital(word: str, model: str) -> str:
    if model[:1].isupper():
        return word[:1].replace("i", "İ").replace("ı", "I").upper() + word[1:]
    return word


@dataclasses.dataclass
class Candidate:
    category: str
    kind: str
    sentence: TreebankSentence
    start: int  # characters of the original replaced
    end: int
    new: str  # what replaces them


def _tokens(s: TreebankSentence) -> list[tuple[int, int, str]]:
    return [(m.start(), m.end(), m.group()) for m in re.finditer(r"\S+", s.text)]


def _standalone(s: TreebankSentence, words: set[str], category: str, kind: str) -> list[Candidate]:
    """A particle written as a word of its own, joined to the word before it."""
    out = []
    toks = _tokens(s)
    for i in range(1, len(toks)):
        start, end, t = toks[i]
        pstart, pend, p = toks[i - 1]
        if t not in words or not WORD.fullmatch(p) or pend + 1 != start:
            continue
        out.append(Candidate(category, kind, s, pstart, end, p + t))
    return out


def _misspellings() -> dict[str, list[str]]:
    table: dict[str, list[str]] = {}
    path = os.path.join(DATA, "starlang", "turkish_misspellings.txt")
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) != 2:
                continue
            wrong, right = parts
            if wrong == right or not WORD.fullmatch(wrong) or not WORD.fullmatch(right):
                continue
            if right != turkish_lower(right) or len(right) < 3:
                continue
            table.setdefault(right, []).append(wrong)
    return table


def _misspelling(s: TreebankSentence, table: dict[str, list[str]], rng: random.Random) -> list[Candidate]:
    out = []
    for w in s.words:
        if not WORD.fullmatch(w.form) or (w.form.isupper() and len(w.form) > 1):
            continue
        wrongs = table.get(turkish_lower(w.form))
        if not wrongs:
            continue
        wrong = keep_capital(sorted(wrongs)[rng.randrange(len(wrongs))], w.form)
        out.append(Candidate("misspelling", "starlang", s, w.start, w.end, wrong))
    return out


def _locative_split(s: TreebankSentence) -> list[Candidate]:
    out = []
    for w in s.words:
        if "Case=Loc" not in w.feats or not WORD.fullmatch(w.form) or len(w.form) < 5:
            continue
        if turkish_lower(w.form[-2:]) not in ("da", "de", "ta", "te"):
            continue
        out.append(Candidate("de/da split", "locative", s, w.start, w.end, w.form[:-2] + " " + w.form[-2:]))
    return out


KI_WORDS = {"belki", "sanki", "mademki", "halbuki", "oysaki", "meğerki"}


def _ki_split(s: TreebankSentence) -> list[Candidate]:
    out = []
    for start, end, t in _tokens(s):
        if not WORD.fullmatch(t):
            continue
        low = turkish_lower(t)
        if low in KI_WORDS:
            out.append(Candidate("ki split", "lexicalized", s, start, end, t[:-2] + " " + t[-2:]))
        elif re.search("(da|de|ta|te)ki$", low) and len(low) > 6:
            out.append(Candidate("ki split", "relative", s, start, end, t[:-2] + " " + t[-2:]))
    return out


def _apostrophe_missing(s: TreebankSentence) -> list[Candidate]:
    out = []
    for start, end, t in _tokens(s):
        m = re.fullmatch(f"([A-ZÇĞİÖŞÜ][{LETTERS}]+)'([{LETTERS}]+)", t)
        if m and not m.group(1).isupper():
            out.append(Candidate("apostrophe missing", "proper noun", s, start, end, m.group(1) + m.group(2)))
    return out


DERIVATIONAL = re.compile(
    "^(.+?)(lı|li|lu|lü|lar|ler|lık|lik|luk|lük|sız|siz|suz|süz)"
    "((?:lar|ler)?(?:ı|i|u|ü|a|e|ın|in|un|ün|da|de|ta|te|dan|den|tan|ten|nın|nin|ya|ye|yı|yi|yla|yle|ydı|ydi)?)$"
)


def _apostrophe_superfluous(s: TreebankSentence, proper: set[str]) -> list[Candidate]:
    out = []
    toks = _tokens(s)
    for i, (start, end, t) in enumerate(toks):
        if i == 0 or not WORD.fullmatch(t) or not UPPER_FIRST.match(t):
            continue
        m = DERIVATIONAL.match(t)
        if m and m.group(1) in proper and t not in proper:
            out.append(Candidate("apostrophe superfluous", "derived proper noun", s, start, end,
                                 m.group(1) + "'" + m.group(2) + m.group(3)))
    return out


NARROWED = {"ı": "a", "i": "e", "u": "a", "ü": "e"}


def _vowel_harmony(s: TreebankSentence) -> list[Candidate]:
    out = []
    for w in s.words:
        form, low = w.form, turkish_lower(w.form)
        if not WORD.fullmatch(form) or (form.isupper() and len(form) > 1):
            continue
        lemma = turkish_lower(w.lemma)
        # plural suffix out of harmony
        if "Number=Plur" in w.feats and w.upos == "NOUN" and low.startswith(lemma):
            rest = low[len(lemma):]
            if rest.startswith(("lar", "ler")) and lemma[-1:] not in ("", ):
                swapped = ("ler" if rest.startswith("lar") else "lar") + form[len(lemma) + 3:]
                out.append(Candidate("vowel harmony", "plural suffix", s, w.start, w.end, form[: len(lemma)] + swapped))
        # -yor after a stem ending in a/e written without narrowing
        stem = lemma[:-3] if lemma.endswith(("mak", "mek")) else lemma
        if w.upos == "VERB" and len(stem) > 2 and stem[-1] in ("a", "e"):
            m = re.match(re.escape(stem[:-1]) + "([ıiuü])yor", low)
            if m:
                out.append(Candidate("vowel harmony", "progressive", s, w.start, w.end,
                                     form[: m.start(1)] + stem[-1] + form[m.end(1):]))
        # narrowing written in a participle or optative
        m = re.search("(m[ae])(y[ae])(n|rek|rak|lim|lım)?", low)
        if m and m.group(1)[1] == m.group(2)[1] and "Polarity=Neg" in w.feats:
            vowel = "i" if m.group(1)[1] == "e" else "ı"
            out.append(Candidate("vowel harmony", "participle", s, w.start, w.end,
                                 form[: m.start(1) + 1] + vowel + form[m.start(1) + 2:]))
    for start, end, t in _tokens(s):
        if t in ("mi", "mı", "mu", "mü"):
            wrong = {"mi": "mı", "mı": "mi", "mu": "mü", "mü": "mu"}[t]
            out.append(Candidate("vowel harmony", "question particle", s, start, end, wrong))
    return out


SOFT = {"b": "p", "c": "ç", "d": "t", "ğ": "k"}


def _consonant_mutation(s: TreebankSentence, vowel_drop: set[str]) -> list[Candidate]:
    out = []
    for w in s.words:
        form, low = w.form, turkish_lower(w.form)
        if not WORD.fullmatch(form) or form[:1].isupper():
            continue
        lemma = turkish_lower(w.lemma)
        stem = lemma[:-3] if w.upos == "VERB" and lemma.endswith(("mak", "mek")) else lemma
        if len(stem) < 2:
            continue
        n = len(stem)
        # hardening: a suffix in t/ç after a voiceless consonant
        if low.startswith(stem) and stem[-1] in VOICELESS and len(low) > n + 1 and low[n] in "tç" and low[n + 1] in VOWELS:
            out.append(Candidate("consonant mutation", "hardening", s, w.start, w.end,
                                 form[:n] + ("d" if low[n] == "t" else "c") + form[n + 1:]))
        # softening: kitab-ı written kitap-ı
        if w.upos == "NOUN" and stem[-1] in "pçtk" and len(low) > n and low[: n - 1] == stem[:-1] \
                and low[n - 1] in SOFT and SOFT[low[n - 1]] == stem[-1] and low[n] in VOWELS:
            out.append(Candidate("consonant mutation", "softening", s, w.start, w.end,
                                 form[: n - 1] + stem[-1] + form[n:]))
        # vowel drop: akl-ı written akıl-ı
        if w.upos == "NOUN" and stem in vowel_drop:
            dropped = stem[:-2] + stem[-1]
            if low.startswith(dropped) and len(low) > len(dropped) and low[len(dropped)] in VOWELS:
                out.append(Candidate("consonant mutation", "vowel drop", s, w.start, w.end,
                                     form[: len(dropped) - 1] + stem[-2:] + form[len(dropped):]))
    for m in re.finditer(r"\b(\d*[345])'t([ae])", s.text):
        out.append(Candidate("consonant mutation", "number suffix", s, m.start(), m.end(),
                             m.group(1) + "'d" + m.group(2)))
    return out


CONFUSIONS = [
    (r"\bherkes\b", "herkez"), (r"\byanlış", "yalnış"), (r"\byalnız", "yanlız"), (r"\bbirkaç\b", "bir kaç"),
    (r"\bhiçbir\b", "hiç bir"), (r"\bbirçok\b", "bir çok"), (r"\bherhangi\b", "her hangi"), (r"\bya da\b", "yada"),
    (r"\bfark et", "farket"), (r"\bart arda\b", "artarda"), (r"\biyi ki\b", "iyiki"), (r"\btabii ki\b", "tabiki"),
    (r"\bdemek ki\b", "demekki"), (r"\bburada\b", "burda"), (r"\borada\b", "orda"), (r"\bşoför", "şöför"),
    (r"\borijinal", "orjinal"), (r"\blaboratuvar", "laboratuar"), (r"\bsürpriz", "süpriz"), (r"\bher şey", "herşey"),
    (r"\bbir şey", "birşey"), (r"\bhiç kimse", "hiçkimse"), (r"\bmakine", "makina"), (r"\byanyana\b", "yanyana"),
    (r"\byan yana\b", "yanyana"), (r"\bbiraz\b", "bir az"), (r"\bhak et", "haket"), (r"\bkaybol", "kayıp ol"),
    (r"\bhissett", "hiss ett"), (r"\bsağ ol", "sağol"), (r"\byok ol", "yokol"), (r"\bdahi\b", "dahil"),
]


def _confusion(s: TreebankSentence) -> list[Candidate]:
    out = []
    for pattern, wrong in CONFUSIONS:
        for m in re.finditer(pattern, s.text):
            if wrong == m.group():
                continue
            out.append(Candidate("common confusion", wrong, s, m.start(), m.end(), wrong))
    return out


# How many sentences of each category the set holds.
QUOTA = {
    "misspelling": 60,
    "de/da joined": 30,
    "de/da split": 30,
    "ki joined": 30,
    "ki split": 30,
    "question particle attached": 30,
    "apostrophe missing": 30,
    "apostrophe superfluous": 30,
    "vowel harmony": 48,
    "consonant mutation": 48,
    "common confusion": 40,
}


def _vowel_drop_nouns() -> set[str]:
    nouns = set()
    with open(os.path.join(DATA, "starlang", "turkish_dictionary.txt"), encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and "IS_UD" in parts[1:] and "CL_ISIM" in parts[1:]:
                nouns.add(parts[0])
    return nouns


def _clean(sentences: list[TreebankSentence], seen: set[str]) -> list[TreebankSentence]:
    out = []
    for s in sentences:
        words = len(s.text.split())
        if s.text in seen or not 4 <= words <= 40 or not UPPER_FIRST.match(s.text):
            continue
        seen.add(s.text)
        out.append(s)
    return out


def _proper_nouns(sentences: list[TreebankSentence]) -> set[str]:
    proper = set()
    for s in sentences:
        for m in re.finditer(f"\\b([A-ZÇĞİÖŞÜ][{LETTERS}]+)'[{LETTERS}]", s.text):
            if not m.group(1).isupper():
                proper.add(m.group(1))
    return proper


def build_error_set(seed: int) -> list[dict]:
    rng = random.Random(seed)
    seen: set[str] = set()
    sentences = _clean(read_treebanks("dev"), seen)
    table = _misspellings()
    proper = _proper_nouns(sentences)
    vowel_drop = _vowel_drop_nouns()

    def generate(s: TreebankSentence, wanted) -> list[Candidate]:
        out = _misspelling(s, table, rng) if "misspelling" in wanted else []
        groups = [
            _standalone(s, {"de", "da"}, "de/da joined", "conjunction"),
            _locative_split(s),
            _standalone(s, {"ki"}, "ki joined", "conjunction"),
            _ki_split(s),
            _standalone(s, {"mi", "mı", "mu", "mü", "misin", "mısın", "musun", "müsün", "miyim", "mıyım", "muyum",
                            "müyüm", "miyiz", "mıyız", "muyuz", "müyüz", "misiniz", "mısınız", "musunuz", "müsünüz"},
                        "question particle attached", "particle"),
            _apostrophe_missing(s),
            _apostrophe_superfluous(s, proper),
            _vowel_harmony(s),
            _consonant_mutation(s, vowel_drop),
            _confusion(s),
        ]
        return out + [c for group in groups for c in group if c.category in wanted]

    candidates: dict[str, list[Candidate]] = {c: [] for c in QUOTA}
    for s in sentences:
        for c in generate(s, QUOTA):
            candidates[c.category].append(c)
    # Categories that the dev sentences cannot fill take sentences of the
    # training splits too (IMST left out).
    short = {c for c, quota in QUOTA.items() if len(candidates[c]) < quota}
    if short:
        train = _clean([s for s in read_treebanks("train") if not s.treebank.startswith("tr_imst")], seen)
        proper |= _proper_nouns(train)
        for s in train:
            for c in generate(s, short):
                candidates[c.category].append(c)

    items = []
    used = set()
    for category, quota in QUOTA.items():
        pool = candidates[category]
        # Spread the set over the kinds of a category.
        kinds = sorted({c.kind for c in pool})
        by_kind = {k: [c for c in pool if c.kind == k] for k in kinds}
        for k in kinds:
            rng.shuffle(by_kind[k])
        chosen = []
        words: dict[str, int] = {}  # a word at most three times: no frequent word fills a category
        while len(chosen) < quota and any(by_kind.values()):
            for k in kinds:
                while by_kind[k]:
                    c = by_kind[k].pop()
                    if c.sentence.sent_id in used or words.get(c.new.lower(), 0) >= 3:
                        continue
                    used.add(c.sentence.sent_id)
                    words[c.new.lower()] = words.get(c.new.lower(), 0) + 1
                    chosen.append(c)
                    break
                if len(chosen) >= quota:
                    break
        for c in chosen:
            text = c.sentence.text
            wrong = text[: c.start] + c.new + text[c.end :]
            start = len(text[: c.start].encode("utf-8"))
            items.append({
                "category": c.category,
                "kind": c.kind,
                "sent_id": c.sentence.sent_id,
                "original": text,
                "text": wrong,
                "error_start": start,
                "error_end": start + len(c.new.encode("utf-8")),
                "error": c.new,
                "correct": text[c.start : c.end],
            })
    return items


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

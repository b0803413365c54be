"""selvo inside a spaCy pipeline.

    import spacy
    nlp = spacy.blank("tr")
    nlp.add_pipe("selvo")          # or: nlp = selvo.spacy.load()
    doc = nlp("Ayşe Yılmaz dün Ankara'ya gitti.")

The ``selvo`` component gives the Doc selvo's tokens and sentences, the
lemma, UPOS and UD features of the chosen analysis of every word, the
dependency tree of the rule-based parser, the named entities in
``doc.ents`` and the personal data in ``doc.spans["pii"]``. ``doc.text``
is the input, character for character. The component replaces the tokens
of whatever tokenizer ran before it; :func:`load` also puts selvo's
tokenizer in front, so ``nlp.make_doc`` gives selvo's tokens as well.

Whitespace beyond the single space a token may carry becomes a token of
its own, as spaCy's tokenizers do (``pos_`` "SPACE", attached to the word
before it). A root has its own token as head and the label "ROOT", as in
spaCy's trained pipelines; every other label is the parser's UD relation.

Install with ``pip install 'selvo[spacy]'``.
"""

from __future__ import annotations

import json
from bisect import bisect_left, bisect_right
from functools import lru_cache
from typing import Iterable

from spacy.language import Language
from spacy.tokens import Doc, Span
from spacy.util import registry
from spacy.vocab import Vocab

from . import _core

__all__ = ["SelvoTokenizer", "SelvoComponent", "load", "make_selvo", "make_selvo_tokenizer"]


class _Offsets:
    """Byte offsets of the text's UTF-8 form turned into character indices.
    Offsets asked for in increasing order cost one pass over the text."""

    def __init__(self, text: str) -> None:
        self.ascii = text.isascii()
        if not self.ascii:
            self.data = text.encode("utf-8")
            self.byte = 0
            self.char = 0

    def __call__(self, byte: int) -> int:
        if self.ascii:
            return byte
        if byte < self.byte:  # going back: count again from the start
            self.byte = self.char = 0
        self.char += len(self.data[self.byte:byte].decode("utf-8"))
        self.byte = byte
        return self.char


def _words(text: str) -> tuple[list[str], list[bool], list[tuple[int, int]], list[bool]]:
    """Words and trailing spaces for a Doc over exactly `text`: selvo's
    tokens, with whitespace runs between them as tokens of their own.
    Also each word's character span and whether it is whitespace."""
    at = _Offsets(text)
    words: list[str] = []
    spaces: list[bool] = []
    spans: list[tuple[int, int]] = []
    is_space: list[bool] = []
    pos = 0

    def gap(start: int, end: int) -> None:
        # Whitespace (or anything the tokenizer skipped) between tokens.
        if start >= end:
            return
        if words and not spaces[-1] and not is_space[-1] and text[start] == " ":
            spaces[-1] = True
            start += 1
            if start >= end:
                return
        words.append(text[start:end])
        spaces.append(False)
        spans.append((start, end))
        is_space.append(True)

    for _, b_start, b_end, _kind in _core._tokens(text):
        start, end = at(b_start), at(b_end)
        gap(pos, start)
        words.append(text[start:end])
        spaces.append(False)
        spans.append((start, end))
        is_space.append(False)
        pos = end
    gap(pos, len(text))
    return words, spaces, spans, is_space


_WORDS_KEY = ("selvo", "words")


class SelvoTokenizer:
    """A spaCy tokenizer giving selvo's tokens."""

    def __init__(self, vocab: Vocab) -> None:
        self.vocab = vocab

    def __call__(self, text: str) -> Doc:
        found = _words(text)
        doc = Doc(self.vocab, words=found[0], spaces=found[1])
        doc.user_data[_WORDS_KEY] = found  # the component need not tokenize again
        return doc

    def pipe(self, texts: Iterable[str], batch_size: int = 1000):
        for text in texts:
            yield self(text)

    # A tokenizer without settings: nothing to save or load.
    def to_bytes(self, **kwargs) -> bytes:
        return b""

    def from_bytes(self, data: bytes, **kwargs) -> "SelvoTokenizer":
        return self

    def to_disk(self, path, **kwargs) -> None:
        pass

    def from_disk(self, path, **kwargs) -> "SelvoTokenizer":
        return self


# The analyser's morpheme tags as Universal Dependencies features. Tags
# with no UD counterpart (derivations such as Ness, With, Agt, Dim, Ly, the
# parts of speech) add nothing.
_PERSON = {"1sg": ("Sing", "1"), "2sg": ("Sing", "2"), "3sg": ("Sing", "3"),
           "1pl": ("Plur", "1"), "2pl": ("Plur", "2"), "3pl": ("Plur", "3")}
_UD_FEATURES: dict[str, dict[str, str]] = {
    **{c: {"Case": c} for c in ("Nom", "Acc", "Dat", "Loc", "Abl", "Gen", "Ins", "Equ")},
    **{"A" + k: {"Number": n, "Person": pr} for k, (n, pr) in _PERSON.items()},
    **{"P" + k: {"Number[psor]": n, "Person[psor]": pr} for k, (n, pr) in _PERSON.items()},
    **{"CopPres" + k: {"Number": n, "Person": pr} for k, (n, pr) in _PERSON.items()},
    "Neg": {"Polarity": "Neg"},
    "Abil": {"Mood": "Pot"},
    "NegAbil": {"Mood": "Pot", "Polarity": "Neg"},
    "Past": {"Tense": "Past", "Evident": "Fh", "Aspect": "Perf"},
    "Evid": {"Tense": "Past", "Evident": "Nfh", "Aspect": "Perf"},
    "Prog": {"Tense": "Pres", "Aspect": "Prog"},
    "Aor": {"Tense": "Pres", "Aspect": "Hab"},
    "Fut": {"Tense": "Fut", "Aspect": "Perf"},
    "Nec": {"Mood": "Nec"},
    "Opt": {"Mood": "Opt"},
    "Cond": {"Mood": "Cnd"},
    "Imp": {"Mood": "Imp"},
    "CopPast": {"Tense": "Past", "Evident": "Fh"},
    "CopEvid": {"Evident": "Nfh"},
    "CopCond": {"Mood": "Cnd"},
    "Caus": {"Voice": "Cau"},
    "Pass": {"Voice": "Pass"},
    "Inf": {"VerbForm": "Vnoun"},
    "ActN": {"VerbForm": "Vnoun"},
    "PresPart": {"VerbForm": "Part", "Tense": "Pres"},
    "PastPart": {"VerbForm": "Part", "Tense": "Past"},
    "FutPart": {"VerbForm": "Part", "Tense": "Fut"},
    **{t: {"VerbForm": "Conv"} for t in ("AdvErek", "AdvInce", "AdvIp", "While", "SinceDoingSo",
                                          "WithoutHavingDoneSo", "Manner")},
}


@lru_cache(maxsize=4096)
def ud_feats(tags: str) -> str:
    """UD FEATS ("Case=Dat|Number=Sing") for the analyser's tags joined by
    "|" ("Noun|A3sg|Dat"); a later inflectional group overrides an earlier
    one."""
    feats: dict[str, str] = {}
    for tag in tags.split("|"):
        feats.update(_UD_FEATURES.get(tag, {}))
    if "Tense" in feats and "Mood" not in feats and feats.get("VerbForm") is None:
        feats["Mood"] = "Ind"
    if ("Tense" in feats or "Mood" in feats) and "Polarity" not in feats and "VerbForm" not in feats:
        feats["Polarity"] = "Pos"
    return "|".join(f"{k}={v}" for k, v in sorted(feats.items()))


def _conllu_rows(conllu: str) -> list[list[str]]:
    rows = []
    for line in conllu.splitlines():
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) >= 8 and cols[0].isdigit():
            rows.append(cols)
    return rows


class SelvoComponent:
    """The ``selvo`` pipeline component (see the module's text)."""

    def __init__(self, nlp: Language, name: str = "selvo", entities: bool = True, pii: bool = True) -> None:
        self.name = name
        self.entities = entities
        self.pii = pii
        self._parser: _core.DependencyParser | None = None
        self._pii: _core.TurkishPiiEngine | None = None

    @property
    def parser(self) -> _core.DependencyParser:
        if self._parser is None:
            self._parser = _core.DependencyParser()
        return self._parser

    @property
    def pii_engine(self) -> _core.TurkishPiiEngine:
        if self._pii is None:
            self._pii = _core.TurkishPiiEngine()
        return self._pii

    def __call__(self, doc: Doc) -> Doc:
        text = doc.text
        words, spaces, spans, is_space = doc.user_data.pop(_WORDS_KEY, None) or _words(text)
        n = len(words)
        lemmas = list(words)
        pos = ["SPACE" if s else "X" for s in is_space]
        morphs = [""] * n
        heads = list(range(n))
        deps = ["dep"] * n
        at = _Offsets(text)
        # Sentences: the words each covers, parsed together.
        placed = [False] * n  # in a sentence
        first = 0
        for _, b_start, b_end in _core._sentences(text):
            start, end = at(b_start), at(b_end)
            members = []
            for i in range(first, n):
                if spans[i][0] >= end:
                    break
                if spans[i][0] >= start and not is_space[i]:
                    members.append(i)
            if not members:
                continue
            first = members[-1] + 1
            for i in members:
                placed[i] = True
            self._annotate(members, words, lemmas, pos, morphs, heads, deps)
        # Whitespace, and anything no sentence holds, hangs on the nearest
        # word before it; at the start of the text, on the first word.
        words_at = [i for i in range(n) if not is_space[i] and placed[i]]
        before = None
        k = 0
        for i in range(n):
            if not is_space[i] and placed[i]:
                before = i
                continue
            if before is not None:
                heads[i] = before
            else:
                while k < len(words_at) and words_at[k] < i:
                    k += 1
                if k < len(words_at):
                    heads[i] = words_at[k]
        ents = ["O"] * n
        if self.entities:
            ents = self._entities(text, spans, is_space, at)
        # Sentences follow from the trees.
        out = Doc(doc.vocab, words=words, spaces=spaces, lemmas=lemmas, pos=pos, morphs=morphs,
                  heads=heads, deps=deps, ents=ents)
        if self.pii:
            group = []
            for e in self.pii_engine.detect(text):
                span = out.char_span(e["start"], e["end"], label=e["pii_type"], alignment_mode="expand")
                if span is not None:
                    group.append(span)
            out.spans["pii"] = group
        return out

    def _annotate(self, members, words, lemmas, pos, morphs, heads, deps) -> None:
        tokens = [words[i] for i in members]
        rows = _conllu_rows(self.parser.parse_conllu(tokens))
        if len(rows) != len(members):
            # No tree for these words: a flat one under the first word.
            for i in members:
                heads[i] = members[0]
            deps[members[0]] = "ROOT"
            return
        for i, cols in zip(members, rows):
            lemma, upos, feats, head, rel = cols[2], cols[3], cols[5], cols[6], cols[7]
            if lemma in ("", "_"):
                lemma = words[i]
            elif upos in ("VERB", "AUX") and len(lemma) > 4 and lemma.endswith(("mak", "mek")):
                # A verb's lemma is its stem, as in the UD treebanks ("gitmek" → git).
                lemma = lemma[:-3]
            elif upos == "PROPN" and words[i][:len(lemma)].lower() == lemma and words[i][:1].isupper():
                # A name keeps the case it is written in ("Ankara'ya" → Ankara).
                lemma = words[i][:len(lemma)]
            lemmas[i] = lemma
            pos[i] = upos if upos not in ("", "_") else "X"
            morphs[i] = "" if feats in ("", "_") else ud_feats(feats)
            h = int(head) if head.isdigit() else 0
            if h == 0 or h > len(members):
                heads[i] = i
                deps[i] = "ROOT"
            else:
                heads[i] = members[h - 1]
                deps[i] = rel if rel not in ("", "_") else "dep"

    def _entities(self, text, spans, is_space, at) -> list[str]:
        found = json.loads(_core.extract_entities_json(text))
        starts = [s for s, _ in spans]
        ends = [t for _, t in spans]
        chosen = []
        for e in sorted(found, key=lambda e: e["start"]):
            start, end = at(e["start"]), at(e["end"])
            # The tokens the entity touches, whole.
            first = max(0, bisect_right(ends, start))
            last = bisect_left(starts, end)
            inside = [i for i in range(first, last) if not is_space[i]]
            if inside:
                chosen.append((inside[0], inside[-1] + 1, e["label"]))
        # Overlapping entities: the longer one (then the earlier) stays.
        chosen.sort(key=lambda c: (-(c[1] - c[0]), c[0]))
        taken: set[int] = set()
        tags = ["O"] * len(spans)
        for s, t, label in chosen:
            if any(i in taken for i in range(s, t)):
                continue
            taken.update(range(s, t))
            tags[s] = "B-" + label
            for i in range(s + 1, t):
                tags[i] = "I-" + label
        return tags

    # The component keeps no learned state.
    def to_bytes(self, **kwargs) -> bytes:
        return b""

    def from_bytes(self, data: bytes, **kwargs) -> "SelvoComponent":
        return self

    def to_disk(self, path, **kwargs) -> None:
        pass

    def from_disk(self, path, **kwargs) -> "SelvoComponent":
        return self


@Language.factory("selvo", default_config={"entities": True, "pii": True})
def make_selvo(nlp: Language, name: str, entities: bool, pii: bool) -> SelvoComponent:
    return SelvoComponent(nlp, name, entities=entities, pii=pii)


@registry.tokenizers("selvo.Tokenizer.v1")
def make_selvo_tokenizer():
    """For ``[nlp.tokenizer] @tokenizers = "selvo.Tokenizer.v1"`` in a config."""

    def create(nlp: Language) -> SelvoTokenizer:
        return SelvoTokenizer(nlp.vocab)

    return create


def load(entities: bool = True, pii: bool = True) -> Language:
    """A blank Turkish pipeline with selvo's tokenizer and the ``selvo``
    component."""
    import spacy

    nlp = spacy.blank("tr", config={"nlp": {"tokenizer": {"@tokenizers": "selvo.Tokenizer.v1"}}})
    nlp.add_pipe("selvo", config={"entities": entities, "pii": pii})
    return nlp

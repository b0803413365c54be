"""Fuzzes the text entry points of selvo._core: every function and method
that takes text, with the invariants that hold for any text (offsets inside
the text, JSON that parses, masking that restores)."""
from __future__ import annotations

import json
import sys
from functools import cache
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Target, main, split, text_without_nul  # noqa: E402

from selvo import _core  # noqa: E402


# Instances are built once, on first use.
@cache
def obj(name: str):
    return getattr(_core, name)()


def check_slices(pieces, t: str) -> None:
    """Pieces with UTF-8 byte offsets: in order, inside the text, and each
    the very bytes it claims."""
    b = t.encode("utf-8")
    end = 0
    for piece, s, e in pieces:
        assert end <= s <= e <= len(b), (end, s, e, len(b))
        assert b[s:e] == piece.encode("utf-8"), (piece, s, e)
        end = e


def tokens(t: str) -> None:
    check_slices([(p, s, e) for p, s, e, _ in _core._tokens(t)], t)


def sentences(t: str) -> None:
    check_slices(_core._sentences(t), t)


def grammar(t: str) -> None:
    found = json.loads(_core.check_grammar_json(t))
    assert isinstance(found, (dict, list))
    assert isinstance(_core.correct_grammar(t), str)


def mask_restore(t: str) -> None:
    engine = obj("TurkishPiiEngine")
    for span in engine.detect(t):
        assert 0 <= span["start"] <= span["end"] <= len(t), span
    vault = _core.PiiVault()
    masked = engine.mask_with_vault(t, vault)["masked_text"]
    restored = vault.restore(masked)
    # Restoring re-forms the suffix after each value for that value, so it
    # gives the text back only where the text's own suffixes were right;
    # every value comes back and no placeholder stays.
    for placeholder, value in vault.get_mapping().items():
        assert value in restored and (placeholder not in restored or placeholder in t), (placeholder, value)
    assert _core.PiiVault.from_json(vault.to_json()).restore(masked) == restored


def chunks(chunker: str):
    def run(t: str) -> None:
        for c in obj(chunker).chunk(t):
            assert 0 <= c.start_index <= c.end_index <= len(t), (c.start_index, c.end_index, len(t))
    return run


def two_texts(fn):
    return lambda data: fn(*[text_without_nul(p) for p in split(data, 2)])


def on_text(fn):
    return lambda data: fn(text_without_nul(data))


def on_words(fn):
    return lambda data: fn(text_without_nul(data).split())


TEXT_FUNCTIONS = {
    # case mapping, harmony, syllables
    "to_turkish_lower": _core.to_turkish_lower,
    "to_turkish_upper": _core.to_turkish_upper,
    "to_turkish_title": _core.to_turkish_title,
    "check_major_vowel_harmony": _core.check_major_vowel_harmony,
    "check_minor_vowel_harmony": _core.check_minor_vowel_harmony,
    "syllabify": _core.syllabify,
    "hyphenate": _core.hyphenate,
    "count_syllables": _core.count_syllables,
    # normalization
    "asciify": _core.asciify,
    "deasciify": _core.deasciify,
    "normalize_informal": _core.normalize_informal,
    "spell_suggest": lambda t: obj("SpellChecker").suggest(t),
    "spell_is_correct": lambda t: obj("SpellChecker").is_correct(t),
    # tokenization
    "tokenize_words": _core.tokenize_words,
    "tokens": tokens,
    "sentences": sentences,
    # morphology
    "stem": _core.stem,
    "is_stopword": _core.is_stopword,
    "analyze": lambda t: obj("Morphology").analyze(t),
    "decompose": lambda t: obj("CompoundDecomposer").decompose(t),
    # analytics and grammar
    "readability": lambda t: json.loads(_core.analyze_readability_json(t)),
    "entities": lambda t: json.loads(_core.extract_entities_json(t)),
    "keywords": lambda t: json.loads(_core.extract_keywords_json(t)),
    "summarize": _core.summarize,
    "grammar": grammar,
    # syntax, style
    "analyze_document": lambda t: json.loads(_core.analyze_document_json(t)),
    "syntactic_analyze": lambda t: obj("SyntacticMorphology").analyze(t),
    "detect_ai": lambda t: json.loads(_core._detect_ai_json(t)),
    "audit_style": lambda t: json.loads(_core.audit_ai_style_json(t)),
    "humanizer_prompt": _core.generate_humanizer_prompt,
    # embeddings and chunking
    "embed": _core.embed,
    "embed_packed_1bit": _core.embed_packed_1bit,
    "sparse_embed": _core.sparse_embed,
    "embed_hybrid": _core.embed_hybrid,
    "tokenize_embedding_text": _core.tokenize_embedding_text,
    "chunk_sentences": chunks("SentenceChunker"),
    "chunk_semantic": chunks("SemanticChunker"),
    "chunk_sdpm": chunks("SDPMChunker"),
    # personal data
    "validate_tckn": _core.validate_tckn,
    "validate_vkn": _core.validate_vkn,
    "validate_iban": _core.validate_iban,
    "validate_credit_card": _core.validate_credit_card,
    "validate_plate": _core.validate_plate,
    "validate_vin": _core.validate_vin,
    "validate_imei": _core.validate_imei,
    "validate_ssn": _core.validate_ssn,
    "mask_restore": mask_restore,
}

TARGETS = [Target(name, on_text(fn)) for name, fn in TEXT_FUNCTIONS.items()] + [
    # Texts that are not numbers are refused with ValueError.
    Target("words_to_number", on_text(_core.words_to_number), (ValueError,)),
    # An unknown case name is refused with ValueError.
    Target("harmonize_suffix", two_texts(_core.harmonize_suffix), (ValueError,)),
    Target("similarity", two_texts(_core.similarity)),
    Target("disambiguate", on_words(lambda w: obj("Disambiguator").disambiguate(w))),
    Target("remove_stopwords", on_words(_core.remove_stopwords)),
    Target("parse_conllu", on_words(lambda w: obj("DependencyParser").parse_conllu(w))),
    # Tags that are not tags are refused with ValueError.
    Target("generate", lambda d: (lambda p: obj("Morphology").generate(p[0], p[1:]))(
        text_without_nul(d).split() or [""]), (ValueError,)),
]

if __name__ == "__main__":
    main(TARGETS)

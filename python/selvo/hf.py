"""Batch functions for Hugging Face ``datasets``.

    from datasets import load_dataset
    from selvo import hf

    ds = load_dataset("text", data_files=...)["train"]
    ds = ds.map(hf.protect, batched=True, num_proc=2)       # masked_text, vault, vector
    ds = ds.map(hf.lemmatize, batched=True, num_proc=2)     # lemmas
    ds = ds.map(hf.embed, batched=True, num_proc=2,
                fn_kwargs={"column": "masked_text"})        # vector

Each function takes a batch (a dict of columns) and returns the new
columns; ``fn_kwargs`` chooses the text column (``"text"`` by default) and
the options. Engines and models are built once per worker process. Every
call releases the interpreter lock while it works, and everything the
functions hold pickles, so ``num_proc`` workers share nothing but the
embedded tables of their own process.
"""

from __future__ import annotations

from functools import lru_cache
from typing import Any

from . import _core
from .parallel import VECTOR_FORMS, default_engine, protect_batch

__all__ = ["protect", "lemmatize", "embed"]


def _texts(batch: dict[str, list], column: str) -> list[str]:
    if column not in batch:
        raise KeyError(f"the batch has no column {column!r}; columns: {sorted(batch)}")
    return ["" if t is None else t for t in batch[column]]


def protect(batch: dict[str, list], column: str = "text", mode: str = "placeholder",
            vectors: str | None = "2bit") -> dict[str, list]:
    """Columns ``masked_text``, ``vault`` (JSON, one vault a row) and,
    unless `vectors` is None, ``vector`` (the packed embedding of the
    masked text)."""
    return protect_batch(_texts(batch, column), default_engine(), mode=mode, vectors=vectors)


@lru_cache(maxsize=None)
def _disambiguator() -> _core.Disambiguator:
    return _core.Disambiguator()


def lemmatize(batch: dict[str, list], column: str = "text") -> dict[str, list]:
    """Column ``lemmas``: the lemma of every word of each text, from the
    analysis the disambiguator chooses in context."""
    out: list[list[str]] = []
    for text in _texts(batch, column):
        words = _core.tokenize_words(text)
        parses: list[dict[str, Any]] = _disambiguator().disambiguate(words) if words else []
        out.append([p.get("lemma") or w for p, w in zip(parses, words)])
    return {"lemmas": out}


def embed(batch: dict[str, list], column: str = "text", form: str = "2bit") -> dict[str, list]:
    """Column ``vector``: each text's embedding, packed (``"2bit"``,
    ``"1bit"``) or as 256 floats (``"float"``)."""
    texts = _texts(batch, column)
    if form == "float":
        return {"vector": _core.embed_batch(texts)}
    if form not in VECTOR_FORMS:
        raise ValueError(f"unknown vector form {form!r}; expected 'float' or one of {sorted(VECTOR_FORMS)}")
    return {"vector": VECTOR_FORMS[form](texts)}

"""Corpus-scale masking and embedding, the same on every engine.

The heavy calls of :mod:`selvo` (detection, masking, restoring, analysis,
embedding, chunking, normalization) release the interpreter lock while they
work, so a thread pool uses every core of one machine; every class pickles,
so engines, vaults and models travel to worker processes of
``multiprocessing``, Dask, Spark or Ray. The functions here are the unit of
work such a job runs on each batch of prompts:

>>> from selvo.parallel import protect_batch, restore_batch
>>> out = protect_batch(["Ayşe Yılmaz'ın telefonu 0532 123 45 67."])
>>> out["masked_text"]
["{{AD_1}}'ın telefonu {{TEL_1}}."]
>>> restore_batch(["{{AD_1}}'a yazdım."], out["vault"])
["Ayşe Yılmaz'a yazdım."]

Each prompt gets a vault of its own, kept beside its masked text as JSON
(the form a table column or a message queue stores), and the masked text is
embedded into a packed vector for a vector index, so the index never holds
personal data. :mod:`selvo.dask` runs these batches on a Dask cluster; the
README shows the same on Spark and Ray.
"""

from __future__ import annotations

from functools import lru_cache
from typing import Iterable, Sequence

from . import _core

__all__ = ["default_engine", "protect_batch", "restore_batch", "VECTOR_FORMS"]

#: Packed vector forms that :func:`protect_batch` can produce, with the
#: function that embeds a batch into each.
VECTOR_FORMS = {
    "2bit": _core.embed_batch_packed_2bit,
    "1bit": _core.embed_batch_packed_1bit,
}


@lru_cache(maxsize=None)
def default_engine() -> _core.TurkishPiiEngine:
    """The engine a worker uses when none is given: built once per process."""
    return _core.TurkishPiiEngine()


def protect_batch(
    texts: Iterable[str],
    engine: _core.TurkishPiiEngine | None = None,
    *,
    mode: str = "placeholder",
    vectors: str | None = "2bit",
) -> dict[str, list]:
    """Masks every text with a vault of its own and embeds the masked text.

    Returns columns of equal length, in the order of `texts`:
    ``masked_text`` (str), ``vault`` (the vault's JSON, for
    :meth:`PiiVault.from_json` or :func:`restore_batch`) and, unless
    `vectors` is None, ``vector`` (bytes of the packed form named by
    `vectors`, one of :data:`VECTOR_FORMS`).
    """
    if vectors is not None and vectors not in VECTOR_FORMS:
        raise ValueError(f"unknown vector form {vectors!r}; expected one of {sorted(VECTOR_FORMS)} or None")
    engine = engine if engine is not None else default_engine()
    masked: list[str] = []
    vaults: list[str] = []
    for text in texts:
        vault = _core.PiiVault()
        masked.append(engine.mask_with_vault(text, vault, mode)["masked_text"])
        vaults.append(vault.to_json())
    out: dict[str, list] = {"masked_text": masked, "vault": vaults}
    if vectors is not None:
        out["vector"] = VECTOR_FORMS[vectors](masked)
    return out


def restore_batch(answers: Sequence[str], vaults: Sequence[str]) -> list[str]:
    """Restores each answer with the vault (JSON) of its prompt."""
    if len(answers) != len(vaults):
        raise ValueError(f"{len(answers)} answers but {len(vaults)} vaults")
    return [_core.PiiVault.from_json(v).restore(a) for a, v in zip(answers, vaults)]

"""Sentence vectors as one float32 matrix, for vector indexes.

``embed_batch`` returns a list of lists of Python floats, and building those
floats is most of its cost. ``embed_matrix`` writes the same vectors straight
into one contiguous block of ``len(texts) x 256`` single-precision floats
(row-major, native byte order) and hands it over without a copy: as a NumPy
array when NumPy is installed, otherwise as a two-dimensional ``memoryview``
(format ``"f"``) that any buffer-protocol consumer accepts. USearch and FAISS
take the array directly::

    vectors = selvo.embed_matrix(docs)          # numpy.ndarray, (len(docs), 256)
    index.add(np.arange(len(docs)), vectors)

The values equal those of ``embed_batch`` exactly.
"""

from __future__ import annotations

from typing import Any, Sequence

from . import _core

DIMENSION = 256


def _wrap(block: bytearray, rows: int, as_numpy: bool | None) -> Any:
    if as_numpy is not False:
        try:
            import numpy as np
        except ImportError:
            if as_numpy:
                raise
        else:
            return np.frombuffer(block, dtype=np.float32).reshape(rows, DIMENSION)
    view = memoryview(block)
    if rows == 0:
        # A memoryview cannot be cast to a shape with a zero dimension.
        return view.cast("f")
    return view.cast("f", (rows, DIMENSION))


def embed_matrix(texts: Sequence[str], model: _core.Embeddings | None = None, *, numpy: bool | None = None) -> Any:
    """The dense vectors of ``texts`` as a ``(len(texts), 256)`` float32 matrix.

    ``model`` is an :class:`Embeddings` instance to use instead of the shared
    model. ``numpy=None`` returns a NumPy array when NumPy can be imported and
    a memoryview otherwise; ``True`` requires NumPy, ``False`` always returns
    the memoryview. Either way the memory is writable and owned by the result
    (no copy is made).
    """
    block = _core._embed_matrix(texts) if model is None else model._embed_matrix(texts)
    return _wrap(block, len(block) // (4 * DIMENSION), numpy)

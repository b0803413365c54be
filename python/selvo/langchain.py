"""A LangChain text splitter backed by selvo's chunkers.

Install with the extra: ``pip install "selvo[langchain]"`` (it brings
``langchain-text-splitters``). Then::

    from selvo.langchain import SelvoTextSplitter

    splitter = SelvoTextSplitter(method="semantic", chunk_size=256)
    docs = splitter.create_documents([long_turkish_text], metadatas=[{"source": "a.txt"}])

``method`` chooses the chunker: ``"sentence"`` (:class:`SentenceChunker`,
sentences packed up to the budget, with an optional overlap of trailing
sentences), ``"semantic"`` (:class:`SemanticChunker`, cuts where the topic
changes) or ``"sdpm"`` (:class:`SDPMChunker`, the semantic cuts followed by a
pass that merges similar neighbours). Sizes are counted in tokens of the
embedding tokenizer, which is also the splitter's length function. Chunks are
runs of whole sentences, cut from the original text; with
``add_start_index=True`` every document's metadata has the chunk's character
offset in its text ("start_index"), taken from the chunker rather than
searched for, so repeated passages get their own offsets.
"""

from __future__ import annotations

import copy
from typing import Any, Iterable, Literal

try:
    from langchain_core.documents import Document
    from langchain_text_splitters import TextSplitter
except ImportError as exc:  # pragma: no cover - depends on the environment
    raise ImportError(
        "selvo.langchain needs the package langchain-text-splitters: pip install 'selvo[langchain]'"
    ) from exc

from . import _core

Method = Literal["sentence", "semantic", "sdpm"]


def embedding_token_count(text: str) -> int:
    """Tokens of ``text`` for the embedding tokenizer: the unit of ``chunk_size``."""
    return len(_core.tokenize_embedding_text(text))


class SelvoTextSplitter(TextSplitter):
    """Splits Turkish text into chunks of whole sentences with a selvo chunker.

    ``chunk_overlap`` (tokens of trailing sentences repeated at the start of
    the next chunk) applies to the sentence method only; the semantic
    chunkers never overlap, and a nonzero overlap with them is refused.
    The threshold arguments are those of :func:`selvo.chunk_semantic`;
    ``merge_threshold`` is the SDPM merge threshold.
    """

    def __init__(
        self,
        method: Method = "sentence",
        chunk_size: int = 512,
        chunk_overlap: int = 0,
        *,
        min_sentences_per_chunk: int | None = None,
        threshold: float | None = None,
        threshold_mode: str | None = None,
        threshold_value: float | None = None,
        min_chunk_size: int | None = None,
        merge_threshold: float | None = None,
        use_smoothing: bool | None = None,
        add_start_index: bool = False,
    ) -> None:
        super().__init__(
            chunk_size=chunk_size,
            chunk_overlap=chunk_overlap,
            length_function=embedding_token_count,
            add_start_index=add_start_index,
            strip_whitespace=False,
        )
        self.method = method
        if method == "sentence":
            self._chunker: Any = _core.SentenceChunker(chunk_size, chunk_overlap, min_sentences_per_chunk)
            return
        if chunk_overlap:
            raise ValueError(f"chunk_overlap applies to the sentence method only, not to {method!r}")
        if method == "semantic":
            self._chunker = _core.SemanticChunker(
                chunk_size,
                threshold,
                threshold_mode,
                threshold_value,
                None,
                min_chunk_size,
                min_sentences_per_chunk,
                use_smoothing,
            )
        elif method == "sdpm":
            if min_sentences_per_chunk is not None or use_smoothing is not None:
                raise ValueError("min_sentences_per_chunk and use_smoothing are not settings of the sdpm method")
            self._chunker = _core.SDPMChunker(
                chunk_size, threshold, threshold_mode, threshold_value, merge_threshold, None, min_chunk_size
            )
        else:
            raise ValueError(f"unknown method {method!r}: expected 'sentence', 'semantic' or 'sdpm'")

    def split_text(self, text: str) -> list[str]:
        return [c.text for c in self._chunker.chunk(text)]

    def create_documents(self, texts: list[str], metadatas: list[dict[Any, Any]] | None = None) -> list[Document]:
        metadatas_ = metadatas or [{}] * len(texts)
        documents = []
        for text, meta in zip(texts, metadatas_):
            for chunk in self._chunker.chunk(text):
                metadata = copy.deepcopy(meta)
                if self._add_start_index:
                    metadata["start_index"] = chunk.start_index
                documents.append(Document(page_content=chunk.text, metadata=metadata))
        return documents

    def split_documents(self, documents: Iterable[Document]) -> list[Document]:
        documents = list(documents)
        return self.create_documents(
            [d.page_content for d in documents], metadatas=[d.metadata for d in documents]
        )

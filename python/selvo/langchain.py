"""selvo in LangChain: a text splitter backed by selvo's chunkers, and a
chat model wrapper that keeps personal data out of the model's requests.

Install with the extra: ``pip install "selvo[langchain]"`` (it brings
``langchain-core`` and ``langchain-text-splitters``). Then::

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

:class:`ProtectedChatModel` wraps any chat model::

    from langchain_openai import ChatOpenAI
    from selvo.langchain import ProtectedChatModel

    model = ProtectedChatModel(ChatOpenAI(model="gpt-4o-mini"))
    model.invoke("Ayşe Yılmaz'a kibar bir mektup yaz.").content   # restored text

The wrapped model receives the messages masked (text, content parts, tool
calls and tool results) and its answer comes back restored, streamed or
not; tool calls' arguments are restored inside their values. The wrapper is
a Runnable, so it composes with prompts and parsers (``prompt | model``).
One wrapper keeps one conversation (one vault); ``conversation=`` shares or
resumes one.
"""

from __future__ import annotations

import copy
from typing import Any, Iterable, Iterator, Literal

try:
    from langchain_core.documents import Document
    from langchain_core.messages import AIMessage, AIMessageChunk, BaseMessage, convert_to_messages
    from langchain_core.prompt_values import PromptValue
    from langchain_core.runnables import Runnable, RunnableConfig
    from langchain_text_splitters import TextSplitter
except ImportError as exc:  # pragma: no cover - depends on the environment
    raise ImportError(
        "selvo.langchain needs langchain-core and langchain-text-splitters: pip install 'selvo[langchain]'"
    ) from exc

from . import _core
from .guard import Conversation, PromptGuard, _map_strings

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


class ProtectedChatModel(Runnable):
    def __init__(self, model: Any, guard: PromptGuard | None = None, conversation: Conversation | None = None) -> None:
        self.model = model
        self.guard = guard or (conversation.guard if conversation else PromptGuard())
        self.conversation = conversation or self.guard.conversation()

    # -- the Runnable interface -------------------------------------------------

    def invoke(self, input: Any, config: RunnableConfig | None = None, **kwargs: Any) -> BaseMessage:
        answer = self.model.invoke(self._masked(input), config, **kwargs)
        return self._restored(answer)

    async def ainvoke(self, input: Any, config: RunnableConfig | None = None, **kwargs: Any) -> BaseMessage:
        answer = await self.model.ainvoke(self._masked(input), config, **kwargs)
        return self._restored(answer)

    def stream(self, input: Any, config: RunnableConfig | None = None, **kwargs: Any) -> Iterator[BaseMessage]:
        restorer = self.conversation.stream_restorer()
        arguments: dict[int, list[str]] = {}
        last = None
        for chunk in self.model.stream(self._masked(input), config, **kwargs):
            last = chunk
            out = chunk.model_copy()
            if isinstance(chunk.content, str):
                out.content = restorer.feed(chunk.content)
            if getattr(chunk, "tool_call_chunks", None):
                for call in chunk.tool_call_chunks:
                    if call.get("args"):
                        arguments.setdefault(call.get("index") or 0, []).append(call["args"])
                out.tool_call_chunks = [dict(c, args="") for c in chunk.tool_call_chunks]
                out.tool_calls = []
            yield out
        rest = restorer.flush()
        if rest or arguments:
            yield AIMessageChunk(
                content=rest,
                tool_call_chunks=[
                    {"name": None, "id": None, "index": i,
                     "args": self.conversation.restore_json_text("".join(parts))}
                    for i, parts in sorted(arguments.items())
                ],
                id=getattr(last, "id", None),
            )

    def bind_tools(self, tools: Any, **kwargs: Any) -> "ProtectedChatModel":
        """The same protection around the wrapped model with `tools` bound."""
        return ProtectedChatModel(self.model.bind_tools(tools, **kwargs), self.guard, self.conversation)

    # -- masking and restoring --------------------------------------------------

    def _masked(self, input: Any) -> list[BaseMessage]:
        if isinstance(input, PromptValue):
            messages = input.to_messages()
        elif isinstance(input, str):
            messages = convert_to_messages([("human", input)])
        else:
            messages = convert_to_messages(input)
        return [self._masked_message(m) for m in messages]

    def _masked_message(self, message: BaseMessage) -> BaseMessage:
        conv = self.conversation
        m = message.model_copy(deep=True)
        if isinstance(m.content, str):
            m.content = conv.protect_text(m.content)
        elif isinstance(m.content, list):
            m.content = [
                dict(p, text=conv.protect_text(p["text"])) if isinstance(p, dict) and isinstance(p.get("text"), str)
                else (conv.protect_text(p) if isinstance(p, str) else p)
                for p in m.content
            ]
        if isinstance(m, AIMessage) and m.tool_calls:
            m.tool_calls = [dict(c, args=conv._protect_json_value(c.get("args") or {}, None)) for c in m.tool_calls]
        if m.additional_kwargs:
            # Provider-specific fields (raw tool calls, function calls, refusals).
            m.additional_kwargs = conv._protect_tree(m.additional_kwargs, None)
        if isinstance(m.name, str) and m.name:
            m.name = conv._protect_name(m.name)
        return m

    def _restored(self, message: BaseMessage) -> BaseMessage:
        conv = self.conversation
        m = message.model_copy(deep=True)
        if isinstance(m.content, str):
            m.content = conv.restore_text(m.content)
        elif isinstance(m.content, list):
            m.content = [
                dict(p, text=conv.restore_text(p["text"])) if isinstance(p, dict) and isinstance(p.get("text"), str)
                else p
                for p in m.content
            ]
        if isinstance(m, AIMessage) and m.tool_calls:
            m.tool_calls = [dict(c, args=_map_strings(c.get("args") or {}, lambda k, s: conv.restore_text(s)))
                            for c in m.tool_calls]
        return m

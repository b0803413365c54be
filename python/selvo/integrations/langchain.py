"""A LangChain chat model with personal data kept out of its requests.

>>> from langchain_openai import ChatOpenAI
>>> from selvo.integrations.langchain import ProtectedChatModel
>>> model = ProtectedChatModel(ChatOpenAI(model="gpt-4o-mini"))
>>> model.invoke("Ayşe Yılmaz'a kibar bir mektup yaz.").content   # restored text

The wrapped model receives the messages masked (text, content parts, tool
calls and tool results) and its answer comes back restored, streamed or
not; tool calls' arguments are restored inside their values. The wrapper
is a Runnable, so it composes with prompts and parsers (``prompt | model``).
One wrapper keeps one conversation (one vault); ``conversation=`` shares or
resumes one.
"""

from __future__ import annotations

from typing import Any, Iterator

from langchain_core.messages import AIMessage, AIMessageChunk, BaseMessage, convert_to_messages
from langchain_core.prompt_values import PromptValue
from langchain_core.runnables import Runnable, RunnableConfig

from ..guard import Conversation, PromptGuard

__all__ = ["ProtectedChatModel"]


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
            from ..guard import _map_strings

            m.tool_calls = [dict(c, args=_map_strings(c.get("args") or {}, lambda k, s: conv.restore_text(s)))
                            for c in m.tool_calls]
        return m

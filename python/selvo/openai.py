"""The ``openai`` client with personal data kept out of its requests.

>>> from openai import OpenAI
>>> from selvo.openai import protect
>>> client = protect(OpenAI())
>>> reply = client.chat.completions.create(model="gpt-4o-mini", messages=[
...     {"role": "user", "content": "Ayşe Yılmaz'a kibar bir mektup yaz."}])

The model sees "{{AD_1}}'a kibar bir mektup yaz."; ``reply`` holds the
restored text ("Sayın Ayşe Yılmaz, …"). Messages, tool definitions and
tool-call arguments are masked; non-streamed replies and streams are
restored, tool-call arguments inside their JSON. One wrapped client keeps
one conversation (one vault), so a value keeps its placeholder over the
turns; pass ``conversation=`` to share or resume one, or call
:meth:`ProtectedClient.new_conversation`.
"""

from __future__ import annotations

import copy
from typing import Any

from .guard import Conversation, PromptGuard

__all__ = ["protect", "ProtectedClient"]


def protect(client: Any, guard: PromptGuard | None = None, conversation: Conversation | None = None) -> "ProtectedClient":
    """`client` (``openai.OpenAI`` or ``openai.AsyncOpenAI``) wrapped so that
    ``chat.completions.create`` masks and restores."""
    guard = guard or (conversation.guard if conversation else PromptGuard())
    return ProtectedClient(client, guard, conversation or guard.conversation())


class ProtectedClient:
    def __init__(self, client: Any, guard: PromptGuard, conversation: Conversation) -> None:
        self._client = client
        self.guard = guard
        self.conversation = conversation
        self.chat = _Chat(self)

    def new_conversation(self) -> Conversation:
        self.conversation = self.guard.conversation()
        return self.conversation

    def __getattr__(self, name: str) -> Any:
        return getattr(self._client, name)


class _Chat:
    def __init__(self, owner: ProtectedClient) -> None:
        self._owner = owner
        self.completions = _Completions(owner)

    def __getattr__(self, name: str) -> Any:
        return getattr(self._owner._client.chat, name)


def _masked_request(conv: Conversation, kwargs: dict) -> dict:
    kwargs = dict(kwargs)
    if "messages" in kwargs:
        kwargs["messages"] = conv.protect(kwargs["messages"])
    for name in ("tools", "functions"):  # "functions": the older form of tools
        if kwargs.get(name):
            kwargs[name] = [conv.protect_tool(t) for t in kwargs[name]]
    return kwargs


def _restore_completion(conv: Conversation, response: Any) -> Any:
    for choice in getattr(response, "choices", None) or []:
        message = choice.message
        if isinstance(message.content, str):
            message.content = conv.restore_text(message.content)
        for call in message.tool_calls or []:
            function = getattr(call, "function", None)
            if function is not None and isinstance(function.arguments, str):
                function.arguments = conv.restore_json_text(function.arguments)
    return response


class _StreamState:
    """Restorers of one streamed reply: text per choice, tool-call
    arguments gathered per choice and call until the choice finishes."""

    def __init__(self, conv: Conversation) -> None:
        self.conv = conv
        self.text: dict[int, Any] = {}
        self.arguments: dict[tuple[int, int], list[str]] = {}
        self.last = None

    def chunk(self, chunk: Any) -> Any:
        self.last = chunk
        for choice in getattr(chunk, "choices", None) or []:
            delta = choice.delta
            if delta is None:
                continue
            restorer = self.text.get(choice.index)
            if restorer is None:
                restorer = self.text[choice.index] = self.conv.stream_restorer()
            if isinstance(delta.content, str):
                delta.content = restorer.feed(delta.content)
            for call in delta.tool_calls or []:
                if call.function is not None and isinstance(call.function.arguments, str):
                    self.arguments.setdefault((choice.index, call.index), []).append(call.function.arguments)
                    call.function.arguments = ""
            if choice.finish_reason is not None:
                self._finish(choice)
        return chunk

    def _finish(self, choice: Any) -> None:
        from openai.types.chat.chat_completion_chunk import ChoiceDeltaToolCall, ChoiceDeltaToolCallFunction

        delta = choice.delta
        rest = self.text.pop(choice.index).flush() if choice.index in self.text else ""
        if rest:
            delta.content = (delta.content or "") + rest
        calls = sorted(k for k in self.arguments if k[0] == choice.index)
        if calls:
            delta.tool_calls = list(delta.tool_calls or []) + [
                ChoiceDeltaToolCall(index=k[1], function=ChoiceDeltaToolCallFunction(
                    arguments=self.conv.restore_json_text("".join(self.arguments.pop(k)))))
                for k in calls
            ]

    def tail(self) -> Any:
        """A last chunk with whatever a stream that ended without finishing
        its choices still held."""
        if self.last is None or not (self.text or self.arguments):
            return None
        chunk = copy.deepcopy(self.last)
        chunk.choices = chunk.choices[:1]
        if not chunk.choices:
            return None
        choice = chunk.choices[0]
        from openai.types.chat.chat_completion_chunk import ChoiceDelta

        held = "".join(r.flush() for r in self.text.values())
        self.text.clear()
        choice.delta = ChoiceDelta(content=held)
        choice.finish_reason = None
        return chunk if held else None


class _RestoredStream:
    def __init__(self, stream: Any, conv: Conversation) -> None:
        self._stream = stream
        self._state = _StreamState(conv)

    def __iter__(self):
        for chunk in self._stream:
            yield self._state.chunk(chunk)
        tail = self._state.tail()
        if tail is not None:
            yield tail

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        close = getattr(self._stream, "close", None)
        if close:
            close()

    def __getattr__(self, name: str) -> Any:
        return getattr(self._stream, name)


class _RestoredAsyncStream:
    def __init__(self, stream: Any, conv: Conversation) -> None:
        self._stream = stream
        self._state = _StreamState(conv)

    async def __aiter__(self):
        async for chunk in self._stream:
            yield self._state.chunk(chunk)
        tail = self._state.tail()
        if tail is not None:
            yield tail

    def __getattr__(self, name: str) -> Any:
        return getattr(self._stream, name)


class _Completions:
    def __init__(self, owner: ProtectedClient) -> None:
        self._owner = owner

    def create(self, *args: Any, **kwargs: Any) -> Any:
        conv = self._owner.conversation
        real = self._owner._client.chat.completions.create
        response = real(*args, **_masked_request(conv, kwargs))
        if hasattr(response, "__await__"):
            return self._finish_async(response, conv, bool(kwargs.get("stream")))
        if kwargs.get("stream"):
            return _RestoredStream(response, conv)
        return _restore_completion(conv, response)

    async def _finish_async(self, pending: Any, conv: Conversation, stream: bool) -> Any:
        response = await pending
        if stream:
            return _RestoredAsyncStream(response, conv)
        return _restore_completion(conv, response)

    def __getattr__(self, name: str) -> Any:
        return getattr(self._owner._client.chat.completions, name)

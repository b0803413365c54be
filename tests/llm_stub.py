"""A stand-in for a language-model provider, served on 127.0.0.1 for tests.

It records every request it receives and answers, in the OpenAI chat shape,
with the placeholders it saw in the request, each with a Turkish ending the
way a model writes it ("{{AD_1}}'e"), whole or streamed in 1-3 character
pieces. The model name picks the behaviour:

- ``stub``        text answer
- ``stub-tool``   a tool call whose JSON arguments carry the placeholders
- ``stub-429``    a rate-limit error
- ``stub-break``  a stream broken off after a few pieces
- ``stub-echo``   the text of the last user message, as it arrived
- ``stub-echo-tool``  a tool call with the arguments of the last tool call
  in the request, as they arrived

``GET /_requests`` hands over (and forgets) what was recorded. Run as a
script (``python llm_stub.py PORT``) it serves until stopped.
"""

from __future__ import annotations

import json
import random
import re
import socket
import threading
import time

import uvicorn
from starlette.applications import Starlette
from starlette.requests import Request
from starlette.responses import JSONResponse, StreamingResponse
from starlette.routing import Route

PLACEHOLDER = re.compile(r"\{\{[A-ZÇĞİÖŞÜ_]+_\d+\}\}")

# A prompt of the tests against the stub, its personal values, and the
# stub's answer to it once restored.
PROMPT = (
    "Ayşe Yılmaz ile görüştüm, numarası 0532 123 45 67, TC kimlik numarası "
    "10000000146. Mehmet Öztürk de gelecek."
)
VALUES = ["Ayşe Yılmaz", "0532 123 45 67", "10000000146", "Mehmet Öztürk"]
RESTORED = "Ayşe Yılmaz'a yazdım. 0532 123 45 67'ye yazdım. 10000000146'ya yazdım. Mehmet Öztürk'e yazdım."


def strings(value):
    """Every string value in a JSON-like value (not the keys)."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)


def placeholders_in(value) -> list[str]:
    """The placeholders in a request, in order of first appearance."""
    seen: list[str] = []
    for p in PLACEHOLDER.findall(json.dumps(value, ensure_ascii=False)):
        if p not in seen:
            seen.append(p)
    return seen


def answer_text(placeholders: list[str]) -> str:
    if not placeholders:
        return "Kimseye yazmadım."
    return " ".join(f"{p}'e yazdım." for p in placeholders)


def tool_arguments(placeholders: list[str]) -> str:
    first = placeholders[0] if placeholders else "kimse"
    return json.dumps({"to": first, "text": f"{first}'e selam", "all": placeholders}, ensure_ascii=False)


def _pieces(text: str, rng: random.Random):
    i = 0
    while i < len(text):
        n = rng.randint(1, 3)
        yield text[i:i + n]
        i += n


def _chunk(model: str, delta: dict, finish: str | None = None) -> bytes:
    data = {"id": "chatcmpl-stub", "object": "chat.completion.chunk", "created": 0, "model": model,
            "choices": [{"index": 0, "delta": delta, "finish_reason": finish}]}
    return b"data: " + json.dumps(data, ensure_ascii=False).encode() + b"\n\n"


class StubModel:
    def __init__(self) -> None:
        self.requests: list[dict] = []
        self.headers: list[dict] = []
        self.app = Starlette(routes=[
            Route("/v1/chat/completions", self._chat, methods=["POST"]),
            Route("/v1/models", self._models, methods=["GET"]),
            Route("/_requests", self._recorded, methods=["GET"]),
        ])

    async def _recorded(self, request: Request):
        taken, self.requests = self.requests, []
        self.headers = []
        return JSONResponse(taken)

    async def _models(self, request: Request):
        return JSONResponse({"object": "list", "data": [{"id": "stub", "object": "model", "created": 0,
                                                         "owned_by": "selvo-tests"}]})

    async def _chat(self, request: Request):
        body = await request.json()
        self.requests.append(body)
        self.headers.append(dict(request.headers))
        model = body.get("model", "stub")
        if model == "stub-429":
            return JSONResponse({"error": {"message": "slow down", "type": "rate_limit", "code": None,
                                           "param": None}}, status_code=429)
        seen = placeholders_in(body.get("messages"))
        rng = random.Random(len(self.requests))
        messages = [m for m in body.get("messages") or [] if isinstance(m, dict)]
        text = answer_text(seen)
        arguments = tool_arguments(seen)
        if model == "stub-echo":
            users = [m for m in messages if m.get("role") == "user" and isinstance(m.get("content"), str)]
            text = users[-1]["content"] if users else ""
        if model == "stub-echo-tool":
            calls = [c for m in messages for c in m.get("tool_calls") or []]
            arguments = calls[-1]["function"]["arguments"] if calls else "{}"
        tool = model in ("stub-tool", "stub-echo-tool")
        if not body.get("stream"):
            message: dict = {"role": "assistant", "content": text}
            finish = "stop"
            if tool:
                message = {"role": "assistant", "content": None, "tool_calls": [{
                    "id": "call_1", "type": "function",
                    "function": {"name": "send", "arguments": arguments}}]}
                finish = "tool_calls"
            return JSONResponse({"id": "chatcmpl-stub", "object": "chat.completion", "created": 0, "model": model,
                                 "choices": [{"index": 0, "message": message, "finish_reason": finish}],
                                 "usage": {"prompt_tokens": 1, "completion_tokens": 1, "total_tokens": 2}})

        def events():
            yield _chunk(model, {"role": "assistant", "content": ""})
            if tool:
                yield _chunk(model, {"tool_calls": [{"index": 0, "id": "call_1", "type": "function",
                                                     "function": {"name": "send", "arguments": ""}}]})
                for piece in _pieces(arguments, rng):
                    yield _chunk(model, {"tool_calls": [{"index": 0, "function": {"arguments": piece}}]})
                yield _chunk(model, {}, "tool_calls")
            else:
                for n, piece in enumerate(_pieces(text, rng)):
                    if model == "stub-break" and n == 12:
                        raise ConnectionResetError("the stub breaks off")
                    yield _chunk(model, {"content": piece})
                yield _chunk(model, {}, "stop")
            yield b"data: [DONE]\n\n"

        return StreamingResponse(events(), media_type="text/event-stream")


class Served:
    """An ASGI app served by uvicorn on 127.0.0.1 in a thread; stops on
    close() or when the test process ends."""

    def __init__(self, app) -> None:
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(("127.0.0.1", 0))
        self.port = sock.getsockname()[1]
        self.url = f"http://127.0.0.1:{self.port}"
        self.server = uvicorn.Server(uvicorn.Config(app, log_level="warning", lifespan="on"))
        self.thread = threading.Thread(target=self.server.run, kwargs={"sockets": [sock]}, daemon=True)
        self.thread.start()
        deadline = time.monotonic() + 15
        while not self.server.started:
            if time.monotonic() > deadline or not self.thread.is_alive():
                raise RuntimeError("the test server did not start")
            time.sleep(0.01)

    def close(self) -> None:
        self.server.should_exit = True
        self.thread.join(15)


if __name__ == "__main__":
    import sys

    uvicorn.run(StubModel().app, host="127.0.0.1", port=int(sys.argv[1]), log_level="warning")

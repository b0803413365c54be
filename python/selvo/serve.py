"""``selvo serve``: an OpenAI-compatible proxy that keeps personal data out
of the requests it forwards.

Clients change only their base URL (``http://127.0.0.1:8787/v1``). The proxy
masks every chat request (messages, tool definitions, tool-call arguments)
with the conversation's vault, forwards it to the upstream provider, and
restores the answer, streamed (server-sent events, chunk by chunk) or not,
with the Turkish endings the model attached re-formed. ``/v1/models`` is
passed through.

A conversation is named by the ``X-Selvo-Conversation`` request header, or
else by its history (the model and the first messages), so a client that
resends the whole conversation each turn keeps its placeholders. Vaults
live in memory, bounded in number and age; ``--store FILE`` keeps them in a
SQLite file readable only by its owner.

It fails closed: when masking fails nothing is forwarded and the client gets
a JSON error in the provider's shape; a malformed body is 400, a body over
the limit 413; an upstream error passes through with its status; a stream
the upstream breaks off ends with an error event. Nothing personal is
logged: only method, path, status and time.

Needs the optional extra ``selvo[guard]`` (Starlette, uvicorn, httpx).
"""

from __future__ import annotations

import asyncio
import collections
import contextlib
import hashlib
import json
import logging
import os
import sqlite3
import time
from dataclasses import dataclass, field
from typing import Any, AsyncIterator

import httpx
from starlette.applications import Starlette
from starlette.requests import Request
from starlette.responses import JSONResponse, Response, StreamingResponse
from starlette.routing import Route

from .guard import Conversation, GuardError, PromptGuard

__all__ = ["ServeConfig", "VaultStore", "create_app", "run"]

log = logging.getLogger("selvo.serve")

CONVERSATION_HEADER = "x-selvo-conversation"


@dataclass
class ServeConfig:
    upstream: str
    max_body: int = 4 * 1024 * 1024
    max_conversations: int = 10_000
    max_age: float = 24 * 3600.0
    store: str | None = None
    timeout: float = 120.0
    use_embeddings: bool = False
    disabled_types: list[str] = field(default_factory=list)
    preserve_corporate_emails: bool = True

    @classmethod
    def from_env(cls, upstream: str | None = None) -> "ServeConfig":
        """The settings the SELVO_* environment variables give; `upstream`
        stands in for SELVO_UPSTREAM."""
        env = os.environ
        upstream = upstream or env.get("SELVO_UPSTREAM", "")
        if not upstream:
            raise ValueError("give the upstream base URL (SELVO_UPSTREAM)")
        return cls(
            upstream=upstream,
            max_body=int(env.get("SELVO_MAX_BODY", 4 * 1024 * 1024)),
            max_conversations=int(env.get("SELVO_MAX_CONVERSATIONS", 10_000)),
            max_age=float(env.get("SELVO_MAX_AGE", 24 * 3600)),
            store=env.get("SELVO_STORE") or None,
            timeout=float(env.get("SELVO_TIMEOUT", 120)),
            use_embeddings=env.get("SELVO_EMBEDDINGS", "") == "1",
            disabled_types=[t for t in env.get("SELVO_DISABLE", "").split(",") if t],
            preserve_corporate_emails=env.get("SELVO_REPORT_CORPORATE_EMAILS", "") != "1",
        )


class VaultStore:
    """Conversations' vaults: in memory (least recently used out when the
    count is reached, none older than the age bound), and in a SQLite file
    when one is given."""

    def __init__(self, max_conversations: int, max_age: float, path: str | None = None) -> None:
        self.max_conversations = max_conversations
        self.max_age = max_age
        self._memory: collections.OrderedDict[str, tuple[float, str]] = collections.OrderedDict()
        self._db = None
        if path:
            # Readable only by its owner: created with mode 0600.
            fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o600)
            os.close(fd)
            os.chmod(path, 0o600)
            self._db = sqlite3.connect(path, check_same_thread=False)
            self._db.execute("CREATE TABLE IF NOT EXISTS vaults (id TEXT PRIMARY KEY, vault TEXT, used REAL)")
            self._db.commit()

    def get(self, key: str) -> str | None:
        now = time.monotonic()
        item = self._memory.get(key)
        if item is not None:
            used, vault = item
            if now - used <= self.max_age:
                self._memory.move_to_end(key)
                return vault
            del self._memory[key]
        if self._db is not None:
            row = self._db.execute("SELECT vault, used FROM vaults WHERE id = ?", (key,)).fetchone()
            if row and time.time() - row[1] <= self.max_age:
                return row[0]
        return None

    def put(self, key: str, vault: str) -> None:
        self._memory[key] = (time.monotonic(), vault)
        self._memory.move_to_end(key)
        while len(self._memory) > self.max_conversations:
            self._memory.popitem(last=False)
        if self._db is not None:
            self._db.execute("INSERT OR REPLACE INTO vaults VALUES (?, ?, ?)", (key, vault, time.time()))
            self._db.execute("DELETE FROM vaults WHERE used < ?", (time.time() - self.max_age,))
            self._db.commit()

    def __len__(self) -> int:
        return len(self._memory)

    def close(self) -> None:
        if self._db is not None:
            self._db.close()
            self._db = None


def _error(status: int, message: str, kind: str) -> JSONResponse:
    # The shape OpenAI-compatible clients read errors in.
    return JSONResponse({"error": {"message": message, "type": kind, "param": None, "code": None}}, status_code=status)


def _conversation_id(request: Request, body: dict) -> str:
    # Conversations of different API keys never share a vault.
    owner = request.headers.get("authorization") or request.headers.get("api-key") or ""
    header = request.headers.get(CONVERSATION_HEADER)
    if header:
        seed = json.dumps(["h", owner, header])
    else:
        # The history names the conversation: the model, the system message
        # and the first user message stay the same as the conversation grows.
        messages = body.get("messages") or []
        head = [m for m in messages if isinstance(m, dict) and m.get("role") in ("system", "developer")][:1]
        head += [m for m in messages if isinstance(m, dict) and m.get("role") == "user"][:1]
        seed = json.dumps(["m", owner, body.get("model"), head], ensure_ascii=False, sort_keys=True, default=str)
    return hashlib.sha256(seed.encode("utf-8")).hexdigest()


async def _read_body(request: Request, limit: int) -> bytes | None:
    length = request.headers.get("content-length")
    if length is not None and length.isdigit() and int(length) > limit:
        return None
    chunks, size = [], 0
    async for chunk in request.stream():
        size += len(chunk)
        if size > limit:
            return None
        chunks.append(chunk)
    return b"".join(chunks)


def _forward_headers(request: Request) -> dict[str, str]:
    headers = {"content-type": "application/json"}
    for name in ("authorization", "openai-organization", "openai-project", "api-key"):
        if name in request.headers:
            headers[name] = request.headers[name]
    return headers


class _SseRestorer:
    """Restores the chunks of a streamed reply (OpenAI's chunk objects as
    dicts): text through a stream restorer per choice, tool-call arguments
    gathered per choice and call and given out restored when the choice
    finishes."""

    def __init__(self, conv: Conversation) -> None:
        self.conv = conv
        self.text: dict[int, Any] = {}
        self.arguments: dict[tuple[int, int], list[str]] = {}
        self.template: dict | None = None

    def passes_through(self, data: dict) -> bool:
        """Whether the chunk goes out unchanged: text that cannot hold or
        open a placeholder, nothing held back before it, no tool call and
        no choice finishing."""
        if self.template is None:
            return False
        for choice in data.get("choices") or []:
            if not isinstance(choice, dict) or choice.get("finish_reason"):
                return False
            delta = choice.get("delta") or {}
            content = delta.get("content")
            if delta.get("tool_calls") or delta.get("function_call") or (content is not None and not isinstance(content, str)):
                return False
            if content and "{" in content:
                return False
            restorer = self.text.get(choice.get("index", 0))
            if restorer is None or restorer.holding or not restorer._braced:
                return False
        return True

    def chunk(self, data: dict) -> dict:
        if self.template is None:
            self.template = {k: data.get(k) for k in ("id", "object", "created", "model")}
        for choice in data.get("choices") or []:
            index = choice.get("index", 0)
            delta = choice.get("delta") or {}
            restorer = self.text.get(index)
            if restorer is None:
                restorer = self.text[index] = self.conv.stream_restorer()
            if isinstance(delta.get("content"), str):
                delta["content"] = restorer.feed(delta["content"])
            for call in delta.get("tool_calls") or []:
                function = call.get("function") or {}
                if isinstance(function.get("arguments"), str):
                    self.arguments.setdefault((index, call.get("index", 0)), []).append(function["arguments"])
                    function["arguments"] = ""
            if choice.get("finish_reason"):
                rest = self.text.pop(index).flush()
                if rest:
                    delta["content"] = (delta.get("content") or "") + rest
                calls = sorted(k for k in self.arguments if k[0] == index)
                if calls:
                    delta["tool_calls"] = list(delta.get("tool_calls") or []) + [
                        {"index": k[1], "function": {"arguments": self.conv.restore_json_text("".join(self.arguments.pop(k)))}}
                        for k in calls
                    ]
                choice["delta"] = delta
        return data

    def tail(self) -> dict | None:
        """What a stream that ended without finishing its choices still
        held, as one more chunk."""
        held = {i: r.flush() for i, r in self.text.items()}
        self.text.clear()
        choices = [{"index": i, "delta": {"content": t}, "finish_reason": None} for i, t in held.items() if t]
        if not choices:
            return None
        return dict(self.template or {}, choices=choices)


def create_app(config: ServeConfig | None = None) -> Starlette:
    if config is None:  # a worker process: settings from the environment
        _setup_logging()
        config = ServeConfig.from_env()
    guard = PromptGuard(
        use_embeddings=config.use_embeddings,
        disabled_types=config.disabled_types or None,
        preserve_corporate_emails=config.preserve_corporate_emails,
    )
    store = VaultStore(config.max_conversations, config.max_age, config.store)
    locks: dict[str, asyncio.Lock] = {}
    upstream = config.upstream.rstrip("/")
    state: dict[str, httpx.AsyncClient] = {}

    def client() -> httpx.AsyncClient:
        if "client" not in state:
            state["client"] = httpx.AsyncClient(timeout=config.timeout)
        return state["client"]

    async def chat_completions(request: Request) -> Response:
        started = time.perf_counter()
        raw = await _read_body(request, config.max_body)
        if raw is None:
            return _log(request, started, _error(413, f"request body over {config.max_body} bytes", "invalid_request_error"))
        try:
            body = json.loads(raw)
        except ValueError:
            return _log(request, started, _error(400, "request body is not JSON", "invalid_request_error"))
        if not isinstance(body, dict) or not isinstance(body.get("messages"), list) or not all(
            isinstance(m, dict) for m in body["messages"]
        ):
            return _log(request, started, _error(400, "expected a JSON object with a list of messages", "invalid_request_error"))
        try:
            json.dumps(body, ensure_ascii=False).encode("utf-8")
        except UnicodeEncodeError:
            return _log(request, started, _error(400, "request body holds text that is not valid Unicode",
                                                 "invalid_request_error"))
        key = _conversation_id(request, body)
        lock = locks.setdefault(key, asyncio.Lock())
        async with lock:
            stored = store.get(key)
            try:
                conv = Conversation(guard, stored) if stored else guard.conversation()
                masked = dict(body)
                # Detection runs in a worker thread (the library releases the
                # interpreter lock while it works), so one long prompt does
                # not hold up other requests.
                masked["messages"] = await asyncio.to_thread(conv.protect, body["messages"])
                for name in ("tools", "functions"):  # "functions": the older form of tools
                    if isinstance(body.get(name), list):
                        masked[name] = await asyncio.to_thread(
                            lambda items: [conv.protect_tool(t) if isinstance(t, dict) else t for t in items],
                            body[name])
                store.put(key, conv.to_json())
                # The answer gives back only values this request showed the model.
                conv = conv.scoped(masked)
            except (GuardError, ValueError, TypeError):
                return _log(request, started, _error(500, "personal data could not be masked; nothing was sent", "selvo_error"))
            if len(locks) > 2 * config.max_conversations:
                for k in [k for k, l in locks.items() if not l.locked()]:
                    locks.pop(k, None)
        headers = _forward_headers(request)
        url = upstream + "/chat/completions"
        if body.get("stream"):
            return await _stream(request, started, url, headers, masked, conv)
        try:
            resp = await client().post(url, json=masked, headers=headers)
        except httpx.HTTPError as exc:
            return _log(request, started, _error(502, f"upstream unreachable: {type(exc).__name__}", "upstream_error"))
        if resp.status_code != 200:
            return _log(request, started, Response(resp.content, status_code=resp.status_code,
                                                   media_type=resp.headers.get("content-type", "application/json")))
        try:
            data = resp.json()
            for choice in data.get("choices") or []:
                if isinstance(choice.get("message"), dict):
                    choice["message"] = conv.restore_message(choice["message"])
        except (ValueError, AttributeError, TypeError, GuardError):
            return _log(request, started, _error(502, "upstream answer is not a chat completion", "upstream_error"))
        return _log(request, started, JSONResponse(data))

    async def _stream(request: Request, started: float, url: str, headers: dict, masked: dict,
                      conv: Conversation) -> Response:
        try:
            upstream_request = client().build_request("POST", url, json=masked, headers=headers)
            resp = await client().send(upstream_request, stream=True)
        except httpx.HTTPError as exc:
            return _log(request, started, _error(502, f"upstream unreachable: {type(exc).__name__}", "upstream_error"))
        if resp.status_code != 200:
            content = await resp.aread()
            await resp.aclose()
            return _log(request, started, Response(content, status_code=resp.status_code,
                                                   media_type=resp.headers.get("content-type", "application/json")))

        async def events() -> AsyncIterator[bytes]:
            restorer = _SseRestorer(conv)

            def event(data: Any) -> bytes:
                return b"data: " + json.dumps(data, ensure_ascii=False).encode() + b"\n\n"

            def ending() -> bytes:
                tail = restorer.tail()
                return event(tail) if tail else b""

            def handle(lines: list[str]) -> tuple[bytes, bool]:
                """The restored events of these lines, and whether the
                stream has ended."""
                out: list[bytes] = []
                for line in lines:
                    line = line.rstrip("\r")
                    if not line.startswith("data:"):
                        continue
                    payload = line[5:].strip()
                    if payload == "[DONE]":
                        out.append(ending() + b"data: [DONE]\n\n")
                        return b"".join(out), True
                    try:
                        data = json.loads(payload)
                    except ValueError:
                        continue
                    if isinstance(data, dict) and restorer.passes_through(data):
                        out.append(b"data: " + payload.encode() + b"\n\n")
                        continue
                    try:
                        restored = restorer.chunk(data) if isinstance(data, dict) else data
                    except (ValueError, TypeError, AttributeError, KeyError, GuardError):
                        out.append(b'data: {"error": {"message": "a streamed chunk could not be restored", '
                                   b'"type": "upstream_error"}}\n\n')
                        return b"".join(out), True
                    out.append(event(restored))
                return b"".join(out), False

            # Events that arrived together go out together: one write for
            # what one read brought, however finely the model split it.
            pending: list[str] = []  # a line not ended yet, in pieces
            try:
                async for text in resp.aiter_text():
                    if "\n" not in text:
                        pending.append(text)
                        continue
                    pending.append(text)
                    lines = "".join(pending).split("\n")
                    pending = [lines.pop()]
                    out, done = handle(lines)
                    if out:
                        yield out
                    if done:
                        return
                out, done = handle(["".join(pending)])
                if out:
                    yield out
                if done:
                    return
                # The upstream closed the stream without its end marker.
                yield ending() + b'data: {"error": {"message": "the upstream ended the stream early", "type": "upstream_error"}}\n\n'
            except httpx.HTTPError:
                yield ending() + b'data: {"error": {"message": "the upstream broke off the stream", "type": "upstream_error"}}\n\n'
            finally:
                await resp.aclose()
                _log(request, started, None, status=200)

        return StreamingResponse(events(), media_type="text/event-stream")

    async def models(request: Request) -> Response:
        started = time.perf_counter()
        try:
            resp = await client().get(upstream + "/models", headers=_forward_headers(request))
        except httpx.HTTPError as exc:
            return _log(request, started, _error(502, f"upstream unreachable: {type(exc).__name__}", "upstream_error"))
        return _log(request, started, Response(resp.content, status_code=resp.status_code,
                                               media_type=resp.headers.get("content-type", "application/json")))

    @contextlib.asynccontextmanager
    async def lifespan(app: Starlette) -> AsyncIterator[None]:
        try:
            yield
        finally:
            if "client" in state:
                await state.pop("client").aclose()
            store.close()

    app = Starlette(
        routes=[
            Route("/v1/chat/completions", chat_completions, methods=["POST"]),
            Route("/v1/models", models, methods=["GET"]),
        ],
        lifespan=lifespan,
    )
    app.state.vaults = store
    return app


def _log(request: Request, started: float, response: Response | None, status: int | None = None) -> Response | None:
    # Method, path, status and time only: never a body, a header or a value.
    code = status if response is None else response.status_code
    log.info("%s %s %d %.1f ms", request.method, request.url.path, code, (time.perf_counter() - started) * 1e3)
    return response


def _setup_logging() -> None:
    # The proxy's own lines (method, path, status, time) beside uvicorn's.
    logger = logging.getLogger("selvo")
    if not logger.handlers:
        handler = logging.StreamHandler()
        handler.setFormatter(logging.Formatter("%(levelname)s:     selvo: %(message)s"))
        logger.addHandler(handler)
        logger.setLevel(logging.INFO)
        logger.propagate = False


def run(host: str = "127.0.0.1", port: int = 8787, workers: int = 1, config: ServeConfig | None = None) -> None:
    import uvicorn

    _setup_logging()

    if workers > 1:
        # Worker processes build their app from the environment.
        if config is not None:
            os.environ["SELVO_UPSTREAM"] = config.upstream
            os.environ["SELVO_MAX_BODY"] = str(config.max_body)
            os.environ["SELVO_MAX_CONVERSATIONS"] = str(config.max_conversations)
            os.environ["SELVO_MAX_AGE"] = str(config.max_age)
            if config.store:
                os.environ["SELVO_STORE"] = config.store
            os.environ["SELVO_EMBEDDINGS"] = "1" if config.use_embeddings else ""
            os.environ["SELVO_DISABLE"] = ",".join(config.disabled_types)
            os.environ["SELVO_REPORT_CORPORATE_EMAILS"] = "" if config.preserve_corporate_emails else "1"
            os.environ["SELVO_TIMEOUT"] = str(config.timeout)
        uvicorn.run("selvo.serve:create_app", factory=True, host=host, port=port, workers=workers,
                    log_level="info", access_log=False)
    else:
        uvicorn.run(create_app(config), host=host, port=port, log_level="info", access_log=False)

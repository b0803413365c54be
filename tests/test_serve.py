"""``selvo serve`` between the real openai client and a stub model server,
all on 127.0.0.1."""

import json
import re
import os
import socket
import stat
import subprocess
import sys
import time

import pytest

pytest.importorskip("starlette")
pytest.importorskip("uvicorn")
httpx = pytest.importorskip("httpx")
openai = pytest.importorskip("openai")

from llm_stub import PROMPT, RESTORED, VALUES, Served, strings  # noqa: E402

from selvo import _core  # noqa: E402
from selvo.guard import Conversation, GuardError  # noqa: E402
from selvo.serve import ServeConfig, VaultStore, create_app  # noqa: E402

API_KEY = "sk-test-not-a-real-key-7f3a"


@pytest.fixture(scope="module")
def proxy(stub):
    served = Served(create_app(ServeConfig(upstream=stub.url + "/v1", max_body=256 * 1024)))
    yield served
    served.close()


@pytest.fixture
def client(proxy):
    return openai.OpenAI(base_url=proxy.url + "/v1", api_key=API_KEY, max_retries=0, timeout=30)


@pytest.fixture(scope="module")
def engine():
    return _core.TurkishPiiEngine()


def assert_clean(stub, engine, since):
    """Nothing personal reached the stub: none of the prompt's values and
    nothing the engine finds in any string of the requests."""
    assert len(stub.requests) > since
    for body in stub.requests[since:]:
        text = json.dumps(body, ensure_ascii=False)
        for v in VALUES:
            assert v not in text
        for s in strings(body):
            assert engine.detect(s) == [], s


@pytest.mark.parametrize("stream", [False, True])
def test_text_answer_restored(stub, client, engine, stream):
    since = len(stub.requests)
    messages = [{"role": "system", "content": "Kısa yanıt ver."}, {"role": "user", "content": PROMPT}]
    if stream:
        chunks = list(client.chat.completions.create(model="stub", messages=messages, stream=True))
        text = "".join(c.choices[0].delta.content or "" for c in chunks if c.choices)
        assert sum(1 for c in chunks if c.choices and c.choices[0].delta.content) > 5, "streamed, not buffered"
    else:
        text = client.chat.completions.create(model="stub", messages=messages).choices[0].message.content
    assert text == RESTORED
    assert_clean(stub, engine, since)
    assert stub.headers[-1]["authorization"] == f"Bearer {API_KEY}"


@pytest.mark.parametrize("stream", [False, True])
def test_tool_call_arguments_restored(stub, client, engine, stream):
    since = len(stub.requests)
    tools = [{"type": "function", "function": {
        "name": "send", "description": "Mesaj gönderir; ör. Mehmet Öztürk'e.",
        "parameters": {"type": "object", "properties": {"to": {"type": "string"}, "text": {"type": "string"}}}}}]
    messages = [
        {"role": "user", "content": PROMPT},
        {"role": "assistant", "content": None, "tool_calls": [{"id": "c0", "type": "function", "function": {
            "name": "lookup", "arguments": json.dumps({"tckn": "10000000146", "tel": "0532 123 45 67"})}}]},
        {"role": "tool", "tool_call_id": "c0", "content": "Kayıt: Ayşe Yılmaz, 0532 123 45 67"},
    ]
    if stream:
        args = ""
        name = None
        for c in client.chat.completions.create(model="stub-tool", messages=messages, tools=tools, stream=True):
            for call in (c.choices[0].delta.tool_calls or []) if c.choices else []:
                name = name or (call.function.name if call.function else None)
                args += (call.function.arguments or "") if call.function else ""
    else:
        call = client.chat.completions.create(model="stub-tool", messages=messages, tools=tools).choices[0].message.tool_calls[0]
        name, args = call.function.name, call.function.arguments
    assert name == "send"
    parsed = json.loads(args)
    assert parsed["to"] == "Ayşe Yılmaz" and parsed["text"] == "Ayşe Yılmaz'a selam"
    assert set(parsed["all"]) == set(VALUES)
    assert_clean(stub, engine, since)
    assert "{{AD_2}}" in stub.requests[-1]["tools"][0]["function"]["description"]


@pytest.mark.parametrize("named", [False, True])
def test_placeholders_stable_over_turns(stub, client, named):
    headers = {"X-Selvo-Conversation": "konusma-42"} if named else {}
    first = [{"role": "user", "content": f"Ayşe Yılmaz'ı ara. ({named})"}]
    reply = client.chat.completions.create(model="stub", messages=first, extra_headers=headers)
    masked_first = stub.requests[-1]["messages"]
    second = first + [{"role": "assistant", "content": reply.choices[0].message.content},
                      {"role": "user", "content": "Sonra Mehmet Öztürk'ü ve yine Ayşe Yılmaz'ı ara."}]
    reply = client.chat.completions.create(model="stub", messages=second, extra_headers=headers)
    masked_second = stub.requests[-1]["messages"]
    assert masked_second[0] == masked_first[0]
    assert masked_second[2]["content"] == "Sonra {{AD_2}}'ü ve yine {{AD_1}}'ı ara."
    assert reply.choices[0].message.content == "Ayşe Yılmaz'a yazdım. Mehmet Öztürk'e yazdım."


def test_models_passed_through(client):
    assert [m.id for m in client.models.list()] == ["stub"]


def test_upstream_error_status_passes_through(stub, client):
    with pytest.raises(openai.RateLimitError) as err:
        client.chat.completions.create(model="stub-429", messages=[{"role": "user", "content": PROMPT}])
    assert err.value.status_code == 429 and "slow down" in str(err.value)


def test_stream_broken_off_ends_cleanly_and_says_so(client):
    got = ""
    with pytest.raises(openai.APIError, match="broke off|ended"):
        for c in client.chat.completions.create(model="stub-break", messages=[{"role": "user", "content": PROMPT}],
                                                stream=True):
            got += (c.choices[0].delta.content or "") if c.choices else ""
    # What arrived is restored; a placeholder cut off by the break is given
    # out as far as it came (it holds nothing personal).
    assert got.startswith("Ayşe Yılmaz'a yazdım.")
    assert RESTORED.startswith(re.sub(r"\{\{[A-Z_0-9]*\}?$", "", got))


@pytest.mark.parametrize("body, status", [
    (b"{not json", 400),
    (b'["a list"]', 400),
    (b'{"model": "stub", "messages": "hello"}', 400),
    (b'{"model": "stub", "messages": [{"role": "user", "content": "Ay\\ud800"}]}', 400),
    (b'{"model": "stub", "messages": [{"role": "user", "content": "' + b"a" * 300_000 + b'"}]}', 413),
])
def test_bad_requests_refused_before_anything_is_sent(stub, proxy, body, status):
    since = len(stub.requests)
    r = httpx.post(proxy.url + "/v1/chat/completions", content=body, headers={"content-type": "application/json"})
    assert r.status_code == status
    assert isinstance(r.json()["error"]["message"], str)
    assert len(stub.requests) == since


def test_masking_failure_fails_closed(stub, client, monkeypatch):
    def refuse(self, text, *, context=None):
        raise GuardError("masking failed: test")

    monkeypatch.setattr(Conversation, "protect_text", refuse)
    since = len(stub.requests)
    with pytest.raises(openai.InternalServerError) as err:
        client.chat.completions.create(model="stub", messages=[{"role": "user", "content": PROMPT}])
    assert "nothing was sent" in str(err.value)
    assert len(stub.requests) == since


def test_unreachable_upstream_is_502():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        dead = s.getsockname()[1]
    served = Served(create_app(ServeConfig(upstream=f"http://127.0.0.1:{dead}/v1", timeout=5)))
    try:
        client = openai.OpenAI(base_url=served.url + "/v1", api_key="x", max_retries=0)
        with pytest.raises(openai.APIStatusError) as err:
            client.chat.completions.create(model="stub", messages=[{"role": "user", "content": "merhaba"}])
        assert err.value.status_code == 502
    finally:
        served.close()


def test_vault_store_bounds_and_private_file(tmp_path):
    store = VaultStore(max_conversations=2, max_age=3600)
    for key in "abc":
        store.put(key, f"vault-{key}")
    assert store.get("a") is None and store.get("c") == "vault-c" and len(store) == 2

    aged = VaultStore(max_conversations=10, max_age=0.05)
    aged.put("a", "v")
    time.sleep(0.1)
    assert aged.get("a") is None

    path = tmp_path / "vaults.sqlite"
    disk = VaultStore(max_conversations=1, max_age=3600, path=str(path))
    disk.put("a", "vault-a")
    disk.put("b", "vault-b")
    assert disk.get("a") == "vault-a", "a vault pushed out of memory is read from the file"
    disk.close()
    assert stat.S_IMODE(os.stat(path).st_mode) == 0o600
    again = VaultStore(max_conversations=1, max_age=3600, path=str(path))
    assert again.get("b") == "vault-b", "vaults outlive a restart"
    again.close()


def test_serve_command_logs_nothing_personal(stub, tmp_path):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    env = dict(os.environ, SELVO_UPSTREAM=stub.url + "/v1")
    proc = subprocess.Popen(
        [sys.executable, "-m", "selvo", "serve", "--port", str(port), "--store", str(tmp_path / "v.sqlite")],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        client = openai.OpenAI(base_url=f"http://127.0.0.1:{port}/v1", api_key=API_KEY, max_retries=0, timeout=30)
        deadline = time.monotonic() + 30
        while True:
            try:
                client.models.list()
                break
            except openai.APIConnectionError:
                if time.monotonic() > deadline or proc.poll() is not None:
                    raise
                time.sleep(0.1)
        text = client.chat.completions.create(model="stub", messages=[{"role": "user", "content": PROMPT}])
        assert text.choices[0].message.content == RESTORED
        streamed = "".join(c.choices[0].delta.content or "" for c in client.chat.completions.create(
            model="stub", messages=[{"role": "user", "content": PROMPT}], stream=True) if c.choices)
        assert streamed == RESTORED
        with pytest.raises(openai.RateLimitError):
            client.chat.completions.create(model="stub-429", messages=[{"role": "user", "content": PROMPT}])
    finally:
        proc.terminate()
        log, _ = proc.communicate(timeout=30)
    assert "POST /v1/chat/completions 200" in log
    for secret in VALUES + [API_KEY, "Ayşe", "Yılmaz", "0532"]:
        assert secret not in log


@pytest.mark.parametrize("args, message", [
    ([], "upstream"),
    (["--upstream", "ftp://example.com/v1"], "http"),
    (["--upstream", "http://127.0.0.1:9/v1", "--max-body", "0"], "positive"),
])
def test_serve_command_refuses_bad_settings(args, message):
    env = {k: v for k, v in os.environ.items() if not k.startswith("SELVO_")}
    r = subprocess.run([sys.executable, "-m", "selvo", "serve", *args], env=env, capture_output=True, text=True,
                       timeout=60)
    assert r.returncode == 1 and message in r.stderr


def test_stream_read_in_awkward_pieces():
    """An upstream that writes its events cut anywhere (in the middle of a
    line, of a placeholder, of a UTF-8 letter), with CRLF line ends and an
    end marker without a newline: the client still gets every event, each
    restored."""
    import threading

    conv = Conversation()
    masked = conv.protect_text(PROMPT)
    reply = masked.replace("{{AD_1}}", "{{AD_1}}'e")
    events = b"".join(
        b"data: " + json.dumps({"id": "c", "object": "chat.completion.chunk", "created": 0, "model": "m",
                                "choices": [{"index": 0, "delta": {"content": reply[i:i + 7]},
                                             "finish_reason": None}]}, ensure_ascii=False).encode() + b"\r\n\r\n"
        for i in range(0, len(reply), 7)
    ) + b"data: [DONE]"
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(30)

    def serve_once():
        conn, _ = listener.accept()
        with conn:
            request = b""
            while b"\r\n\r\n" not in request:
                request += conn.recv(65536)
            head, _, rest = request.partition(b"\r\n\r\n")
            length = int(re.search(rb"(?i)content-length: *(\d+)", head).group(1))
            while len(rest) < length:
                rest += conn.recv(65536)
            conn.sendall(b"HTTP/1.1 200 OK\r\ncontent-type: text/event-stream\r\nconnection: close\r\n\r\n")
            for i in range(0, len(events), 5):
                conn.sendall(events[i:i + 5])
                time.sleep(0.0005)

    worker = threading.Thread(target=serve_once, daemon=True)
    worker.start()
    served = Served(create_app(ServeConfig(upstream=f"http://127.0.0.1:{listener.getsockname()[1]}/v1")))
    try:
        body = {"model": "m", "stream": True, "messages": [{"role": "user", "content": PROMPT}]}
        # The proxy's own conversation for this request gives the same
        # placeholders, since the request masks the same prompt.
        got, done = "", False
        with httpx.stream("POST", served.url + "/v1/chat/completions", json=body, timeout=30) as r:
            for line in r.iter_lines():
                if line == "data: [DONE]":
                    done = True
                elif line.startswith("data: "):
                    for choice in json.loads(line[6:]).get("choices") or []:
                        got += choice["delta"].get("content") or ""
        assert done
        assert got == PROMPT.replace("Ayşe Yılmaz", "Ayşe Yılmaz'a", 1)
    finally:
        served.close()
        worker.join(10)
        listener.close()

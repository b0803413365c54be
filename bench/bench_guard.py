"""``selvo serve`` on loopback: what reaches the model, what comes back, and
what the proxy costs.

    python bench/bench_guard.py [--quick]

A stub model server (tests/llm_stub.py) and the proxy run as their own
processes on 127.0.0.1; both are stopped at the end.

1. Leak check: every prompt of the PII dev set goes through the proxy as a
   user message, as a multi-turn conversation (one sentence a turn, the
   whole history resent), and inside tool-call arguments. Every string the
   stub received is run through the engine (anything it finds counts as a
   leak) and searched for the set's gold values. The stub echoes what it
   got, so the client's restored text is compared with the original.
2. Overhead: a 2 kB prompt straight to the stub and through the proxy,
   streamed and not: per-request p50/p99, the time to the first content
   byte of a stream, and requests per second with 2 proxy workers.
3. Load: 10,000 one-turn conversations with personal data, 32 at a time,
   bounded in time: error rate and the proxy's memory growth.

Figures are printed; nothing is asserted.
"""

from __future__ import annotations

import argparse
import asyncio
import collections
import json
import os
import socket
import statistics
import subprocess
import sys
import time
from pathlib import Path

import httpx

from selvo import _core

ROOT = Path(__file__).resolve().parent.parent
DEV = ROOT.parent / "shared" / "data" / "eval" / "pii-prompts-dev.jsonl"
STUB = ROOT / "tests" / "llm_stub.py"
sys.path.insert(0, str(STUB.parent))
from llm_stub import strings  # noqa: E402


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Process:
    def __init__(self, args: list[str], url: str, env: dict | None = None) -> None:
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = url
        deadline = time.monotonic() + 60
        while True:
            try:
                httpx.get(url + "/v1/models", timeout=2)
                return
            except httpx.HTTPError:
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    self.stop()
                    raise RuntimeError(f"{args} did not start")
                time.sleep(0.1)

    def rss_kb(self) -> int:
        total = 0
        pids = [self.proc.pid] + _children(self.proc.pid)
        for pid in pids:
            try:
                for line in open(f"/proc/{pid}/status"):
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
            except OSError:
                pass
        return total

    def cpu_seconds(self) -> float:
        """User and system time of the process and its workers so far."""
        total = 0
        for pid in [self.proc.pid] + _children(self.proc.pid):
            try:
                fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
                total += int(fields[11]) + int(fields[12])
            except (OSError, IndexError, ValueError):
                pass
        return total / os.sysconf("SC_CLK_TCK")

    def stop(self) -> None:
        self.proc.terminate()
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def _children(pid: int) -> list[int]:
    try:
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    except OSError:
        return []
    return [int(p) for p in out.split()]


def start_stub() -> Process:
    port = free_port()
    return Process([sys.executable, str(STUB), str(port)], f"http://127.0.0.1:{port}")


def start_proxy(upstream: str, workers: int = 1) -> Process:
    port = free_port()
    env = dict(os.environ, SELVO_UPSTREAM=upstream + "/v1")
    return Process([sys.executable, "-m", "selvo", "serve", "--port", str(port), "--workers", str(workers)],
                   f"http://127.0.0.1:{port}", env)


def chat(client: httpx.Client, url: str, body: dict, headers: dict | None = None) -> dict:
    r = client.post(url + "/v1/chat/completions", json=body, headers=headers or {}, timeout=60)
    r.raise_for_status()
    return r.json()


def chat_stream(client: httpx.Client, url: str, body: dict) -> tuple[str, str, float | None]:
    """(content, tool arguments, seconds to the first content byte)."""
    started = time.perf_counter()
    first = None
    content, args = [], []
    with client.stream("POST", url + "/v1/chat/completions", json=dict(body, stream=True), timeout=60) as r:
        r.raise_for_status()
        for line in r.iter_lines():
            if not line.startswith("data: ") or line == "data: [DONE]":
                continue
            data = json.loads(line[6:])
            for choice in data.get("choices") or []:
                delta = choice.get("delta") or {}
                if delta.get("content"):
                    if first is None:
                        first = time.perf_counter() - started
                    content.append(delta["content"])
                for call in delta.get("tool_calls") or []:
                    args.append((call.get("function") or {}).get("arguments") or "")
    return "".join(content), "".join(args), first


def leak_check(stub: Process, proxy: Process) -> None:
    engine = _core.TurkishPiiEngine()
    prompts = [json.loads(line) for line in DEV.read_text(encoding="utf-8").splitlines() if line.strip()]
    client = httpx.Client()
    httpx.get(stub.url + "/_requests")
    ways = {"user message": [0, 0], "multi-turn": [0, 0], "tool arguments": [0, 0]}  # [exact, total]
    for p in prompts:
        text = p["text"]
        # One user message.
        reply = chat(client, proxy.url, {"model": "stub-echo", "messages": [
            {"role": "system", "content": "Yardımcı bir asistansın."}, {"role": "user", "content": text}]})
        ways["user message"][0] += reply["choices"][0]["message"]["content"] == text
        ways["user message"][1] += 1
        # One sentence a turn, the history resent with the restored replies.
        history: list[dict] = []
        for sentence, _, _ in _core._sentences(text):
            history.append({"role": "user", "content": sentence})
            got = chat(client, proxy.url, {"model": "stub-echo", "messages": history},
                       headers={"X-Selvo-Conversation": p["id"]})["choices"][0]["message"]["content"]
            ways["multi-turn"][0] += got == sentence
            ways["multi-turn"][1] += 1
            history.append({"role": "assistant", "content": got})
        # Inside the arguments of a tool call, and of the tool's answer.
        args = json.dumps({"note": text, "values": [i["value"] for i in p.get("pii", [])]}, ensure_ascii=False)
        got, streamed_args, _ = chat_stream(client, proxy.url, {"model": "stub-echo-tool", "messages": [
            {"role": "user", "content": "Bu kaydı sisteme gir."},
            {"role": "assistant", "content": None, "tool_calls": [
                {"id": "c1", "type": "function", "function": {"name": "save", "arguments": args}}]},
            {"role": "tool", "tool_call_id": "c1", "content": text}]})
        ways["tool arguments"][0] += json.loads(streamed_args) == json.loads(args)
        ways["tool arguments"][1] += 1
    received = httpx.get(stub.url + "/_requests").json()
    found = 0
    must_catch = {"TCKN", "VKN", "IBAN", "KART", "EMAIL", "TEL", "SIFRE"}
    gold = {(i["value"], i["type"] in must_catch) for p in prompts for i in p.get("pii", [])}
    gold_leaks = [0, 0]  # must-catch, other
    for body in received:
        for s in strings(body.get("messages")):
            found += len(engine.detect(s))
        blob = json.dumps(body, ensure_ascii=False)
        for v, must in gold:
            if v in blob:
                gold_leaks[0 if must else 1] += 1
    print(f"leak check over {len(prompts)} prompts, {len(received)} requests reached the stub")
    print(f"  items the engine finds in what the stub received: {found}")
    print(f"  gold values found verbatim in what the stub received: {gold_leaks[0]} must-catch, "
          f"{gold_leaks[1]} other")
    for way, (exact, total) in ways.items():
        print(f"  round trip, {way:<15} restored exactly: {exact}/{total}")


def percentiles(xs: list[float]) -> tuple[float, float]:
    xs = sorted(xs)
    return statistics.median(xs), xs[min(len(xs) - 1, int(round(0.99 * (len(xs) - 1))))]


def prompt_2kb() -> str:
    prompts = [json.loads(line)["text"] for line in DEV.read_text(encoding="utf-8").splitlines() if line.strip()]
    text = ""
    for t in prompts:
        if len((text + " " + t).encode("utf-8")) > 2048:
            break
        text = (text + " " + t).strip()
    return text


def overhead(stub: Process, proxy: Process, n: int) -> None:
    text = prompt_2kb()
    client = httpx.Client()
    # The stub echoes the prompt: an answer as long as the prompt, with its
    # placeholders where a model would write them.
    body = {"model": "stub-echo", "messages": [{"role": "user", "content": text}]}
    print(f"overhead, {len(text.encode('utf-8'))}-byte prompt, {n} requests each, one at a time")
    for stream in (False, True):
        times = {"direct": [], "proxy": []}
        firsts = {"direct": [], "proxy": []}
        cpu = 0.0
        for i in range(n + 10):
            if i == 10:
                cpu = proxy.cpu_seconds()
            for name, url in (("direct", stub.url), ("proxy", proxy.url)):
                started = time.perf_counter()
                if stream:
                    _, _, first = chat_stream(client, url, body)
                else:
                    chat(client, url, body)
                if i >= 10:  # warm-up
                    times[name].append(time.perf_counter() - started)
                    if stream and first is not None:
                        firsts[name].append(first)
        cpu = proxy.cpu_seconds() - cpu
        (d50, d99), (p50, p99) = percentiles(times["direct"]), percentiles(times["proxy"])
        label = "streamed" if stream else "whole"
        print(f"  {label:<9} direct p50 {d50 * 1e3:7.2f} ms p99 {d99 * 1e3:7.2f} ms | proxy p50 {p50 * 1e3:7.2f} ms "
              f"p99 {p99 * 1e3:7.2f} ms | added p50 {(p50 - d50) * 1e3:6.2f} ms p99 {(p99 - d99) * 1e3:6.2f} ms "
              f"| ratio {p50 / d50:5.2f}x | proxy CPU {cpu / n * 1e3:.2f} ms a request")
        if stream:
            f_d, f_p = statistics.median(firsts["direct"]), statistics.median(firsts["proxy"])
            print(f"  first content byte p50: direct {f_d * 1e3:.2f} ms, proxy (restored) {f_p * 1e3:.2f} ms")


async def _throughput(url: str, body: dict, seconds: float, concurrency: int) -> tuple[int, int]:
    done = errors = 0
    deadline = time.monotonic() + seconds
    async with httpx.AsyncClient(timeout=60, limits=httpx.Limits(max_connections=concurrency)) as client:
        async def worker():
            nonlocal done, errors
            while time.monotonic() < deadline:
                try:
                    r = await client.post(url + "/v1/chat/completions", json=body)
                    done += r.status_code == 200
                    errors += r.status_code != 200
                except httpx.HTTPError:
                    errors += 1
        await asyncio.gather(*(worker() for _ in range(concurrency)))
    return done, errors


def throughput(stub: Process, seconds: float) -> None:
    text = prompt_2kb()
    body = {"model": "stub", "messages": [{"role": "user", "content": text}]}
    proxy2 = start_proxy(stub.url, workers=2)
    try:
        d_done, _ = asyncio.run(_throughput(stub.url, body, seconds, 16))
        p_done, p_err = asyncio.run(_throughput(proxy2.url, body, seconds, 16))
    finally:
        proxy2.stop()
    print(f"requests per second, 2 kB prompt, 16 at a time for {seconds:.0f} s: direct {d_done / seconds:.0f}, "
          f"proxy with 2 workers {p_done / seconds:.0f} ({p_err} errors)")


async def _load(url: str, n: int, concurrency: int, limit: float) -> tuple[int, collections.Counter, int, float]:
    sem = asyncio.Semaphore(concurrency)
    ok = 0
    errors: collections.Counter = collections.Counter()
    started = time.monotonic()
    names = ["Ayşe Yılmaz", "Mehmet Öztürk", "Elif Şahin", "Can Demir", "Zeynep Kaya", "Burak Çelik"]

    async with httpx.AsyncClient(timeout=120, limits=httpx.Limits(max_connections=concurrency)) as client:
        async def one(i: int):
            nonlocal ok
            if time.monotonic() - started > limit:
                return
            text = (f"{names[i % len(names)]} ({i}) için 05{30 + i % 60:02d} {i % 1000:03d} {i % 100:02d} "
                    f"{(i * 7) % 100:02d} numarasına ve k{i}@ornek.com adresine bir hatırlatma yaz.")
            async with sem:
                try:
                    r = await client.post(url + "/v1/chat/completions", headers={"X-Selvo-Conversation": f"c{i}"},
                                          json={"model": "stub", "messages": [{"role": "user", "content": text}]})
                    if r.status_code != 200:
                        errors[f"HTTP {r.status_code}"] += 1
                    elif names[i % len(names)] in r.json()["choices"][0]["message"]["content"]:
                        ok += 1
                    else:
                        errors["answer not restored"] += 1
                except httpx.HTTPError as exc:
                    errors[type(exc).__name__] += 1
        await asyncio.gather(*(one(i) for i in range(n)))
    return ok, errors, n - ok - sum(errors.values()), time.monotonic() - started


def load(stub: Process, n: int, limit: float) -> None:
    proxy = start_proxy(stub.url)
    try:
        # The engine's tables are built by the first request: measure after it.
        asyncio.run(_load(proxy.url, 1, 1, limit))
        before = proxy.rss_kb()
        ok, errors, skipped, took = asyncio.run(_load(proxy.url, n, 32, limit))
        after = proxy.rss_kb()
    finally:
        proxy.stop()
    failed = sum(errors.values())
    print(f"load: {n} conversations, 32 at a time, {took:.1f} s: {ok} restored, {failed} errors "
          f"(error rate {failed / max(1, ok + failed):.4f}{', ' + dict(errors).__repr__() if errors else ''}), "
          f"{skipped} not sent (time bound)")
    print(f"  proxy memory after its first request {before / 1024:.1f} MB -> {after / 1024:.1f} MB "
          f"(+{(after - before) / 1024:.1f} MB, {(after - before) * 1024 / max(1, ok):.0f} bytes a conversation)")


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--quick", action="store_true", help="fewer requests, shorter runs")
    args = ap.parse_args()
    stub = start_stub()
    try:
        proxy = start_proxy(stub.url)
        try:
            leak_check(stub, proxy)
            overhead(stub, proxy, 50 if args.quick else 300)
        finally:
            proxy.stop()
        throughput(stub, 3 if args.quick else 10)
        load(stub, 1000 if args.quick else 10_000, 120 if args.quick else 600)
    finally:
        stub.stop()


if __name__ == "__main__":
    main()

"""Parallel calls: threads, pickling and a Dask cluster.

    .venv/bin/python bench/bench_threads.py            # all sections
    .venv/bin/python bench/bench_threads.py threads    # 2 threads against 1
    .venv/bin/python bench/bench_threads.py profile    # share of time holding the lock, Amdahl
    .venv/bin/python bench/bench_threads.py pickle     # round trips of every class
    .venv/bin/python bench/bench_threads.py dask       # the Dask recipe against a plain loop

threads: each workload is a fixed list of calls, run by one thread and then
split over two; the speedup is the one-thread time over the two-thread time,
the median of several alternating rounds. On a shared machine other tenants
take CPU time, so each round also reads the kernel's run-queue wait of every
thread (/proc/self/task/*/schedstat: time a thread was ready to run but had
no core) and gives a second figure, "on free cores": each thread's elapsed
time less its run-queue wait, i.e. the time it would have taken had no other
process wanted the cores. Waiting for the interpreter lock is sleeping, not
run-queue wait, so lock contention stays in both figures. Two controls frame
the figures: hashlib over 1 MiB buffers (C code without the lock, the
machine's ceiling) and a pure Python loop (holds the lock, 1.0x at best).

profile: one thread runs each workload; the frame counts the time its calls
spend without the interpreter lock (_core._count_time_without_lock(True),
then _core._time_without_lock()), the rest
of the elapsed time is the serial share s (the Python loop, converting
arguments and results), and Amdahl's law gives what n cores can reach:
1 / (s + (1 - s) / n).

Prints figures only; asserts nothing.
"""

from __future__ import annotations

import argparse
import hashlib
import json
import os
import pickle
import statistics
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import selvo  # noqa: E402
from selvo import _core  # noqa: E402

from corpus import treebank_sentences  # noqa: E402

# ---------------------------------------------------------------------------
# Workloads: name -> (build() -> (call, items))


def _sentences():
    return treebank_sentences()


def _texts(n, per=40):
    s = _sentences()
    return [" ".join(s[i * per : (i + 1) * per]) for i in range(n)]


def _prompts():
    rows = []
    for path in [HERE.parent / "tests" / "data" / "pii_prompts.jsonl", *sorted((HERE / "data").glob("pii-prompts-*.jsonl"))]:
        rows += [json.loads(line)["text"] for line in path.read_text(encoding="utf-8").splitlines() if line.strip()]
    return rows


def w_detect():
    engine = _core.TurkishPiiEngine()
    return engine.detect, _texts(60)


def w_mask():
    engine = _core.TurkishPiiEngine()
    return engine.mask, _texts(60)


def w_analyze():
    m = _core.Morphology()
    words = " ".join(_sentences()[:3000]).split()[:20000]
    return m.analyze, words


def w_embed_batch():
    s = _sentences()
    return _core.embed_batch, [s[i : i + 64] for i in range(0, 64 * 60, 64)]


def w_embed_batch_paragraphs():
    s = _sentences()
    paragraphs = [" ".join(s[i : i + 6]) for i in range(0, 6 * 64 * 16, 6)]
    return _core.embed_batch, [paragraphs[i : i + 64] for i in range(0, len(paragraphs), 64)]


def w_deasciify():
    return _core.deasciify, [_core.asciify(t) for t in _texts(16)]


def w_stem():
    return _core.stem, " ".join(_sentences()[:3000]).split()[:20000]


def w_chunk():
    chunker = _core.SentenceChunker(chunk_size=128)
    return chunker.chunk, _texts(200)


def w_normalize_informal():
    return _core.normalize_informal, _texts(200) * 4


def w_spell_suggest():
    checker = _core.SpellChecker()
    return checker.suggest, ["ktap", "gelyor", "evlrde", "kalemm", "okulda", "bilgisyar", "tesekkur", "yarin"] * 4


def c_hashlib():
    data = os.urandom(1 << 20)
    return (lambda b: hashlib.sha256(b).digest()), [data] * 120


def c_python():
    def spin(n):
        x = 0
        for i in range(n):
            x += i
        return x

    return spin, [20000] * 600


WORKLOADS = {
    "detect": w_detect,
    "mask": w_mask,
    "analyze (word by word)": w_analyze,
    "embed_batch": w_embed_batch,
    "embed_batch (paragraphs)": w_embed_batch_paragraphs,
    "deasciify": w_deasciify,
    "stem (word by word)": w_stem,
    "chunk": w_chunk,
    "normalize_informal": w_normalize_informal,
    "SpellChecker.suggest": w_spell_suggest,
}
CONTROLS = {"control: hashlib (no lock)": c_hashlib, "control: pure Python": c_python}

# ---------------------------------------------------------------------------
# Threads


def _schedstat(tid):
    try:
        with open(f"/proc/self/task/{tid}/schedstat") as f:
            return int(f.read().split()[1]) / 1e9  # run-queue wait, seconds
    except OSError:
        return 0.0


def run_split(call, items, nthreads):
    """(wall seconds, seconds on free cores) for `items` split over threads."""
    parts = [items[i::nthreads] for i in range(nthreads)]
    barrier = threading.Barrier(nthreads + 1)
    own = [0.0] * nthreads

    def work(k):
        tid = threading.get_native_id()
        barrier.wait()
        start, wait0 = time.perf_counter(), _schedstat(tid)
        for item in parts[k]:
            call(item)
        own[k] = (time.perf_counter() - start) - (_schedstat(tid) - wait0)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(nthreads)]
    for t in threads:
        t.start()
    barrier.wait()
    start = time.perf_counter()
    for t in threads:
        t.join()
    return time.perf_counter() - start, max(own)


def bench_threads(rounds, names=None):
    print(f"2 threads against 1, median of {rounds} rounds (load average before: {os.getloadavg()[0]:.2f}, "
          f"{os.cpu_count()} cores)")
    print(f"{'workload':<28} {'1 thread':>10} {'speedup':>9} {'(min-max)':>13} {'on free cores':>14}")
    table = {**CONTROLS, **WORKLOADS}
    for name, build in table.items():
        if names and not any(n in name for n in names):
            continue
        call, items = build()
        call(items[0])  # build what is built on first use
        raw, free, t1s = [], [], []
        for _ in range(rounds):
            w1, f1 = run_split(call, items, 1)
            w2, f2 = run_split(call, items, 2)
            raw.append(w1 / w2)
            free.append(f1 / f2)
            t1s.append(w1)
        print(f"{name:<28} {statistics.median(t1s) * 1e3:8.0f}ms {statistics.median(raw):8.2f}x "
              f"({min(raw):4.2f}-{max(raw):4.2f}) {statistics.median(free):13.2f}x")
    print(f"load average after: {os.getloadavg()[0]:.2f}")


# ---------------------------------------------------------------------------
# Profile: share of the time holding the interpreter lock


def bench_profile(rounds):
    print("share of one thread's time spent holding the interpreter lock (Python loop, argument and result "
          "conversion), and what Amdahl's law gives")
    print(f"{'workload':<28} {'serial s':>9} {'2 cores':>8} {'4 cores':>8} {'16 cores':>9}")
    _core._count_time_without_lock(True)
    for name, build in WORKLOADS.items():
        call, items = build()
        call(items[0])
        shares = []
        for _ in range(rounds):
            unlocked = _core._time_without_lock()
            start = time.perf_counter()
            for item in items:
                call(item)
            elapsed = time.perf_counter() - start
            shares.append(1 - (_core._time_without_lock() - unlocked) / elapsed)
        s = statistics.median(shares)
        amdahl = [1 / (s + (1 - s) / n) for n in (2, 4, 16)]
        print(f"{name:<28} {s:9.3f} {amdahl[0]:7.2f}x {amdahl[1]:7.2f}x {amdahl[2]:8.2f}x")
    _core._count_time_without_lock(False)


# ---------------------------------------------------------------------------
# Pickling


def bench_pickle(repeat):
    m = _core.Morphology()
    m.load_dictionary_str("zorbik zorbik Noun Prop Voicing\nfırtlamak fırtla Verb\n")
    checker = _core.SpellChecker()
    checker.add_word("zorbik")
    engine = _core.TurkishPiiEngine(disabled_types=["TEL"], preserve_corporate_emails=False)
    vault = _core.PiiVault()
    for p in _prompts():
        engine.mask_with_vault(p, vault)
    chunk = _core.chunk_sentences(" ".join(_sentences()[:20]), chunk_size=64)[0]
    cases = {
        "TurkishPiiEngine": (engine, lambda e: e.detect(_prompts()[0])),
        "TurkishPiiEngine(use_embeddings)": (_core.TurkishPiiEngine(use_embeddings=True), lambda e: e.detect(_prompts()[0])),
        f"PiiVault ({len(vault)} entries)": (vault, lambda v: v.to_json()),
        "Morphology (2 loaded entries)": (m, lambda x: x.analyze("fırtladım")),
        "Morphology (nothing loaded)": (_core.Morphology(), lambda x: x.analyze("kitaplar")),
        "Disambiguator": (_core.Disambiguator(), lambda d: d.disambiguate(["Ali", "eve", "gitti"])),
        "CompoundDecomposer": (_core.CompoundDecomposer(), lambda d: d.decompose("hanımeli")),
        "SpellChecker (1 added word)": (checker, lambda s: s.is_correct("zorbik")),
        "Embeddings": (_core.Embeddings(), lambda e: e.embed("Kedi bahçede.")),
        "SentenceChunker": (_core.SentenceChunker(chunk_size=64, chunk_overlap=8), lambda c: [x.to_dict() for x in c.chunk(" ".join(_sentences()[:30]))]),
        "Chunk": (chunk, lambda c: c.to_dict()),
    }
    print(f"pickle round trips (protocol {pickle.HIGHEST_PROTOCOL}), median of {repeat}")
    print(f"{'class':<34} {'bytes':>8} {'dumps':>10} {'loads':>10}  equal")
    for name, (obj, observe) in cases.items():
        dumps, loads = [], []
        for _ in range(repeat):
            t = time.perf_counter()
            data = pickle.dumps(obj, pickle.HIGHEST_PROTOCOL)
            dumps.append(time.perf_counter() - t)
            t = time.perf_counter()
            back = pickle.loads(data)
            loads.append(time.perf_counter() - t)
        equal = observe(back) == observe(obj)
        print(f"{name:<34} {len(data):8d} {statistics.median(dumps) * 1e6:8.1f}µs {statistics.median(loads) * 1e6:8.1f}µs  {equal}")


# ---------------------------------------------------------------------------
# Dask


def bench_dask(copies):
    try:
        from dask.distributed import Client, LocalCluster
    except ImportError:
        print('dask: not installed (pip install "dask[distributed]"); skipped')
        return
    from selvo.dask import protect_on_cluster
    from selvo.parallel import protect_batch

    base = _prompts()
    texts = [f"{p} ({i})" for i in range(copies) for p in base]
    print(f"Dask recipe: {len(texts)} prompts ({len(base)} distinct prompts x {copies}), mask with a vault each "
          f"+ 2-bit vectors (load average before: {os.getloadavg()[0]:.2f})")
    print("  'on free cores' counts CPU time instead of elapsed time: the plain loop's CPU seconds, and for Dask "
          "the busiest of the worker processes and this process (client and scheduler), which run side by side")
    engine = _core.TurkishPiiEngine()
    protect_batch(texts[:50], engine)
    t, c = time.perf_counter(), time.process_time()
    protect_batch(texts, engine)
    plain, plain_cpu = time.perf_counter() - t, time.process_time() - c
    print(f"{'plain loop, 1 process':<28} {len(texts) / plain:6.0f} prompts/s elapsed, "
          f"{len(texts) / plain_cpu:6.0f} prompts/s on a free core")

    t = time.perf_counter()
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        started = time.perf_counter() - t
        t = time.perf_counter()
        protect_on_cluster(client, texts[:200], engine=engine)  # first use in each worker
        warm = time.perf_counter() - t
        walls, frees = [], []
        for _ in range(3):
            w0, c0 = client.run(time.process_time), time.process_time()
            t = time.perf_counter()
            protect_on_cluster(client, texts, engine=engine, partitions=8)
            walls.append(time.perf_counter() - t)
            w1, c1 = client.run(time.process_time), time.process_time()
            frees.append(max(max(w1[k] - w0[k] for k in w1), c1 - c0))
    wall, free = statistics.median(walls), statistics.median(frees)
    print(f"{'Dask, 2 worker processes':<28} {len(texts) / wall:6.0f} prompts/s elapsed ({plain / wall:.2f}x the loop), "
          f"{len(texts) / free:6.0f} prompts/s on free cores ({plain_cpu / free:.2f}x the loop)")
    print(f"  cluster start {started:.1f}s, first 200 prompts (workers build their tables) {warm:.2f}s; "
          f"load average after: {os.getloadavg()[0]:.2f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("sections", nargs="*", choices=["threads", "profile", "pickle", "dask"],
                    help="what to measure (default: all)")
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--only", nargs="*", help="threads: only workloads whose name contains one of these")
    ap.add_argument("--copies", type=int, default=30, help="dask: copies of the prompt set")
    args = ap.parse_args()
    for section in args.sections or ["threads", "profile", "pickle", "dask"]:
        if section == "threads":
            bench_threads(args.rounds, args.only)
        elif section == "profile":
            bench_profile(args.rounds)
        elif section == "pickle":
            bench_pickle(25)
        elif section == "dask":
            bench_dask(args.copies)
        print()


if __name__ == "__main__":
    main()

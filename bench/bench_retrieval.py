"""Retrieval with selvo's dense, sparse and hybrid vectors beside BM25, the
hybrid metric inside USearch, and the zero-copy matrix form of embed_batch.

1. Query/passage sets built from the shared data (no labels are fitted):
   * wordnet: the definition of a Turkish WordNet synset is the query, the
     example sentences of the same synset are its relevant passages; the
     passages are the examples of 3,000 synsets chosen by a hash of their id.
   * stsb: STSb-TR dev pairs with a score of 4 or more; sentence 1 is the
     query, sentence 2 its one relevant passage among all sentence 2s.
   Rankings: dense (cosine of the 256 floats), sparse (dot product of the
   morphological sparse vectors), hybrid (the 128-byte distance at alpha
   0.5, exhaustive search in USearch through the exported metric), RRF of dense and sparse (reciprocal_rank_fusion over
   their top 100), and BM25 (rank-bm25 and bm25s, same lowercase word
   tokens) run in their own environment. Recall@10 and MRR@10.
2. USearch with the hybrid metric pointer: index build and search times,
   agreement of exact search with brute force, recall of the approximate
   graph search, and threads searching while alpha changes.
3. embed_matrix (zero-copy float32) against embed_batch (lists of floats)
   for 10,000 sentences, and the time to get a NumPy array from each.

Usage: bench_retrieval.py [--bm25-python PATH]  (default /work/peers/bm25/bin/python)
"""

from __future__ import annotations

import argparse
import hashlib
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import numpy as np

from corpus import DATA
from harness import compare

import selvo

WORD = re.compile(r"\w+")


def wordnet_set(n_synsets: int = 3000):
    text = Path(DATA, "corpora", "turkish-wordnet.xml").read_text(encoding="utf-8")
    synsets = []
    for m in re.finditer(r"<SYNSET><ID>([^<]+)</ID>.*?</SYNSET>", text, re.S):
        body = m.group(0)
        d = re.search(r"<DEF>(.*?)</DEF>", body)
        e = re.search(r"<EXAMPLE>(.*?)</EXAMPLE>", body)
        if not d or not e:
            continue
        examples = [html.unescape(x).strip() for x in e.group(1).split("|") if len(x.split()) >= 3]
        definition = html.unescape(d.group(1)).strip()
        if examples and len(definition.split()) >= 3:
            synsets.append((hashlib.sha256(m.group(1).encode()).hexdigest(), definition, examples))
    synsets.sort()
    synsets = synsets[:n_synsets]
    passages, queries, relevant = [], [], []
    for _, definition, examples in synsets:
        ids = set()
        for ex in examples:
            ids.add(len(passages))
            passages.append(ex)
        queries.append(definition)
        relevant.append(ids)
    return "wordnet definitions -> examples", queries, passages, relevant


def stsb_set():
    rows = [line.split("\t") for line in Path(DATA, "eval", "stsb-tr-dev.tsv").read_text(encoding="utf-8").splitlines()[1:]]
    passages = []
    index = {}
    for r in rows:
        if r[6] not in index:
            index[r[6]] = len(passages)
            passages.append(r[6])
    queries, relevant = [], []
    for r in rows:
        if float(r[4]) >= 4.0:
            queries.append(r[5])
            relevant.append({index[r[6]]})
    return "STSb-TR pairs >= 4 -> sentence 2", queries, passages, relevant


def metrics(tops, relevant, k=10):
    recall, mrr = 0.0, 0.0
    for top, rel in zip(tops, relevant):
        top = list(top)[:k]
        recall += len(rel & set(top)) / len(rel)
        for rank, doc in enumerate(top):
            if doc in rel:
                mrr += 1.0 / (rank + 1)
                break
    return recall / len(tops), mrr / len(tops)


def sparse_matrix(vectors):
    from scipy import sparse

    rows, cols, vals = [], [], []
    for i, v in enumerate(vectors):
        rows.extend([i] * len(v["indices"]))
        cols.extend(v["indices"])
        vals.extend(v["values"])
    return sparse.csr_matrix((np.array(vals, np.float32), (rows, cols)), shape=(len(vectors), 1 << 24))


def top_k(scores, k):
    k = min(k, scores.shape[1])
    part = np.argpartition(-scores, k - 1, axis=1)[:, :k]
    order = np.take_along_axis(scores, part, 1).argsort(axis=1, kind="stable")[:, ::-1]
    return np.take_along_axis(part, order, 1)


def rankings(queries, passages, bm25_python):
    out = {}
    t = time.perf_counter()
    P = selvo.embed_matrix(passages)
    Q = selvo.embed_matrix(queries)
    dense_s = time.perf_counter() - t
    dense_top = top_k(Q @ P.T, 100)
    out["dense (selvo embed)"] = (dense_top, dense_s)

    t = time.perf_counter()
    sp = [selvo.sparse_embed(p) for p in passages]
    sq = [selvo.sparse_embed(q) for q in queries]
    sparse_s = time.perf_counter() - t
    SP, SQ = sparse_matrix(sp), sparse_matrix(sq)
    scores = (SQ @ SP.T).toarray()
    sparse_top = top_k(scores, 100)
    out["sparse (selvo sparse_embed)"] = (sparse_top, sparse_s)

    t = time.perf_counter()
    HP = selvo.embed_batch_hybrid(passages)
    HQ = selvo.embed_batch_hybrid(queries)
    hybrid_s = time.perf_counter() - t
    from usearch.index import CompiledMetric, Index, MetricKind, MetricSignature

    metric = CompiledMetric(pointer=selvo.get_usearch_metric_pointer_hybrid(0.5), kind=MetricKind.Hamming,
                            signature=MetricSignature.ArrayArraySize)
    index = Index(ndim=1024, metric=metric, dtype="b1")
    index.add(np.arange(len(HP)), np.frombuffer(b"".join(HP), np.uint8).reshape(len(HP), 128))
    found = index.search(np.frombuffer(b"".join(HQ), np.uint8).reshape(len(HQ), 128), 100, exact=True)
    out["hybrid 128-byte, alpha 0.5"] = (found.keys, hybrid_s)

    fused = []
    for dt, st in zip(dense_top, sparse_top):
        r = selvo.reciprocal_rank_fusion([(int(i), 0.0) for i in dt], [(int(i), 0.0) for i in st])
        fused.append([i for i, _ in r[:100]])
    out["RRF dense + sparse"] = (fused, dense_s + sparse_s)

    if bm25_python and Path(bm25_python).exists():
        tok = lambda s: WORD.findall(selvo.to_turkish_lower(s))  # noqa: E731
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
            json.dump({"passages": [tok(p) for p in passages], "queries": [tok(q) for q in queries], "k": 10}, f)
        try:
            res = json.loads(subprocess.check_output([bm25_python, str(Path(__file__).with_name("bm25_runner.py")), f.name]))
        finally:
            os.unlink(f.name)
        for name, r in res.items():
            out[f"BM25 ({name})"] = (r["top"], r["index_s"] + r["query_s"])
    else:
        print(f"  (BM25 skipped: no Python at {bm25_python})")
    return out


def retrieval(bm25_python):
    for name, queries, passages, relevant in (wordnet_set(), stsb_set()):
        print(f"\n{name}: {len(queries)} queries, {len(passages)} passages")
        print(f"  {'ranking':<32} {'recall@10':>10} {'MRR@10':>8} {'encode+index s':>15}")
        for label, (tops, secs) in rankings(queries, passages, bm25_python).items():
            r, m = metrics(tops, relevant)
            print(f"  {label:<32} {r:10.3f} {m:8.3f} {secs:15.2f}")


def usearch_hybrid():
    from usearch.index import CompiledMetric, Index, MetricKind, MetricSignature

    texts = distinct_sentences(20000)
    print(f"\nUSearch with the hybrid metric (128-byte vectors, {len(texts):,} distinct treebank sentences)")
    t = time.perf_counter()
    vectors = selvo.embed_batch_hybrid(texts)
    print(f"  embed_batch_hybrid: {len(texts) / (time.perf_counter() - t):,.0f} sentences/s")
    data = np.frombuffer(b"".join(vectors), np.uint8).reshape(len(vectors), 128)
    metric = CompiledMetric(pointer=selvo.get_usearch_metric_pointer_hybrid(0.5), kind=MetricKind.Hamming,
                            signature=MetricSignature.ArrayArraySize)
    index = Index(ndim=1024, metric=metric, dtype="b1")
    t = time.perf_counter()
    index.add(np.arange(len(texts)), data, threads=1)
    print(f"  index.add: {time.perf_counter() - t:.2f} s (1 thread)")
    model = selvo.Embeddings()
    queries = data[::200][:100]
    t = time.perf_counter()
    approx = index.search(queries, 10, threads=1)
    t_approx = time.perf_counter() - t
    t = time.perf_counter()
    exact = index.search(queries, 10, threads=1, exact=True)
    t_exact = time.perf_counter() - t
    agree, recall = 0, 0.0
    for row, q in enumerate(queries):
        qb = q.tobytes()
        brute = sorted(model.distance_hybrid(v, qb, 0.5) for v in vectors)[:10]
        agree += bool(np.allclose(exact.distances[row], brute, atol=1e-6))
        recall += sum(d <= brute[-1] + 1e-6 for d in approx.distances[row]) / 10
    n = len(queries)
    print(f"  search, {n} queries: graph {t_approx * 1e3:.1f} ms, exhaustive {t_exact * 1e3:.1f} ms")
    print(f"  exhaustive search equals brute force on {agree}/{n} queries; graph recall@10 {recall / n:.3f}")

    stop = threading.Event()
    flips = [0]

    def flip():
        while not stop.is_set():
            selvo.set_hybrid_metric_alpha(0.25 if flips[0] % 2 else 0.75)
            flips[0] += 1

    th = threading.Thread(target=flip)
    th.start()
    bad = 0
    t = time.perf_counter()
    for _ in range(5):
        res = index.search(queries, 10, threads=2, exact=True)
        for row, q in enumerate(queries):
            qb = q.tobytes()
            for key, d in zip(res.keys[row], res.distances[row]):
                lo = model.distance_hybrid(vectors[key], qb, 0.25)
                hi = model.distance_hybrid(vectors[key], qb, 0.75)
                bad += not (min(lo, hi) - 1e-6 <= d <= max(lo, hi) + 1e-6)
    stop.set()
    th.join()
    print(f"  2 search threads while Python set alpha {flips[0]:,} times in {time.perf_counter() - t:.1f} s: "
          f"{bad} distances outside the two alphas' values")
    selvo.set_hybrid_metric_alpha(0.5)


def distinct_sentences(n):
    """Up to n distinct sentences of the UD treebanks (train and dev, IMST and imst2 excepted)."""
    seen = {}
    for path in sorted(Path(DATA, "ud-turkish").glob("tr_*-ud-*.conllu")):
        if path.name.startswith(("tr_imst-", "tr_imst2-")):
            continue
        for line in path.read_text(encoding="utf-8").splitlines():
            if line.startswith("# text = "):
                seen.setdefault(line[len("# text = "):].strip(), None)
    return list(seen)[:n]


def matrix_speed():
    texts = distinct_sentences(10000)
    print(f"\nembed_matrix (zero-copy float32) vs embed_batch (lists of Python floats), {len(texts):,} sentences")
    assert selvo.embed_matrix(texts[:50]).tolist() == selvo.embed_batch(texts[:50])
    compare("to a Python object", lambda: selvo.embed_matrix(texts), lambda: selvo.embed_batch(texts), rounds=3)
    compare("to a NumPy array", lambda: selvo.embed_matrix(texts),
            lambda: np.array(selvo.embed_batch(texts), np.float32), rounds=3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bm25-python", default="/work/peers/bm25/bin/python")
    ap.add_argument("--skip", nargs="*", default=[], choices=["retrieval", "usearch", "matrix"])
    args = ap.parse_args()
    if "matrix" not in args.skip:
        matrix_speed()
    if "usearch" not in args.skip:
        usearch_hybrid()
    if "retrieval" not in args.skip:
        retrieval(args.bm25_python)


if __name__ == "__main__":
    main()

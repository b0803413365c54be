"""Chunk boundaries on texts whose topic changes are known: selvo's sentence,
semantic and SDPM chunkers beside chonkie's semantic chunker and semchunk.

The benchmark texts are built from the shared data: each text joins runs of
3 to 8 consecutive sentences taken from different sources (the UD Turkish
treebanks BOUN, Penn, IMST, imst2 and Tourism, and the sentences of
ner-news.txt), with one space between sentences and between runs, so that
nothing but the text itself shows where the source changes. A gold boundary
is the start of every run after the first. A predicted boundary is the start
of every chunk after the first; it matches a gold boundary at most 3
characters away (each gold boundary matches once). Precision, recall and F1
are pooled over all texts; the same texts, chunk size (tokens of selvo's
embedding tokenizer) and, where a peer accepts them, the same embeddings
(chonkie embeds with selvo's vectors) for every chunker.

The peers run in their own environment (``--peer-python``, default
/work/peers/chonkie/bin/python, with chonkie, semchunk and this selvo
installed).

Usage: bench_chunking.py [--texts 200] [--chunk-size 256] [--peer-python PATH]
"""

from __future__ import annotations

import argparse
import json
import os
import random
import re
import subprocess
import tempfile
import time
from pathlib import Path

from corpus import DATA

import selvo

_ENAMEX = re.compile(r"<b_enamex TYPE=\"[A-Z]+\">|<e_enamex>")
_SPACE_BEFORE = re.compile(r" +([,.;:!?)\]}%'’])")
_SPACE_AFTER = re.compile(r"([(\[{]) +")


def treebank_runs(name: str) -> list[list[str]]:
    """Sentences of a treebank in file order, cut into documents where the
    file marks them (imst2), else one run per file."""
    docs: list[list[str]] = []
    for split in ("train", "dev"):
        path = Path(DATA, "ud-turkish", f"tr_{name}-ud-{split}.conllu")
        current: list[str] = []
        for line in path.read_text(encoding="utf-8").splitlines():
            if line.startswith("# newdoc") and current:
                docs.append(current)
                current = []
            elif line.startswith("# text = "):
                current.append(line[len("# text = "):].strip())
        if current:
            docs.append(current)
    return docs


def news_runs() -> list[list[str]]:
    lines = []
    for line in Path(DATA, "corpora", "ner-news.txt").read_text(encoding="utf-8").splitlines():
        line = _ENAMEX.sub(" ", line).replace("  ", " ")
        line = _SPACE_AFTER.sub(r"\1", _SPACE_BEFORE.sub(r"\1", line))
        line = " ".join(line.split())
        if line:
            lines.append(line)
    return [lines]


def build_texts(n: int, seed: int = 13):
    sources = {name: treebank_runs(name) for name in ("boun", "penn", "imst", "imst2", "tourism")}
    sources["ner-news"] = news_runs()
    rng = random.Random(seed)
    names = sorted(sources)
    texts, golds = [], []
    for _ in range(n):
        parts, gold, last = [], [], None
        for _ in range(rng.randint(4, 8)):
            name = rng.choice([x for x in names if x != last])
            last = name
            doc = rng.choice([d for d in sources[name] if len(d) >= 8])
            k = rng.randint(3, 8)
            at = rng.randrange(0, len(doc) - k + 1)
            run = " ".join(doc[at:at + k])
            if parts:
                gold.append(sum(len(p) + 1 for p in parts))
            parts.append(run)
        texts.append(" ".join(parts))
        golds.append(gold)
    return texts, golds


def score(pred_starts, golds, tolerance=3):
    tp = n_pred = n_gold = 0
    for starts, gold in zip(pred_starts, golds):
        pred = sorted(s for s in starts if s > 0)
        n_pred += len(pred)
        n_gold += len(gold)
        used = set()
        for p in pred:
            best = None
            for j, g in enumerate(gold):
                if j not in used and abs(p - g) <= tolerance and (best is None or abs(p - g) < abs(p - gold[best])):
                    best = j
            if best is not None:
                used.add(best)
                tp += 1
    precision = tp / n_pred if n_pred else 0.0
    recall = tp / n_gold if n_gold else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    return precision, recall, f1, n_pred


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--texts", type=int, default=200)
    ap.add_argument("--chunk-size", type=int, default=256)
    ap.add_argument("--peer-python", default="/work/peers/chonkie/bin/python")
    ap.add_argument("--chonkie-thresholds", type=float, nargs="+", default=[0.4, 0.5, 0.6, 0.7, 0.8],
                    help="similarity thresholds to run chonkie with (its default is 0.8)")
    args = ap.parse_args()

    texts, golds = build_texts(args.texts)
    n_gold = sum(len(g) for g in golds)
    print(f"{len(texts)} texts, {sum(len(t) for t in texts) / 1e6:.2f} M characters, {n_gold} gold boundaries; "
          f"chunk size {args.chunk_size} tokens\n")

    size = args.chunk_size
    runs = {
        "selvo SentenceChunker": lambda: selvo.SentenceChunker(size),
        "selvo SemanticChunker (defaults)": lambda: selvo.SemanticChunker(size),
        "selvo SemanticChunker (min_chunk_size 0)": lambda: selvo.SemanticChunker(size, min_chunk_size=0),
        "selvo SemanticChunker (auto, min 0)": lambda: selvo.SemanticChunker(size, threshold_mode="auto",
                                                                              min_chunk_size=0),
        "selvo SDPMChunker (defaults)": lambda: selvo.SDPMChunker(size),
        "selvo SDPMChunker (min 0, merge 0.5)": lambda: selvo.SDPMChunker(size, min_chunk_size=0,
                                                                           merge_threshold=0.5),
    }
    results = {}
    for label, make in runs.items():
        chunker = make()
        t = time.perf_counter()
        starts = [[c.start_index for c in chunker.chunk(text)] for text in texts]
        results[label] = (starts, time.perf_counter() - t)

    if Path(args.peer_python).exists():
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
            json.dump({"texts": texts, "chunk_size": size, "thresholds": args.chonkie_thresholds}, f)
        try:
            peer = json.loads(subprocess.check_output(
                [args.peer_python, str(Path(__file__).with_name("chunk_peer_runner.py")), f.name]))
        finally:
            os.unlink(f.name)
        for label, r in peer.items():
            results[label] = (r["starts"], r["seconds"])
    else:
        print(f"(peers skipped: no Python at {args.peer_python})")

    reference = results["selvo SemanticChunker (defaults)"][1]
    print(f"{'chunker':<44} {'P':>6} {'R':>6} {'F1':>6} {'chunks':>7} {'seconds':>8} {'time vs selvo semantic':>23}")
    for label, (starts, secs) in results.items():
        p, r, f1, n_pred = score(starts, golds)
        print(f"{label:<44} {p:6.3f} {r:6.3f} {f1:6.3f} {n_pred + len(texts):7d} {secs:8.2f} {secs / reference:22.2f}x")


if __name__ == "__main__":
    main()

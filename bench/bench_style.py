#!/usr/bin/env python3
"""Measures the style auditor (audit_ai_style_json) and the humanizer prompt.

    .venv/bin/python bench/bench_style.py [--fold travel] [--sample 20]

It prints:

* the auditor's score distribution on machine-written and on human
  documents of one topic fold of the detector's split (tools/
  ai_detector_data.py: the answers of one topic file and the human text of
  the matching stretch of every source), and on the texts the detector never
  saw at all (IMST treebank documents, human; the answers in
  bench/data/ai_detector_own.jsonl, machine-written, new topics): mean,
  quartiles, and the overlap of the two sides (the share of pairs in which
  the human document scores at least as high as the machine-written one,
  ties counted half, which is 1 - ROC AUC; and the histogram overlap);
* the finding categories on each side (findings per document);
* a deterministic sample of findings tied to a passage, each with its
  sentence, for a reader to judge whether a Turkish editor would agree;
* speed: documents per second for 300-word texts, for the audit and for the
  humanizer prompt (one thread, the Python binding).

The auditor is a fixed set of rules: nothing of it is trained. The fold only
keeps the embedded detector result honest and makes the figures comparable
with the detector's benchmark. There is no Turkish style auditor on PyPI to
run beside it.
"""

from __future__ import annotations

import argparse
import json
import os
import random
import statistics
import sys
import time
from collections import Counter

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import ai_detector_data as data  # noqa: E402

from selvo import _core  # noqa: E402

OWN = os.path.join(ROOT, "bench", "data", "ai_detector_own.jsonl")


def audit(docs):
    return [json.loads(_core.audit_ai_style_json(d.text)) for d in docs]


def quartiles(xs):
    q = statistics.quantiles(xs, n=4, method="inclusive") if len(xs) > 1 else [xs[0]] * 3
    return q


def overlap(ai, human):
    """1 - AUC: the share of (machine, human) pairs the score orders wrongly."""
    wrong = 0.0
    for a in ai:
        for h in human:
            wrong += 1.0 if h > a else 0.5 if h == a else 0.0
    return wrong / (len(ai) * len(human))


def histogram_overlap(ai, human, width=10):
    bins = range(0, 101, width)
    ca = Counter(min(int(x // width), 100 // width) for x in ai)
    ch = Counter(min(int(x // width), 100 // width) for x in human)
    return sum(min(ca[b // width] / len(ai), ch[b // width] / len(human)) for b in bins)


def describe(name, scores):
    q = quartiles(scores)
    zero = sum(1 for s in scores if s == 0) / len(scores)
    return (f"  {name:34s} n={len(scores):4d}  mean {statistics.fmean(scores):5.1f}  "
            f"quartiles {q[0]:5.1f} {q[1]:5.1f} {q[2]:5.1f}  score 0: {100 * zero:4.1f} %  "
            f">= 25: {100 * sum(1 for s in scores if s >= 25) / len(scores):4.1f} %")


def compare(title, ai_docs, human_docs):
    ai_r, hu_r = audit(ai_docs), audit(human_docs)
    ai_s = [r["ai_score"] for r in ai_r]
    hu_s = [r["ai_score"] for r in hu_r]
    print(f"\n== {title}")
    print(describe("machine-written", ai_s))
    print(describe("human", hu_s))
    print(f"  overlap: 1 - AUC = {overlap(ai_s, hu_s):.3f} (AUC {1 - overlap(ai_s, hu_s):.3f}); "
          f"histogram overlap (bins of 10) {histogram_overlap(ai_s, hu_s):.2f}")
    for side, rs in (("machine-written", ai_r), ("human", hu_r)):
        c = Counter(f["category"] for r in rs for f in r["findings"])
        print(f"  findings per document, {side}: "
              + ", ".join(f"{k} {v / len(rs):.2f}" for k, v in c.most_common()))
    return ai_docs, ai_r, human_docs, hu_r


def context(text, start, end):
    data_ = text.encode("utf-8")
    lo = max(data_.rfind(b".", 0, start), data_.rfind(b"\n", 0, start)) + 1
    hi_candidates = [i for i in (data_.find(b".", end), data_.find(b"\n", end)) if i != -1]
    hi = min(hi_candidates) + 1 if hi_candidates else len(data_)
    return (data_[lo:start].decode() + "[" + data_[start:end].decode() + "]" + data_[end:hi].decode()).strip()


def sample_findings(groups, n, seed):
    pool = []
    for docs, reports in groups:
        for d, r in zip(docs, reports):
            for f in r["findings"]:
                if f["end"] > f["start"]:
                    pool.append((d, f))
    rng = random.Random(seed)
    picked = rng.sample(pool, min(n, len(pool)))
    print(f"\n== {len(picked)} findings drawn at random (seed {seed}) from {len(pool)} tied to a passage")
    for k, (d, f) in enumerate(picked, 1):
        side = "AI" if d.label == 1 else "human"
        print(f"{k:2d}. [{side} {d.id}] {f['category']} ({f['severity']})")
        print(f"    {context(d.text, f['start'], f['end'])}")


def speed(answers, rounds):
    texts = []
    for d in answers:
        w = d.text.split()
        if len(w) >= 300:
            texts.append(" ".join(w[:300]))
    texts = (texts * 4)[:200]
    print(f"\n== Speed, 300-word texts ({len(texts)} texts, one thread, best of {rounds})")
    for name, fn in (("audit_ai_style_json", _core.audit_ai_style_json),
                     ("generate_humanizer_prompt", _core.generate_humanizer_prompt),
                     ("_detect_ai_json (the detector alone)", _core._detect_ai_json)):
        fn(texts[0])
        best = 0.0
        for _ in range(rounds):
            t = time.perf_counter()
            for x in texts:
                fn(x)
            best = max(best, len(texts) / (time.perf_counter() - t))
        print(f"  {name:38s} {best:7.1f} documents/s")


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--fold", default="travel", choices=data.TOPICS, help="the topic fold to measure on")
    ap.add_argument("--workdir", default="/tmp/selvo-ai-detector")
    ap.add_argument("--sample", type=int, default=20, help="findings to print for reading")
    ap.add_argument("--seed", type=int, default=20)
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()
    os.makedirs(args.workdir, exist_ok=True)
    docs = data.load_all(args.workdir)
    k = data.TOPICS.index(args.fold)
    fold_ai = [d for d in docs if d.label == 1 and d.fold == k]
    fold_hu = [d for d in docs if d.label == 0 and d.fold == k]
    groups = []
    a, ar, h, hr = compare(f"Topic fold '{args.fold}' of the detector's split", fold_ai, fold_hu)
    groups += [(a, ar), (h, hr)]

    ai_lengths = sorted(len(d.text.split()) for d in docs if d.label == 1)
    imst = data.imst_docs(ai_lengths)
    own = []
    if os.path.exists(OWN):
        with open(OWN, encoding="utf-8") as f:
            for line in f:
                r = json.loads(line)
                own.append(data.Doc(r["id"], r["text"], 1, -1, "own", r["genre"]))
    if own:
        a, ar, h, hr = compare("Never used in training: own answers (AI, new topics) and IMST (human)", own, imst)
        groups += [(a, ar), (h, hr)]

    compare("All eight folds (the auditor has nothing trained)", [d for d in docs if d.label == 1],
            [d for d in docs if d.label == 0])

    sample_findings(groups, args.sample, args.seed)
    speed([d for d in docs if d.label == 1], args.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())

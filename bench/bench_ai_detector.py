#!/usr/bin/env python3
"""Measures the detector of machine-written Turkish.

    /work/peers/aitrain/bin/python bench/bench_ai_detector.py [--selvo-python .venv/bin/python]

Run it with the Python that trains the model (lightgbm, numpy). It prints:

* topic-held-out cross-validation (the folds of tools/ai_detector_data.py:
  a topic file of the answers that was not seen, stretches of every human
  source that were not seen; phrase patterns and token model mined on the
  training folds only): ROC AUC pooled and per fold; Platt calibration and
  thresholds fitted on the other folds' scores and applied to the held-out
  fold, so accuracy, the share of "uncertain" verdicts and the expected
  calibration error (10 bins) are measured on scores the calibration never
  saw; errors per genre and source, and for Markdown against plain texts;
* the share of texts the scope rules send out of scope (poem) or warn about
  (academic), on the training documents;
* the shipped model on texts it never saw: human documents of the IMST
  treebank (a source never used for training) and the answers in
  bench/data/ai_detector_own.jsonl (new topics, written for this benchmark);
* the most important inputs of the shipped model (mean absolute
  contribution over the training documents);
* speed: texts per second for 300-word texts (the native pipeline through
  tools/cpp/ai_detector_tool's process, and selvo's Python binding when a
  Python with selvo installed is given).

There is no detector of machine-written Turkish on PyPI to run beside it.
"""

from __future__ import annotations

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import ai_detector_data as data  # noqa: E402
import train_ai_detector as train  # noqa: E402

MODEL = os.path.join(ROOT, "core", "data", "ai_detector", "model.json")
TOKENS = os.path.join(ROOT, "core", "data", "ai_detector", "tokens.bin.zz")
OWN = os.path.join(ROOT, "bench", "data", "ai_detector_own.jsonl")


def ece(probs, labels, bins=10) -> float:
    total = len(probs)
    err = 0.0
    for b in range(bins):
        lo, hi = b / bins, (b + 1) / bins
        idx = [i for i, p in enumerate(probs) if (lo <= p < hi) or (b == bins - 1 and p == 1.0)]
        if not idx:
            continue
        conf = sum(probs[i] for i in idx) / len(idx)
        acc = sum(labels[i] for i in idx) / len(idx)
        err += len(idx) / total * abs(conf - acc)
    return err


def verdict(p, threshold, low):
    return "ai" if p >= threshold else ("human" if p < low else "uncertain")


def cross_fitted(docs, oof):
    """Per held-out fold: Platt and thresholds fitted on the other folds."""
    probs, thr, lows = [0.0] * len(docs), {}, {}
    for k in range(data.FOLDS):
        rest = [i for i, d in enumerate(docs) if d.fold != k]
        a, b = train.fit_platt([oof[i] for i in rest], [docs[i].label for i in rest])
        rest_p = [train.sigmoid(a * oof[i] + b) for i in rest]
        thr[k], lows[k] = train.choose_thresholds(rest_p, [docs[i].label for i in rest])
        for i, d in enumerate(docs):
            if d.fold == k:
                probs[i] = train.sigmoid(a * oof[i] + b)
    return probs, thr, lows


def report_cv(docs, oof, workdir):
    labels = [d.label for d in docs]
    print("== Topic-held-out cross-validation (8 folds)")
    print(f"documents: {sum(labels)} machine-written, {len(labels) - sum(labels)} human")
    print(f"ROC AUC, pooled out-of-fold: {train.auc(list(oof), labels):.4f}")
    rows = []
    for k in range(data.FOLDS):
        idx = [i for i, d in enumerate(docs) if d.fold == k]
        rows.append(f"{data.TOPICS[k]} {train.auc([oof[i] for i in idx], [labels[i] for i in idx]):.3f}")
    print("ROC AUC per held-out fold: " + ", ".join(rows))
    probs, thr, lows = cross_fitted(docs, oof)
    verdicts = [verdict(p, thr[d.fold], lows[d.fold]) for p, d in zip(probs, docs)]
    decided = [i for i, v in enumerate(verdicts) if v != "uncertain"]
    correct = sum(1 for i in decided if (verdicts[i] == "ai") == (labels[i] == 1))
    print(f"thresholds per fold (ai / human below): " +
          ", ".join(f"{thr[k]:.3f}/{lows[k]:.3f}" for k in range(data.FOLDS)))
    print(f"accuracy of decided verdicts: {correct / len(decided):.4f} ({correct}/{len(decided)})")
    print(f"uncertain: {1 - len(decided) / len(docs):.4f} of all documents "
          f"(machine {sum(1 for i, v in enumerate(verdicts) if v == 'uncertain' and labels[i]) / sum(labels):.3f}, "
          f"human {sum(1 for i, v in enumerate(verdicts) if v == 'uncertain' and not labels[i]) / (len(labels) - sum(labels)):.3f})")
    ai_recall = sum(1 for i, v in enumerate(verdicts) if v == "ai" and labels[i]) / sum(labels)
    fpr = sum(1 for i, v in enumerate(verdicts) if v == "ai" and not labels[i]) / (len(labels) - sum(labels))
    print(f"machine-written called \"ai\": {ai_recall:.4f}; human called \"ai\": {fpr:.4f}; "
          f"machine-written called \"human\": {sum(1 for i, v in enumerate(verdicts) if v == 'human' and labels[i]) / sum(labels):.4f}")
    print(f"expected calibration error (10 bins): {ece(probs, labels):.4f}")
    brier = sum((p - t) ** 2 for p, t in zip(probs, labels)) / len(labels)
    print(f"Brier score: {brier:.4f}")

    print("\nper genre / source: documents, called ai, uncertain, called human, mean probability")
    groups = defaultdict(list)
    for i, d in enumerate(docs):
        key = ("machine " + d.genre) if d.label else ("human " + d.source)
        groups[key].append(i)
    for key in sorted(groups):
        idx = groups[key]
        n = len(idx)
        c = lambda v: sum(1 for i in idx if verdicts[i] == v)  # noqa: E731
        print(f"  {key:38s} {n:4d}  ai {c('ai'):3d}  unc {c('uncertain'):3d}  hum {c('human'):3d}  "
              f"p {statistics.mean(probs[i] for i in idx):.3f}")
    print("\nMarkdown against plain (errors: machine not called ai / human called ai)")
    for label in (1, 0):
        for md in (True, False):
            idx = [i for i, d in enumerate(docs) if d.label == label and d.markdown == md]
            if not idx:
                continue
            if label:
                err = sum(1 for i in idx if verdicts[i] != "ai")
            else:
                err = sum(1 for i in idx if verdicts[i] == "ai")
            print(f"  {'machine' if label else 'human':7s} {'markdown' if md else 'plain':8s} {len(idx):4d} documents, "
                  f"{err} errors ({err / len(idx):.3f}), uncertain {sum(1 for i in idx if verdicts[i] == 'uncertain')}")


def run_detect(docs):
    return train.run_tool("detect", docs, MODEL, TOKENS)


def report_shipped(docs):
    print("\n== The shipped model")
    rows = run_detect(docs)
    dets = [rows[d.id]["detection"] for d in docs]
    for label, name in ((1, "machine-written"), (0, "human")):
        idx = [i for i, d in enumerate(docs) if d.label == label]
        poem = sum(1 for i in idx if dets[i]["scope"] and dets[i]["scope"]["kind"] == "poem")
        acad = sum(1 for i in idx if dets[i]["scope"] and dets[i]["scope"]["kind"] == "academic")
        short = sum(1 for i in idx if dets[i]["verdict"] == "too_short")
        print(f"scope on the {name} training documents: out of scope (poem) {poem / len(idx):.4f}, "
              f"academic warning {acad / len(idx):.4f}, too short {short / len(idx):.4f}")
    keys = [k for k, _, _ in train.INPUTS]
    mean_abs = [0.0] * len(keys)
    for d in docs:
        for j, c in enumerate(rows[d.id]["contributions"]):
            mean_abs[j] += abs(c) / len(docs)
    order = sorted(range(len(keys)), key=lambda j: -mean_abs[j])
    means = json.load(open(MODEL, encoding="utf-8"))["features"]
    print("\nmost important inputs (mean absolute contribution to the raw score; machine / human mean):")
    for j in order[:15]:
        print(f"  {keys[j]:22s} {mean_abs[j]:.3f}   {means[j]['ai_mean']:.3f} / {means[j]['human_mean']:.3f}")


def report_unseen():
    print("\n== Texts the model never saw")
    ai_lengths = sorted(len(d.text.split()) for d in data.load_ai_docs())
    imst = data.imst_docs(ai_lengths)
    rows = run_detect(imst)
    v = [rows[d.id]["detection"]["verdict"] for d in imst]
    print(f"IMST treebank (human, unseen source), {len(imst)} documents: "
          f"ai {v.count('ai')}, uncertain {v.count('uncertain')}, human {v.count('human')}, "
          f"other {len(v) - v.count('ai') - v.count('uncertain') - v.count('human')}")
    if os.path.exists(OWN):
        own = []
        with open(OWN, encoding="utf-8") as f:
            for line in f:
                r = json.loads(line)
                own.append(data.Doc(r["id"], r["text"], 1, -1, "own", r["genre"]))
        rows = run_detect(own)
        print(f"answers written for this benchmark (machine-written, new topics), {len(own)}:")
        for d in own:
            det = rows[d.id]["detection"]
            p = det["ai_probability"]
            print(f"  {d.id:18s} {d.genre:14s} {det['verdict']:10s} p={p if p is None else round(p, 3)}")


def report_speed(selvo_python):
    print("\n== Speed, 300-word texts")
    answers = [d for d in data.load_ai_docs()]
    texts = []
    for d in answers:
        w = d.text.split(" ")
        if len(w) >= 300:
            texts.append(" ".join(w[:300]))
    texts = (texts * 4)[:200]
    docs = [data.Doc(f"s{i}", t, 1, 0, "", "") for i, t in enumerate(texts)]
    start = time.perf_counter()
    run_detect(docs)
    spent = time.perf_counter() - start
    print(f"native pipeline (tools/cpp/ai_detector_tool: starting, loading the model, {len(texts)} texts with "
          f"their inputs and contributions as JSON): {len(texts) / spent:.1f} texts/s")
    if selvo_python:
        # CPU time as well as wall time: the machine may be shared.
        code = ("import json,sys,time\nimport selvo._core as c\ntexts=json.load(sys.stdin)\nc._detect_ai_json(texts[0])\n"
                "t=time.perf_counter();u=time.process_time()\nfor x in texts: c._detect_ai_json(x)\n"
                "print(time.perf_counter()-t, time.process_time()-u)")
        res = subprocess.run([selvo_python, "-c", code], input=json.dumps(texts), capture_output=True, text=True)
        if res.returncode == 0:
            wall, cpu = map(float, res.stdout.split())
            print(f"selvo Python binding (_detect_ai_json): {len(texts) / wall:.1f} texts/s, "
                  f"{1000 * cpu / len(texts):.2f} ms CPU time a text ({len(texts) / cpu:.0f} texts/s on a free core)")
        else:
            print("selvo Python binding: not available (" + res.stderr.strip().splitlines()[-1] + ")")


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--selvo-python", default=os.path.join(ROOT, ".venv", "bin", "python"))
    ap.add_argument("--workdir", default="/tmp/selvo-ai-detector")
    ap.add_argument("--skip-cv", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.workdir, exist_ok=True)
    docs = data.load_all(args.workdir)
    if not args.skip_cv:
        prep, cands, content = train.prepare(docs, args.workdir)
        oof = train.cross_validate(docs, prep, cands, content, log=lambda *_: None)
        report_cv(docs, list(oof), args.workdir)
    report_shipped(docs)
    report_unseen()
    report_speed(args.selvo_python if os.path.exists(args.selvo_python) else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Runs a peer PII detector inside its own interpreter for bench_pii.py and
bench_pii_protection.py.

Usage: python pii_peer_runner.py {kvkk|kvkk-pii|hushmark} JOB.json
JOB.json holds {"prompts": [...], "big": "..."} ("big" may be left out;
"passes" sets the timed passes over the prompts, 5 by default);
prints JSON with the spans (character offsets into each prompt, as
[start, end, kind]) found in each prompt, the best time over all prompts,
the best time over the big text, and the peer's package version.
Only the peers' public entry points are called, and only their offline parts:
the hub libraries are told to stay offline before anything is imported.
"""

from __future__ import annotations

import json
import os
import sys
import time
from importlib import metadata

# Nothing here may fetch model weights at run time.
for _var in ("HF_HUB_OFFLINE", "TRANSFORMERS_OFFLINE", "HF_DATASETS_OFFLINE"):
    os.environ.setdefault(_var, "1")


def kvkk_detector():
    import kvkk

    def detect(text):
        return [(m.start, m.end, m.kind) for m in kvkk.detect(text)]

    return detect


def kvkk_pii_detector():
    from kvkk_pii import PiiDetector

    # Only the regex-and-checksum layer: the name/place ("ner") and special
    # category ("gliner") layers load models from a hub, and the package's
    # own Turkish preset asks for both.
    detector = PiiDetector(layers=["regex"], download_policy="never")

    def detect(text):
        spans = []
        for e in detector.analyze(text).entities:
            # The entities carry offsets into the text as given; should a
            # later version report them against a normalised copy, place the
            # span by its text instead of trusting the numbers.
            start, end = e.start, e.end
            if text[start:end] != e.text:
                start = _nearest(text, e.text, start)
                if start < 0:
                    continue
                end = start + len(e.text)
            spans.append((start, end, e.entity_type))
        return spans

    return detect


def _nearest(text, piece, hint):
    """Start of the occurrence of piece closest to hint, or -1."""
    best, i = -1, text.find(piece)
    while i >= 0:
        if best < 0 or abs(i - hint) < abs(best - hint):
            best = i
        i = text.find(piece, i + 1)
    return best


def hushmark_detector():
    os.environ.setdefault("HUSHMARK_CORE_ALLOW_UNAUTHENTICATED", "true")
    # The statistical NER layer needs model files fetched from a hub, which
    # this machine cannot reach: only the deterministic layer runs.
    os.environ.setdefault("HUSHMARK_CORE_NER_BACKEND", "disabled")
    import warnings

    warnings.filterwarnings("ignore")
    from hushmark_core.engine import get_engine

    engine = get_engine()

    def detect(text):
        return [(e.start, e.end, e.type) for e in engine.analyze(text)]

    return detect


def main() -> None:
    name, job_path = sys.argv[1], sys.argv[2]
    with open(job_path, encoding="utf-8") as f:
        job = json.load(f)
    detectors = {"kvkk": kvkk_detector, "kvkk-pii": kvkk_pii_detector, "hushmark": hushmark_detector}
    packages = {"kvkk": "kvkk", "kvkk-pii": "kvkk-pii", "hushmark": "hushmark-core"}
    detect = detectors[name]()
    spans = [detect(p) for p in job["prompts"]]
    prompts_time = float("inf")
    for _ in range(job.get("passes", 5)):  # warm passes; the best one counts
        start = time.perf_counter()
        for p in job["prompts"]:
            detect(p)
        prompts_time = min(prompts_time, time.perf_counter() - start)
    best = None
    if "big" in job:
        best = float("inf")
        for _ in range(job.get("rounds", 3)):
            t = time.perf_counter()
            detect(job["big"])
            best = min(best, time.perf_counter() - t)
    print(json.dumps({"spans": spans, "prompts_time": prompts_time, "big_time": best,
                      "version": metadata.version(packages[name])}))


if __name__ == "__main__":
    main()

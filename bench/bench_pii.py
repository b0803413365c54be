"""Personal-data detection and masking: throughput, worst cases on hostile
input, the round trip over the prompt fixture, and a side-by-side run with
peer maskers from the package registry.

    python bench/bench_pii.py [--kvkk-python PY] [--hushmark-python PY]

A peer is run through bench/pii_peer_runner.py in the interpreter given
(each needs its own environment: kvkk runs on 3.11, hushmark-core needs
3.12). Figures are printed; nothing is asserted.
"""

from __future__ import annotations

import argparse
import base64
import json
import random
import os
import subprocess
import sys
import tempfile
import time
from collections import Counter, defaultdict
from pathlib import Path

from selvo import _core

sys.path.insert(0, os.path.dirname(__file__))
from corpus import treebank_sentences  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
PROMPTS = [json.loads(l) for l in (ROOT / "tests" / "data" / "pii_prompts.jsonl").open(encoding="utf-8")]


def best_time(fn, rounds=5):
    best = float("inf")
    for _ in range(rounds):
        t = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t)
    return best


def mixed_text(size: int) -> str:
    """Treebank prose with a fixture prompt after every few sentences."""
    sentences = treebank_sentences()
    parts, n, i = [], 0, 0
    while n < size:
        s = sentences[i % len(sentences)]
        if i % 6 == 5:
            s = PROMPTS[(i // 6) % len(PROMPTS)]["text"]
        parts.append(s)
        n += len(s.encode("utf-8")) + 1
        i += 1
    return " ".join(parts).encode("utf-8")[:size].decode("utf-8", errors="ignore")


def throughput(engine) -> str:
    text = mixed_text(1 << 20)
    size = len(text.encode("utf-8"))
    t = best_time(lambda: engine.detect(text))
    tm = best_time(lambda: engine.mask(text))
    found = engine.detect(text)
    print(f"mixed text {size / 1e6:.2f} MB: detect {t * 1e3:.1f} ms = {size / t / 1e6:.2f} MB/s "
          f"({len(found)} entities); mask {tm * 1e3:.1f} ms = {size / tm / 1e6:.2f} MB/s")
    return text


ADVERSARIAL = {
    "digits": lambda n: "1" * n,
    "digits with blanks": lambda n: ("0532 " * (n // 5 + 1))[:n],
    "e-mail-like a.a.a…": lambda n: ("a." * (n // 2))[:n] + "@",
    "e-mail-like a@a@a…": lambda n: ("a@" * (n // 2))[:n],
    "no spaces, letters": lambda n: ("kelimeyazılmış" * (n // 15 + 1))[:n],
    "no spaces, mixed": lambda n: ("x9-_.:/" * (n // 7 + 1))[:n],
    "placeholders": lambda n: ("{{AD_1}}" * (n // 8 + 1))[:n],
    "repeated Mahallesi": lambda n: ("Ab Mahallesi " * (n // 13 + 1))[:n],
    "repeated https://": lambda n: ("https://" * (n // 8 + 1))[:n],
    "İ and pin": lambda n: ("İpin:" * (n // 6 + 1))[:n],
    "distinct e-mails": lambda n: "".join(f"k{i}@ornek.com " for i in range(n // 16))[:n],
    "base64, no spaces": lambda n: base64.b64encode(random.Random(7).randbytes(n * 3 // 4 + 3)).decode()[:n],
    "base64 in 76-col lines": lambda n: base64.encodebytes(random.Random(8).randbytes(n * 3 // 4 + 3)).decode()[:n],
    "unterminated key lines": lambda n: ("-----BEGIN PRIVATE KEY-----\n" * (n // 28 + 1))[:n],
    "repeated Bearer": lambda n: ("Bearer " * (n // 7 + 1))[:n],
    "repeated şifre:": lambda n: ("şifre: " * (n // 8 + 1))[:n],
    "repeated postgres://": lambda n: ("postgres://" * (n // 11 + 1))[:n],
    "number words after kart": lambda n: ("kart no bir iki üç dört " * (n // 25 + 1))[:n],
    "sk- and eyJ runs": lambda n: ("sk-eyJ" * (n // 6 + 1))[:n],
    "capitalised names": lambda n: ("Ali Veli Ayşe Fatma " * (n // 20 + 1))[:n],
    "names before adına": lambda n: ("Ali Veli Deniz Can adına " * (n // 25 + 1))[:n],
    "address parts": lambda n: ("Ab Cd Mahallesi Ef Sokak No:1 D:2 Gh/Ij " * (n // 40 + 1))[:n],
    "amounts in lira": lambda n: ("maaşım net 1.000 TL alıyorum " * (n // 29 + 1))[:n],
    "health words": lambda n: ("hasta migren diyabet astım " * (n // 27 + 1))[:n],
    "one long sentence": lambda n: ("annem hasta ilaç kullanıyor Xyzlin 5 mg " * (n // 40 + 1))[:n],
}


def adversarial(engine) -> None:
    print("\nhostile input: time at 256 KB, 512 KB, 1 MB (linear means each step doubles)")
    for name, make in ADVERSARIAL.items():
        times = []
        for size in (1 << 18, 1 << 19, 1 << 20):
            text = make(size)
            times.append(best_time(lambda: engine.mask(text), rounds=2))
        print(f"  {name:<22} {times[0] * 1e3:8.1f} ms {times[1] * 1e3:8.1f} ms {times[2] * 1e3:8.1f} ms"
              f"   1 MB / 256 KB = {times[2] / times[0]:.1f}")
    text = ADVERSARIAL["distinct e-mails"](1 << 20)
    r = engine.mask(text)
    t = best_time(lambda: r["vault"].restore(r["masked_text"]), rounds=2)
    print(f"  restore of that 1 MB with its {len(r['vault'])}-entry vault: {t * 1e3:.1f} ms")


def round_trip(engine) -> dict:
    print(f"\nround trip over {len(PROMPTS)} prompts")
    totals, found = Counter(), Counter()
    exact, reform_ok, reform_total = 0, 0, 0
    for p in PROMPTS:
        vault = _core.PiiVault()
        r = engine.mask_with_vault(p["text"], vault)
        # A bare grouped card keeps the blank before the next word.
        spans = {(e["pii_type"], e["text"].rstrip(" ")) for e in r["entities"]}
        for e in p["entities"]:
            totals[e["detector"]] += 1
            if (e["pii_type"], e["value"]) in spans and e["value"] not in r["masked_text"]:
                found[e["detector"]] += 1
        exact += vault.restore(r["masked_text"]) == p["text"]
        for k, (ph, entry) in enumerate(vault.to_dict().items()):
            ending, case = [("'e", "dat"), ("'den", "abl"), ("’ın", "gen"), ("'da", "loc")][k % 4]
            reform_total += 1
            reform_ok += vault.restore(f"{ph}{ending} x") == _core.harmonize_suffix(entry["original_stem"], case) + " x"
    for d in sorted(totals):
        print(f"  {d:<9} found and masked {found[d]:3d} / {totals[d]:3d}")
    by_cat, cat_total, missed = Counter(), Counter(), []
    for p in PROMPTS:
        r = engine.mask(p["text"])
        spans = {(e["pii_type"], e["text"].rstrip(" ")) for e in r["entities"]}
        for e in p["entities"]:
            cat_total[e["pii_type"]] += 1
            if (e["pii_type"], e["value"]) in spans:
                by_cat[e["pii_type"]] += 1
            else:
                missed.append((e["pii_type"], e["value"], e["detector"]))
    print("  per category (found / listed): " + ", ".join(f"{c} {by_cat[c]}/{cat_total[c]}" for c in sorted(cat_total)))
    print("  missed by detector family: " + ", ".join(f"{d} {n}" for d, n in sorted(Counter(m[2] for m in missed).items())))
    print(f"  restore(masked) == original: {exact} / {len(PROMPTS)}")
    print(f"  endings re-formed in simulated answers: {reform_ok} / {reform_total}")
    return {}


def false_alarms(engine) -> None:
    sentences = [s for s in treebank_sentences() if len(s) > 30][:200]
    hits = []
    for s in sentences:
        for e in engine.detect(s):
            hits.append((e["pii_type"], e["label"], e["text"], s))
    print(f"\nfalse alarms on {len(sentences)} UD dev sentences: {len(hits)} entities in "
          f"{len({h[3] for h in hits})} sentences; by label: "
          + ", ".join(f"{k} {n}" for k, n in Counter(h[1] for h in hits).most_common()))
    for t, label, text, s in hits:
        print(f"    {label:<12} {text!r:<30} in: {s[:90]}")


def covered(spans, start, end):
    return any(s < end and start < e for s, e, *_ in spans)


def peers(engine, args, big: str) -> None:
    runs = {}
    job = {"prompts": [p["text"] for p in PROMPTS], "big": big, "rounds": 3}
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
        json.dump(job, f, ensure_ascii=False)
        job_path = f.name
    runner = Path(__file__).with_name("pii_peer_runner.py")
    for name, py in (("kvkk", args.kvkk_python), ("hushmark", args.hushmark_python)):
        if not py:
            continue
        proc = subprocess.run([py, str(runner), name, job_path], capture_output=True, text=True, timeout=1800)
        if proc.returncode != 0:
            print(f"\n{name}: failed to run ({proc.stderr.strip().splitlines()[-1:]})")
            continue
        runs[name] = json.loads(proc.stdout.strip().splitlines()[-1])
    os.unlink(job_path)
    if not runs:
        return
    selvo_spans = [[(e["start"], e["end"], e["pii_type"]) for e in engine.detect(p["text"])] for p in PROMPTS]
    selvo_prompts = best_time(lambda: [engine.detect(p["text"]) for p in PROMPTS], rounds=5)
    selvo_big = best_time(lambda: engine.detect(big), rounds=3)
    all_spans = {"selvo": selvo_spans, **{k: v["spans"] for k, v in runs.items()}}
    print("\nside by side on the fixture: expected values covered by a detected span, by category")
    tools = list(all_spans)
    by_type = defaultdict(Counter)
    totals = Counter()
    for i, p in enumerate(PROMPTS):
        for e in p["entities"]:
            start = p["text"].index(e["value"])
            end = start + len(e["value"])
            totals[e["pii_type"]] += 1
            for tool in tools:
                by_type[tool][e["pii_type"]] += covered(all_spans[tool][i], start, end)
    print(f"  {'category':<10}" + "".join(f"{t:>10}" for t in tools) + f"{'of':>6}")
    for cat in sorted(totals):
        print(f"  {cat:<10}" + "".join(f"{by_type[t][cat]:>10}" for t in tools) + f"{totals[cat]:>6}")
    print(f"  {'all':<10}" + "".join(f"{sum(by_type[t].values()):>10}" for t in tools) + f"{sum(totals.values()):>6}")
    extra = {t: sum(len(s) for s in all_spans[t]) for t in tools}
    print("  spans reported in total: " + ", ".join(f"{t} {n}" for t, n in extra.items()))
    size = len(big.encode("utf-8"))
    print(f"\nspeed on the {size / 1e6:.2f} MB mixed text (detection only)")
    print(f"  selvo {selvo_big * 1e3:9.1f} ms  {size / selvo_big / 1e6:7.2f} MB/s; {len(PROMPTS)} prompts {selvo_prompts * 1e3:.1f} ms")
    for name, run in runs.items():
        print(f"  {name:<8} {run['big_time'] * 1e3:9.1f} ms  {size / run['big_time'] / 1e6:7.2f} MB/s; "
              f"{len(PROMPTS)} prompts {run['prompts_time'] * 1e3:.1f} ms;  selvo is {run['big_time'] / selvo_big:.1f}x faster "
              f"(prompts: {run['prompts_time'] / selvo_prompts:.1f}x)")


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--kvkk-python", help="interpreter with the kvkk package")
    ap.add_argument("--hushmark-python", help="interpreter with the hushmark-core package")
    args = ap.parse_args()
    engine = _core.TurkishPiiEngine()
    scored = _core.TurkishPiiEngine(use_embeddings=True)
    print("without embeddings")
    big = throughput(engine)
    print("with embeddings")
    throughput(scored)
    adversarial(engine)
    for name, e in (("without embeddings", engine), ("with embeddings", scored)):
        print(f"\n=== {name}")
        round_trip(e)
        false_alarms(e)
    peers(engine, args, big)


if __name__ == "__main__":
    main()

"""Protection of personal data in prompts, selvo side by side with peer maskers.

    python bench/bench_pii_protection.py [PROMPTS.jsonl CLEAN.jsonl ...]
        [--kvkk-python PY] [--kvkk-pii-python PY] [--hushmark-python PY]
        [--json OUT] [--verbose]

Every system is scored with the measure of shared/data/eval/pii_protection.py:
a gold item counts as protected when each run of letters or digits of its
value lies inside some detected span, leaving out the words that only say
what the value is (the age word of YAS, the currency of MAAS, a lone trunk
"0" or "90" before a TEL). For each file pair it prints, per category, how
many items each system protects, then the overall protected share, the leaks
among the must-catch categories, the entities found per clean prompt (false
alarms) and the detection time per prompt.

selvo runs in this interpreter, once without and once with embeddings. A peer
runs through bench/pii_peer_runner.py in the interpreter given for it, which
must have the peer installed (each in its own environment; hushmark-core
needs 3.12). Peers run offline only: their hub-loaded model layers are off.

File pairs come as arguments, prompts first then clean prompts; by default
the dev pair of shared/data/eval, and bench/data/pii-prompts-own*.jsonl when
those files exist. Figures are printed; nothing is asserted.
"""

from __future__ import annotations

import argparse
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from importlib import metadata
from pathlib import Path

from selvo import _core

ROOT = Path(__file__).resolve().parent.parent
RUNNER = Path(__file__).with_name("pii_peer_runner.py")
PASSES = 20  # timed passes over a pair's prompts, for selvo and peers alike; the best one counts
MUST_CATCH = {"TCKN", "VKN", "IBAN", "KART", "EMAIL", "TEL", "SIFRE"}
PEERS = (("kvkk", "kvkk_python"), ("kvkk-pii", "kvkk_pii_python"), ("hushmark", "hushmark_python"))


def default_pairs() -> list[tuple[Path, Path]]:
    shared = Path(os.environ.get("SELVO_SHARED_DATA", ROOT.parent / "shared" / "data"))
    pairs = [(shared / "eval" / "pii-prompts-dev.jsonl", shared / "eval" / "pii-prompts-dev-clean.jsonl")]
    own = (ROOT / "bench" / "data" / "pii-prompts-own.jsonl", ROOT / "bench" / "data" / "pii-prompts-own-clean.jsonl")
    if own[0].exists() and own[1].exists():
        pairs.append(own)
    return pairs


# --- the protection rule, the same as in the evaluation script ---------------

UNIT_WORDS = re.compile(r"(?i)^(ya[sş]\w*|tl|lira|try|usd|eur|euro|avro|dolar|€|\$|₺|net|brüt|brut)$")
RUN = re.compile(r"\w+", re.UNICODE)


def sensitive_runs(value: str, kind: str) -> list[tuple[int, int]]:
    """Offsets, within value, of the letter/digit runs that must be hidden."""
    runs = [(m.start(), m.end(), m.group()) for m in RUN.finditer(value)]
    keep = []
    for i, (s, e, w) in enumerate(runs):
        if kind in ("YAS", "MAAS") and UNIT_WORDS.match(w):
            continue
        if kind == "TEL" and i == 0 and w in ("0", "90") and len(runs) > 1:
            continue
        keep.append((s, e))
    return keep


def protected(text: str, value: str, kind: str, spans: list[tuple[int, int]]) -> bool:
    """True when every sensitive run of the value's first occurrence is covered by the spans."""
    start = text.find(value)
    if start < 0:
        return False
    for s, e in sensitive_runs(value, kind):
        a, b = start + s, start + e
        covered = [False] * (b - a)
        for x, y in spans:
            for k in range(max(a, x), min(b, y)):
                covered[k - a] = True
        if not all(covered):
            return False
    return True


# --- running the systems -----------------------------------------------------


def load(path: Path) -> list[dict]:
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def run_selvo(engine, texts: list[str]) -> dict:
    spans = [[(e["start"], e["end"], e["label"]) for e in engine.detect(t)] for t in texts]
    best = float("inf")
    for _ in range(PASSES):
        t0 = time.perf_counter()
        for t in texts:
            engine.detect(t)
        best = min(best, time.perf_counter() - t0)
    return {"spans": spans, "prompts_time": best, "version": selvo_version()}


def selvo_version() -> str | None:
    try:
        return metadata.version("selvo")
    except metadata.PackageNotFoundError:  # run from a build tree
        return None


def run_peer(name: str, python: str, texts: list[str]) -> dict | None:
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
        json.dump({"prompts": texts, "passes": PASSES}, f, ensure_ascii=False)
        job = f.name
    env = dict(os.environ, HF_HUB_OFFLINE="1", TRANSFORMERS_OFFLINE="1", HF_DATASETS_OFFLINE="1")
    try:
        proc = subprocess.run([python, str(RUNNER), name, job], capture_output=True, text=True,
                              timeout=1800, env=env)
    finally:
        os.unlink(job)
    if proc.returncode != 0:
        tail = proc.stderr.strip().splitlines()[-1:] or ["(no message)"]
        print(f"{name}: failed to run with {python}: {tail[0]}", file=sys.stderr)
        return None
    return json.loads(proc.stdout.strip().splitlines()[-1])


def merged_count(spans) -> int:
    """Number of spans left once overlapping ones are joined."""
    n, end = 0, -1
    for s, e, *_ in sorted(spans):
        if s >= end:
            n += 1
        end = max(end, e)
    return n


def score(run: dict, prompts: list[dict], clean: list[dict]) -> dict:
    spans = run["spans"]
    caught, total = collections.Counter(), collections.Counter()
    missed = collections.defaultdict(list)
    for row, found in zip(prompts, spans[: len(prompts)]):
        plain = [(s, e) for s, e, *_ in found]
        for item in row["pii"]:
            total[item["type"]] += 1
            if protected(row["text"], item["value"], item["type"], plain):
                caught[item["type"]] += 1
            else:
                missed[item["type"]].append(item["value"])
    clean_spans = spans[len(prompts):]
    alarms = sum(len(s) for s in clean_spans)
    items = sum(total.values())
    return {
        "version": run.get("version"),
        "per_category": {t: [caught[t], total[t]] for t in sorted(total)},
        "protected": sum(caught.values()),
        "items": items,
        "protected_share": sum(caught.values()) / items if items else None,
        "must_catch_leaks": sum(total[t] - caught[t] for t in total if t in MUST_CATCH),
        "false_alarms": alarms,
        "false_alarms_merged": sum(merged_count(s) for s in clean_spans),
        "false_alarms_per_clean": alarms / max(len(clean), 1),
        "false_alarm_texts": [[row["text"][s:e], kind] for row, found in zip(clean, clean_spans)
                              for s, e, kind in found],
        "seconds_per_prompt": run["prompts_time"] / max(len(spans), 1),
        "missed": dict(missed),
    }


# --- report ------------------------------------------------------------------


def print_table(prompts_path: Path, clean_path: Path, n_prompts: int, n_clean: int,
                results: dict[str, dict], verbose: bool) -> None:
    names = list(results)
    width = max(10, *(len(n) + 2 for n in names))
    cats = sorted({c for r in results.values() for c in r["per_category"]})
    print(f"\n{prompts_path.name} ({n_prompts} prompts) + {clean_path.name} ({n_clean} clean prompts)")
    print(f"  {'category':<14}" + "".join(f"{n:>{width}}" for n in names))
    for c in cats:
        mark = "*" if c in MUST_CATCH else " "
        cells = []
        for n in names:
            got, tot = results[n]["per_category"].get(c, [0, 0])
            cells.append(f"{got}/{tot}")
        print(f"  {c + mark:<14}" + "".join(f"{x:>{width}}" for x in cells))
    rows = [
        ("protected", lambda r: f"{r['protected']}/{r['items']}"),
        ("share", lambda r: f"{r['protected_share']:.3f}"),
        ("must-catch leak", lambda r: str(r["must_catch_leaks"])),
        ("false al./clean", lambda r: f"{r['false_alarms_per_clean']:.2f}"),
        ("ms per prompt", lambda r: f"{r['seconds_per_prompt'] * 1e3:.3f}"),
    ]
    print("  " + "-" * (14 + width * len(names)))
    for label, cell in rows:
        print(f"  {label:<14}" + "".join(f"{cell(results[n]):>{width}}" for n in names))
    print("  (* = must-catch category; false alarms = entities found per clean prompt; "
          f"time = best of {PASSES} passes over all prompts of the pair)")
    for n in names:
        r = results[n]
        if r["false_alarms_merged"] != r["false_alarms"]:
            print(f"  {n}: {r['false_alarms']} false-alarm entities, {r['false_alarms_merged']} once overlaps are joined")
    if verbose:
        for n in names:
            print(f"  {n} missed:")
            for c, values in sorted(results[n]["missed"].items()):
                print(f"    {c:<13} {values}")
            print(f"  {n} false alarms: {results[n]['false_alarm_texts']}")


def main() -> None:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("files", nargs="*", help="PROMPTS.jsonl CLEAN.jsonl, one or more pairs")
    ap.add_argument("--kvkk-python", help="interpreter with the kvkk package")
    ap.add_argument("--kvkk-pii-python", help="interpreter with the kvkk-pii package")
    ap.add_argument("--hushmark-python", help="interpreter with the hushmark-core package")
    ap.add_argument("--json", metavar="OUT", help="write every figure to this file")
    ap.add_argument("--verbose", action="store_true", help="list missed values and false alarms")
    args = ap.parse_args()
    if len(args.files) % 2:
        ap.error("files come in pairs: PROMPTS.jsonl CLEAN.jsonl")
    pairs = ([(Path(a), Path(b)) for a, b in zip(args.files[::2], args.files[1::2])]
             if args.files else default_pairs())

    engines = {"selvo": _core.TurkishPiiEngine(use_embeddings=False),
               "selvo+emb": _core.TurkishPiiEngine(use_embeddings=True)}
    print(f"selvo from {os.path.dirname(_core.__file__)}")
    out = {"pairs": []}
    versions = {}
    for prompts_path, clean_path in pairs:
        prompts, clean = load(prompts_path), load(clean_path)
        texts = [r["text"] for r in prompts] + [r["text"] for r in clean]
        results = {}
        for name, engine in engines.items():
            results[name] = score(run_selvo(engine, texts), prompts, clean)
        for name, attr in PEERS:
            python = getattr(args, attr)
            if not python:
                continue
            run = run_peer(name, python, texts)
            if run is not None:
                results[name] = score(run, prompts, clean)
                versions[name] = run.get("version")
        print_table(prompts_path, clean_path, len(prompts), len(clean), results, args.verbose)
        out["pairs"].append({"prompts": str(prompts_path), "clean": str(clean_path),
                             "n_prompts": len(prompts), "n_clean": len(clean), "systems": results})
    if versions:
        print("\npeer versions: " + ", ".join(f"{n} {v}" for n, v in versions.items()))
    if args.json:
        out["peer_versions"] = versions
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(out, f, ensure_ascii=False, indent=1)
        print(f"figures written to {args.json}")


if __name__ == "__main__":
    main()

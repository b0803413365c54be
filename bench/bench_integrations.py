"""selvo inside spaCy, Presidio and Hugging Face datasets, measured.

    python bench/bench_integrations.py [--quick]

1. spaCy: words per second of the ``selvo`` component against the same
   calls made directly (sentences, tokens, parser, entities, personal data);
   lemma and UPOS accuracy on the UD Turkish dev treebanks beside
   ``spacy.blank("tr")`` with its lookup lemmatizer (spacy-lookups-data),
   both scored by spaCy's own scorer, which aligns each pipeline's tokens
   with the gold ones.
2. Presidio, offline (its no-op NLP engine: no NER model can be fetched
   here): protected share, must-catch leaks and false alarms per clean
   prompt on the PII dev set, with the measure of
   shared/data/eval/pii_protection.py, for Presidio's Turkish recognizers
   with every language-independent pattern recognizer, and for the same
   with SelvoRecognizer added.
3. datasets: rows per second of ``ds.map(selvo.hf.protect, batched=True)``
   with ``num_proc=2`` against one process.

Figures are printed; nothing is asserted.
"""

from __future__ import annotations

import argparse
import json
import os
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SHARED = Path(os.environ.get("SELVO_DATA", HERE.parent.parent / "shared" / "data"))
UD = SHARED / "ud-turkish"
EVAL = SHARED / "eval"
TREEBANKS = ["atis", "boun", "framenet", "kenet", "penn", "tourism", "imst", "imst2"]

sys.path.insert(0, str(HERE))


def read_conllu(path: Path) -> list[dict]:
    """Sentences as {"words", "spaces", "lemmas", "pos"}: the syntactic
    words, with the space after each as the text has it (the words of a
    multiword token, "gelmiştir" = gelmiş + tir, are written together)."""
    out, cur = [], None
    range_end, range_space = 0, True
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                if cur and cur["words"]:
                    out.append(cur)
                cur, range_end = None, 0
                continue
            if line.startswith("#"):
                continue
            cols = line.split("\t")
            if "-" in cols[0]:
                range_end = int(cols[0].split("-")[1])
                range_space = "SpaceAfter=No" not in cols[9]
                continue
            if not cols[0].isdigit():
                continue
            cur = cur or {"words": [], "spaces": [], "lemmas": [], "pos": []}
            i = int(cols[0])
            if i < range_end:
                space = False
            elif i == range_end:
                space = range_space
            else:
                space = "SpaceAfter=No" not in cols[9]
            cur["words"].append(cols[1])
            cur["spaces"].append(space)
            cur["lemmas"].append(cols[2])
            cur["pos"].append(cols[3])
    if cur and cur["words"]:
        out.append(cur)
    return out


def text_of(s: dict) -> str:
    return "".join(w + (" " if sp else "") for w, sp in zip(s["words"], s["spaces"])).rstrip()


# --- spaCy ------------------------------------------------------------------

def spacy_speed(texts: list[str]) -> None:
    import selvo.spacy as selvo_spacy
    from selvo import _core

    nlp = selvo_spacy.load()
    parser, engine = _core.DependencyParser(), _core.TurkishPiiEngine()
    words = sum(len(_core._tokens(t)) for t in texts)

    def direct() -> None:
        for t in texts:
            tokens = _core._tokens(t)
            k = 0
            for _, s, e in _core._sentences(t):
                words = []
                while k < len(tokens) and tokens[k][1] < e:
                    if tokens[k][1] >= s:
                        words.append(tokens[k][0])
                    k += 1
                if words:
                    parser.parse_conllu(words)
            _core.extract_entities_json(t)
            engine.detect(t)

    def piped() -> None:
        for _ in nlp.pipe(texts):
            pass

    piped()  # tables built
    best = {}
    for name, fn in (("direct", direct), ("spaCy", piped)):
        times = []
        for _ in range(3):
            t0 = time.perf_counter()
            fn()
            times.append(time.perf_counter() - t0)
        best[name] = min(times)
    print(f"spaCy pipeline speed, {len(texts)} texts, {words} tokens (best of 3):")
    print(f"  selvo called directly  {words / best['direct']:9.0f} words/s")
    print(f"  selvo in spaCy         {words / best['spaCy']:9.0f} words/s  "
          f"(the wrapper costs {best['spaCy'] / best['direct'] - 1:+.0%})")


def spacy_accuracy(treebanks: dict[str, list[dict]]) -> None:
    import spacy
    from spacy.tokens import Doc
    from spacy.training import Example

    import selvo.spacy as selvo_spacy

    ours = selvo_spacy.load(entities=False, pii=False)
    blank = spacy.blank("tr")
    try:
        blank.add_pipe("lemmatizer", config={"mode": "lookup"})
        blank.initialize()
    except Exception as exc:  # spacy-lookups-data missing
        print(f"  spacy.blank('tr') lookup lemmatizer unavailable: {exc}")
        blank = None
    print("lemma / UPOS accuracy on the UD dev treebanks (spaCy's scorer, tokens aligned with gold):")
    print(f"  {'treebank':<10} {'sentences':>9} | {'selvo lemma':>11} {'selvo UPOS':>10} | "
          f"{'blank lemma':>11} {'blank UPOS':>10}")
    totals = {"ours": [0.0, 0.0, 0], "blank": [0.0, 0.0, 0]}
    for name, sents in treebanks.items():
        row = {}
        for label, nlp in (("ours", ours), ("blank", blank)):
            if nlp is None:
                row[label] = (float("nan"), float("nan"))
                continue
            examples = []
            for s in sents:
                gold = Doc(nlp.vocab, words=s["words"], spaces=s["spaces"], lemmas=s["lemmas"], pos=s["pos"])
                examples.append(Example(nlp(gold.text), gold))
            scores = _score(examples)
            row[label] = scores
            n = sum(len(s["words"]) for s in sents)
            totals[label][0] += scores[0] * n
            totals[label][1] += scores[1] * n
            totals[label][2] += n
        print(f"  {name:<10} {len(sents):>9} | {row['ours'][0]:11.1%} {row['ours'][1]:10.1%} | "
              f"{row['blank'][0]:11.1%} {row['blank'][1]:10.1%}")
    o, b = totals["ours"], totals["blank"]
    print(f"  {'all':<10} {'':>9} | {o[0] / o[2]:11.1%} {o[1] / o[2]:10.1%} | "
          f"{(b[0] / b[2]) if b[2] else float('nan'):11.1%} {(b[1] / b[2]) if b[2] else float('nan'):10.1%}")


def _score(examples) -> tuple[float, float]:
    from spacy.scorer import Scorer

    lemma = Scorer.score_token_attr(examples, "lemma")["lemma_acc"] or 0.0
    pos = Scorer.score_token_attr(examples, "pos")["pos_acc"] or 0.0
    return lemma, pos


# --- Presidio ---------------------------------------------------------------

def presidio_protection() -> None:
    from presidio_analyzer import predefined_recognizers as pr

    import bench_pii_protection as bpp
    from selvo.presidio import SelvoRecognizer, analyzer_engine

    prompts = bpp.load(EVAL / "pii-prompts-dev.jsonl")
    clean = bpp.load(EVAL / "pii-prompts-dev-clean.jsonl")
    texts = [p["text"] for p in prompts] + [c["text"] for c in clean]

    def presidio_own():
        return [
            pr.TrNationalIdRecognizer(supported_language="tr"),
            pr.TrLicensePlateRecognizer(supported_language="tr"),
            pr.EmailRecognizer(supported_language="tr"),
            pr.PhoneRecognizer(supported_language="tr", supported_regions=("TR", "US", "UK", "DE")),
            pr.CreditCardRecognizer(supported_language="tr"),
            pr.IbanRecognizer(supported_language="tr"),
            pr.IpRecognizer(supported_language="tr"),
            pr.UrlRecognizer(supported_language="tr"),
            pr.DateRecognizer(supported_language="tr"),
            pr.CryptoRecognizer(supported_language="tr"),
            pr.MacAddressRecognizer(supported_language="tr"),
            pr.UuidRecognizer(supported_language="tr") if hasattr(pr, "UuidRecognizer") else None,
        ]

    def run(recognizers) -> dict:
        engine = analyzer_engine(*[r for r in recognizers if r is not None], selvo=False)
        t0 = time.perf_counter()
        spans = [[(r.start, r.end, r.entity_type) for r in engine.analyze(t, language="tr")] for t in texts]
        return {"spans": spans, "prompts_time": time.perf_counter() - t0}

    print("Presidio on the PII dev set (offline: no-op NLP engine, no NER model):")
    for label, recs in (("Presidio, Turkish + pattern recognizers", presidio_own()),
                        ("the same + SelvoRecognizer", presidio_own() + [SelvoRecognizer()]),
                        ("SelvoRecognizer alone", [SelvoRecognizer()])):
        s = bpp.score(run(recs), prompts, clean)
        print(f"  {label:<42} protected {s['protected_share']:.3f} of {s['items']}, must-catch leaks "
              f"{s['must_catch_leaks']}, false alarms {s['false_alarms_per_clean']:.2f}/clean prompt, "
              f"{s['seconds_per_prompt'] * 1e3:.1f} ms/prompt")


# --- datasets ---------------------------------------------------------------

def datasets_throughput(n: int) -> None:
    import datasets

    from selvo import hf

    datasets.disable_progress_bars()
    prompts = [json.loads(line)["text"] for line in open(EVAL / "pii-prompts-dev.jsonl", encoding="utf-8")]
    rows = (prompts * (n // len(prompts) + 1))[:n]
    ds = datasets.Dataset.from_dict({"text": rows})
    with tempfile.TemporaryDirectory() as tmp:
        ds = ds.map(lambda b: b, batched=True, cache_file_name=os.path.join(tmp, "base.arrow"))
        result = {}
        for procs in (1, 2):
            t0 = time.perf_counter()
            ds.map(hf.protect, batched=True, batch_size=100, num_proc=procs if procs > 1 else None,
                   load_from_cache_file=False, cache_file_name=os.path.join(tmp, f"p{procs}.arrow"))
            result[procs] = n / (time.perf_counter() - t0)
    print(f"datasets: ds.map(selvo.hf.protect, batched=True), {n} prompts (mask + 2-bit vector):")
    print(f"  one process {result[1]:.0f} rows/s, num_proc=2 {result[2]:.0f} rows/s "
          f"({result[2] / result[1]:.2f}x; load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores)")


def main() -> None:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quick", action="store_true", help="fewer sentences and rows")
    args = ap.parse_args()
    treebanks = {name: read_conllu(UD / f"tr_{name}-ud-dev.conllu") for name in TREEBANKS}
    if args.quick:
        treebanks = {k: v[:100] for k, v in treebanks.items()}
    texts = []
    for sents in treebanks.values():
        for i in range(0, len(sents), 20):
            texts.append(" ".join(text_of(s) for s in sents[i:i + 20]))
    spacy_speed(texts[:40] if args.quick else texts)
    spacy_accuracy(treebanks)
    presidio_protection()
    datasets_throughput(1000 if args.quick else 6000)


if __name__ == "__main__":
    main()

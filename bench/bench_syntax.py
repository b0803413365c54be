"""Dependency parsing: quality and speed on the UD Turkish dev treebanks,
side by side with a UDPipe 1 model (ufal.udpipe from PyPI, run in its own
interpreter) trained on the training treebanks without IMST.

The parser is given the gold tokens (the syntactic words of each sentence;
multiword-token lines and empty nodes are left out) and scored per
treebank and over all of them (every word counts, punctuation included):

* UPOS: the universal part of speech is the gold one;
* UAS: the head is the gold head;
* LAS: head and relation are gold, relations compared without their
  subtype (nmod:poss counts as nmod), as the CoNLL 2018 evaluation does;
* LAS full: the same with the subtype.

It also checks every tree (one root, no cycle, every head inside the
sentence), lists the main error classes with their counts, and times
`DependencyParser.parse_conllu` (sentences per second, best of three
passes over every dev sentence) and `analyze_document_json` (documents of
50 consecutive dev sentences, their `# text` lines joined by a space; the
engine is built once per process and reused).

Run:
  python bench/bench_syntax.py [--udpipe PYTHON] [--udpipe-model FILE]
      [--errors N] [--json FILE]
PYTHON defaults to /work/peers/udpipe/bin/python and FILE to
/work/peers/udpipe/run/model.udpipe when they exist (the model is trained
with `bench/udpipe_runner.py train`; see its docstring).
"""

from __future__ import annotations

import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATA = Path(os.environ.get("SELVO_DATA", HERE.parent.parent / "shared" / "data")) / "ud-turkish"
TREEBANKS = ["atis", "boun", "framenet", "kenet", "penn", "tourism", "imst", "imst2"]
DEFAULT_UDPIPE = Path("/work/peers/udpipe/bin/python")
DEFAULT_MODEL = Path("/work/peers/udpipe/run/model.udpipe")


def read_conllu(path: Path) -> list[dict]:
    """Sentences as {"text": str, "words": [(form, upos, head, deprel)]}."""
    sentences = []
    text, words = "", []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                if words:
                    sentences.append({"text": text, "words": words})
                text, words = "", []
            elif line.startswith("#"):
                if line.startswith("# text = "):
                    text = line[len("# text = ") :]
            else:
                cols = line.split("\t")
                if not cols[0].isdigit():
                    continue  # multiword token or empty node
                words.append((cols[1], cols[3], int(cols[6]), cols[7]))
    if words:
        sentences.append({"text": text, "words": words})
    return sentences


def parse_block(block: str) -> list[tuple[str, int, str]]:
    out = []
    for line in block.split("\n"):
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if not cols[0].isdigit():
            continue
        out.append((cols[3], int(cols[6]), cols[7]))
    return out


def tree_faults(heads: list[int]) -> list[str]:
    n = len(heads)
    faults = []
    if sum(1 for h in heads if h == 0) != 1:
        faults.append("roots")
    if any(h < 0 or h > n for h in heads):
        faults.append("head outside")
        return faults
    for start in range(1, n + 1):
        seen, at = set(), start
        while at != 0:
            if at in seen:
                faults.append("cycle")
                return faults
            seen.add(at)
            at = heads[at - 1]
    return faults


class Score:
    def __init__(self) -> None:
        self.words = self.upos = self.uas = self.las = self.las_full = 0
        self.sentences = 0
        self.faults: collections.Counter[str] = collections.Counter()
        self.root_wrong = 0
        self.head_errors: collections.Counter[str] = collections.Counter()
        self.label_errors: collections.Counter[tuple[str, str]] = collections.Counter()
        self.upos_errors: collections.Counter[tuple[str, str]] = collections.Counter()
        self.gold_rel: collections.Counter[str] = collections.Counter()

    def add(self, gold: list[tuple], pred: list[tuple[str, int, str]]) -> None:
        assert len(gold) == len(pred), (gold, pred)
        self.sentences += 1
        for fault in tree_faults([p[1] for p in pred]):
            self.faults[fault] += 1
        gold_root = [i for i, g in enumerate(gold) if g[2] == 0]
        pred_root = [i for i, p in enumerate(pred) if p[1] == 0]
        if gold_root[:1] != pred_root[:1]:
            self.root_wrong += 1
        for (form, gupos, ghead, grel), (pupos, phead, prel) in zip(gold, pred):
            self.words += 1
            g_base, p_base = grel.split(":")[0], prel.split(":")[0]
            self.gold_rel[g_base] += 1
            if gupos == pupos:
                self.upos += 1
            else:
                self.upos_errors[(gupos, pupos)] += 1
            if ghead == phead:
                self.uas += 1
                if g_base == p_base:
                    self.las += 1
                else:
                    self.label_errors[(g_base, p_base)] += 1
                if grel == prel:
                    self.las_full += 1
            else:
                self.head_errors[g_base] += 1

    def merge(self, other: "Score") -> None:
        for k in ("words", "upos", "uas", "las", "las_full", "sentences", "root_wrong"):
            setattr(self, k, getattr(self, k) + getattr(other, k))
        for k in ("faults", "head_errors", "label_errors", "upos_errors", "gold_rel"):
            getattr(self, k).update(getattr(other, k))

    def pct(self, k: str) -> float:
        return 100.0 * getattr(self, k) / max(self.words, 1)

    def summary(self) -> dict:
        return {
            "sentences": self.sentences,
            "words": self.words,
            "upos": round(self.pct("upos"), 2),
            "uas": round(self.pct("uas"), 2),
            "las": round(self.pct("las"), 2),
            "las_full": round(self.pct("las_full"), 2),
            "root_wrong": self.root_wrong,
            "faults": dict(self.faults),
        }


def run_selvo(treebanks: dict[str, list[dict]]) -> tuple[dict[str, Score], dict]:
    from selvo import _core

    parser = _core.DependencyParser()
    scores: dict[str, Score] = {}
    all_tokens = []
    for name, sentences in treebanks.items():
        s = Score()
        for sent in sentences:
            tokens = [w[0] for w in sent["words"]]
            all_tokens.append(tokens)
            s.add(sent["words"], parse_block(parser.parse_conllu(tokens)))
        scores[name] = s

    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        for tokens in all_tokens:
            parser.parse_conllu(tokens)
        best = min(best, time.perf_counter() - start)
    docs = []
    for sentences in treebanks.values():
        texts = [s["text"] for s in sentences if s["text"]]
        docs.extend(" ".join(texts[i : i + 50]) for i in range(0, len(texts), 50))
    doc_sentences = sum(1 for sentences in treebanks.values() for s in sentences if s["text"])
    _core.analyze_document_json("Isınma turu.")  # builds the cached engine
    best_doc = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        for d in docs:
            _core.analyze_document_json(d)
        best_doc = min(best_doc, time.perf_counter() - start)
    speed = {
        "parse_sentences": len(all_tokens),
        "parse_sentences_per_s": len(all_tokens) / best,
        "doc_sentences": doc_sentences,
        "doc_sentences_per_s": doc_sentences / best_doc,
    }
    return scores, speed


def run_udpipe(python: Path, model: Path, treebanks: dict[str, list[dict]]) -> tuple[dict[str, Score], dict] | None:
    runner = HERE / "udpipe_runner.py"
    scores: dict[str, Score] = {}
    seconds = 0.0
    sentences_total = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, gold in treebanks.items():
            out = Path(tmp) / f"{name}.conllu"
            result = subprocess.run(
                [str(python), str(runner), "parse", str(model), str(DATA / f"tr_{name}-ud-dev.conllu"), str(out)],
                capture_output=True,
                text=True,
            )
            if result.returncode != 0:
                print(f"udpipe failed on {name}: {result.stderr.strip()}", file=sys.stderr)
                return None
            seconds += json.loads(result.stdout)["parse_seconds"]
            text = out.read_text(encoding="utf-8")
            pred = [parse_block(b) for b in text.split("\n\n") if b.strip()]
            s = Score()
            for g, p in zip(gold, pred):
                s.add(g["words"], p)
            scores[name] = s
            sentences_total += len(gold)
    return scores, {"parse_sentences_per_s": sentences_total / seconds if seconds else 0.0}


def main() -> None:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--udpipe", type=Path, default=DEFAULT_UDPIPE if DEFAULT_UDPIPE.exists() else None)
    ap.add_argument("--udpipe-model", type=Path, default=DEFAULT_MODEL)
    ap.add_argument("--errors", type=int, default=10, help="error classes to list (default 10)")
    ap.add_argument("--json", type=Path, help="also write the figures here")
    args = ap.parse_args()

    if not DATA.is_dir():
        raise SystemExit(f"no dev treebanks under {DATA} (set SELVO_DATA)")
    treebanks = {name: read_conllu(DATA / f"tr_{name}-ud-dev.conllu") for name in TREEBANKS}
    ours, speed = run_selvo(treebanks)
    peer = None
    if args.udpipe and args.udpipe_model.exists():
        peer = run_udpipe(args.udpipe, args.udpipe_model, treebanks)
    elif args.udpipe:
        print(f"(no UDPipe model at {args.udpipe_model}: baseline skipped)")

    def total(scores: dict[str, Score], names: list[str]) -> Score:
        t = Score()
        for n in names:
            t.merge(scores[n])
        return t

    not_imst = [n for n in TREEBANKS if not n.startswith("imst")]
    rows = [(n, [n]) for n in TREEBANKS] + [("all but IMST", not_imst), ("all", TREEBANKS)]
    header = f"{'treebank':<14}{'sent':>6}{'words':>7} | {'UPOS':>6}{'UAS':>6}{'LAS':>6}{'LASf':>6}"
    if peer:
        header += f" | {'UDPipe UPOS':>11}{'UAS':>6}{'LAS':>6} | {'ΔUAS':>6}{'ΔLAS':>6}"
    print(header)
    print("-" * len(header))
    report = {"selvo": {}, "udpipe": {}, "speed": {"selvo": speed}}
    for label, names in rows:
        s = total(ours, names)
        line = f"{label:<14}{s.sentences:>6}{s.words:>7} | {s.pct('upos'):6.1f}{s.pct('uas'):6.1f}{s.pct('las'):6.1f}{s.pct('las_full'):6.1f}"
        report["selvo"][label] = s.summary()
        if peer:
            u = total(peer[0], names)
            line += (
                f" | {u.pct('upos'):11.1f}{u.pct('uas'):6.1f}{u.pct('las'):6.1f}"
                f" | {s.pct('uas') - u.pct('uas'):6.1f}{s.pct('las') - u.pct('las'):6.1f}"
            )
            report["udpipe"][label] = u.summary()
        print(line)

    everything = total(ours, TREEBANKS)
    print()
    print(f"tree faults (roots != 1, cycles, heads outside): {dict(everything.faults) or 'none'}")
    print(f"sentences whose root is not the gold root: {everything.root_wrong} of {everything.sentences}")
    k = args.errors
    print(f"\nhead errors by gold relation (of {everything.words - everything.uas} words with a wrong head):")
    for rel, c in everything.head_errors.most_common(k):
        print(f"  {rel:<12}{c:>7}  ({100.0 * c / everything.gold_rel[rel]:.0f} % of its {everything.gold_rel[rel]})")
    print("\nwrong relation on a right head (gold -> ours):")
    for (g, p), c in everything.label_errors.most_common(k):
        print(f"  {g:>10} -> {p:<10}{c:>7}")
    print("\nUPOS confusions (gold -> ours):")
    for (g, p), c in everything.upos_errors.most_common(k):
        print(f"  {g:>6} -> {p:<6}{c:>7}")

    print("\nspeed (sentences per second):")
    print(f"  selvo parse_conllu            {speed['parse_sentences_per_s']:10.0f}  ({speed['parse_sentences']} sentences)")
    print(f"  selvo analyze_document_json   {speed['doc_sentences_per_s']:10.0f}  (engine cached)")
    if peer:
        report["speed"]["udpipe"] = peer[1]
        print(f"  UDPipe tag + parse            {peer[1]['parse_sentences_per_s']:10.0f}")
        print(f"  ratio selvo parse / UDPipe    {speed['parse_sentences_per_s'] / peer[1]['parse_sentences_per_s']:10.1f}x")
        info = args.udpipe_model.with_name("train.json")
        if info.exists():
            t = json.loads(info.read_text())
            report["udpipe_training"] = t
            print(
                f"\nUDPipe model: {t['sentences']} training sentences (every {t['every']}. of the training "
                f"treebanks without IMST), tagger {t['tagger']}, parser {t['parser']}, trained in "
                f"{t['train_seconds'] / 60:.0f} min"
            )
    if args.json:
        args.json.write_text(json.dumps(report, ensure_ascii=False, indent=1), encoding="utf-8")


if __name__ == "__main__":
    main()

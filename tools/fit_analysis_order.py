#!/usr/bin/env python3
"""Fit the weights with which the analyser orders analyses of equal score.

The analyser (core/morphology/analyzer.cpp, `plausibility`) ranks analyses
that share a score by a weighted sum of: log(1 + uses of the lemma in
annotated text), log(1 + uses with the analysis's part of speech), the
number of derivational suffixes, the number of suffixes, and the number of
characters of the root. This script measures, on the training splits of the
UD Turkish treebanks except IMST/imst2 (the text the frequencies are
counted from, each token leaving its own use out), how often the first
analysis has the gold lemma for each weight combination of a grid, and
prints the best ones. Run it with the selvo under test installed:

  python tools/fit_analysis_order.py [--every N]
"""

from __future__ import annotations

import argparse
import collections
import itertools
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from build_lexicon import DEFAULT_TREEBANKS, UPOS_PRIMARY, read_treebanks, treebank_key  # noqa: E402

from selvo import _core  # noqa: E402

DERIVATIONS = set("Dim Ness With Without Agt NounToVerb BecomeVerb CausVerb Inf ActN Manner DevN DevGi "
                  "DevGin DevGen PresPart PastPart FutPart Caus Pass Ly Related RelClitic While SinceDoingSo "
                  "WithoutHavingDoneSo AdvErek AdvInce AdvIp".split())


def tokens(every: int):
    paths = sorted(p for p in DEFAULT_TREEBANKS.glob("tr_*-ud-train.conllu") if "imst" not in p.name)
    n = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                cols = line.rstrip("\n").split("\t")
                if len(cols) != 10 or not cols[0].isdigit() or cols[3] == "PUNCT" or cols[2] == "_":
                    continue
                n += 1
                if n % every == 0:
                    yield cols[1], cols[2], cols[3]


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--every", type=int, default=4, help="use every N-th training token")
    args = ap.parse_args()
    lemmas, _ = read_treebanks(DEFAULT_TREEBANKS)
    total = collections.Counter()
    for (k, _), n in lemmas.items():
        total[k] += n
    short = {"Noun": "Noun", "Verb": "Verb", "Adj": "Adj", "Adv": "Adv", "Pron": "Pron", "Num": "Num",
             "Det": "Det", "Postp": "Postp", "Conj": "Conj", "Interj": "Interj", "Q": "Q"}
    morph = _core.Morphology()
    cases = []  # per token: list of feature tuples of the top-score analyses and whether each is right
    for form, lemma, upos in tokens(args.every):
        parses = morph.analyze(form)
        if not parses:
            continue
        gold = treebank_key(lemma, upos)
        gold_pos = "Q" if upos == "PART" and gold in ("mi", "mı", "mu", "mü") else UPOS_PRIMARY.get(upos, "Conj")
        top = parses[0]["score"]
        rows = []
        for p in parses:
            if p["score"] != top:
                break
            verb = p["primary_pos"] == "Verb"
            key = _core.to_turkish_lower(p["root"] if verb else p["lemma"])
            t, c = total[key], lemmas[(key, short.get(p["primary_pos"], ""))]
            if key == gold:  # leave this token's own use out
                t -= 1
                if short.get(p["primary_pos"]) == gold_pos:
                    c -= 1
            tags = [m for m in p["morphemes"][1:] if m not in ("A3sg", "Nom")]
            rows.append((math.log1p(max(t, 0)), math.log1p(max(c, 0)), sum(m in DERIVATIONS for m in tags),
                         len(tags), len(p["root"]), key == gold, p["formatted"]))
        if len(rows) > 1 and any(r[5] for r in rows):
            cases.append(rows)
    print(f"{len(cases)} ambiguous tokens whose gold lemma is among the top-score analyses")
    grid = itertools.product([1.0], [0.0, 0.25, 0.5], [1.0, 2.0, 3.0, 4.0, 6.0], [0.5, 1.0, 1.5, 2.0, 3.0],
                             [0.0, 0.2, 0.4, 0.8])
    results = []
    for w in grid:
        right = 0
        for rows in cases:
            best = max(rows, key=lambda r: (w[0] * r[0] + w[1] * r[1] - w[2] * r[2] - w[3] * r[3] + w[4] * r[4],
                                            tuple(-ord(ch) for ch in r[6])))
            right += best[5]
        results.append((right, w))
    results.sort(reverse=True)
    base = sum(min(rows, key=lambda r: r[6])[5] for rows in cases)
    print(f"formatted order alone: {base / len(cases):.3f}")
    for right, w in results[:10]:
        print(f"{right / len(cases):.4f}  total {w[0]} pos {w[1]} derivations {w[2]} suffixes {w[3]} root chars {w[4]}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fit the weight of the lemma-order prior in the sentence disambiguator.

The disambiguator (core/morphology/disambiguator.cpp) adds hand-set bonuses
to each analysis's score; on real text those bonuses often override the
analyser's order where it matters most, the lemma (a conjunction loses to a
passive verb at the end of a sentence, a P2sg noun to an adjective before a
noun). The prior subtracts weight x the rank of the candidate's lemma among
the lemmas of the token's analyses, in the analyser's order, so the bonuses
still choose freely among the readings of one lemma. This script replays
the disambiguator's rules in Python on the training splits of the UD
Turkish treebanks except IMST/imst2 and prints the lemma accuracy for a
range of weights (--search also tries every bonus weight). Run it with the
selvo under test installed:

  python tools/fit_disambiguator.py [--every N]
"""

from __future__ import annotations

import argparse
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from build_lexicon import DEFAULT_TREEBANKS, treebank_key  # noqa: E402
from fit_analysis_order import DERIVATIONS  # noqa: E402

from selvo import _core  # noqa: E402

FREQ = Path(__file__).resolve().parent.parent / "core" / "data" / "lexicon" / "root_frequency.txt"
WEIGHTS = (1.0, 0.25, 3.0, 1.5, 0.2)  # as in analyzer.cpp


def load_freq():
    total, by_pos = {}, {}
    for line in FREQ.read_text(encoding="utf-8").splitlines():
        k, pos, n = line.split("\t")
        total[k] = total.get(k, 0) + int(n)
        by_pos[(k, pos)] = int(n)
    return total, by_pos


def sentences(every: int):
    paths = sorted(p for p in DEFAULT_TREEBANKS.glob("tr_*-ud-train.conllu") if "imst" not in p.name)
    n = 0
    for path in paths:
        words = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    if words:
                        n += 1
                        if n % every == 0:
                            yield words
                    words = []
                    continue
                cols = line.split("\t")
                if len(cols) != 10 or not cols[0].isdigit():
                    continue
                words.append((cols[1], cols[2], cols[3]))


def plausibility(p, total, by_pos, gold):
    verb = p["primary_pos"] == "Verb"
    k = p["root"] if verb else p["lemma"]
    t, c = total.get(k, 0), by_pos.get((k, p["primary_pos"]), 0)
    if _core.to_turkish_lower(k) == gold:
        t, c = max(t - 1, 0), max(c - 1, 0)
    tags = [m for m in p["morphemes"][1:] if m not in ("A3sg", "Nom")]
    w = WEIGHTS
    return (w[0] * math.log1p(t) + w[1] * math.log1p(c) - w[2] * sum(m in DERIVATIONS for m in tags)
            - w[3] * len(tags) + w[4] * len(p["root"]))


def lemma_ranks(parses):
    """Minus the rank of each analysis's lemma among the lemmas of the list,
    in the order they first appear (the analyser's order)."""
    seen = {}
    out = []
    for p in parses:
        k = p["root"] if p["primary_pos"] == "Verb" else p["lemma"]
        seen.setdefault(k, len(seen))
        out.append(-float(seen[k]))
    return out


def counted(p):
    return sum(1 for m in p["morphemes"] if m not in ("Nom", "A3sg"))


def copula(p):
    return any(len(m) >= 3 and m.startswith("Cop") for m in p["morphemes"])


def bare_function(p):
    return len(p["morphemes"]) == 1 and p["primary_pos"] in ("Conj", "Postp", "Q")


def upper(t):
    c = t[:1]
    return bool(c) and (("A" <= c <= "Z") or (ord(c) >= 0xC0 and c.isupper()))


DEFAULT = {"final_verb": 3.5, "final_copula": 2.5, "proper": 5.0, "det_noun": 2.1, "adj_noun": 2.0,
           "after_adj": 1.5, "after_pron": 1.0, "length": 0.05, "closed": 0.1, "prior": 0.0}


def choose(tokens, analyses, priors, w):
    chosen = []
    n = len(tokens)
    for i, cands in enumerate(analyses):
        if len(cands) <= 1:
            chosen.append(cands[0] if cands else None)
            continue
        final = i + 1 == n or (i + 2 == n and tokens[-1] in ("…", ".", "!", "?"))
        best, best_v = 0, None
        for ci, c in enumerate(cands):
            v = c["score"]
            if final:
                if c["pos"] == "Verb":
                    v += w["final_verb"]
                elif copula(c):
                    v += w["final_copula"]
            k = counted(c)
            if upper(tokens[i]) and c["secondary_pos"] == "Prop" and (k == 1 or (k > 1 and "'" in tokens[i])):
                v += w["proper"]
            for j in range(i + 1, n):
                nxt = analyses[j]
                if not nxt or any(bare_function(q) for q in nxt):
                    break
                if any(q["pos"] == "Adj" for q in nxt):
                    continue
                if any(q["pos"] == "Noun" and q["secondary_pos"] != "Prop" for q in nxt):
                    if c["pos"] == "Det":
                        v += w["det_noun"]
                    elif c["pos"] == "Adj":
                        v += w["adj_noun"]
                break
            if i > 0 and chosen[i - 1] is not None:
                p = chosen[i - 1]
                if (p["pos"] == "Adj" and c["pos"] == "Noun" and not copula(p) and not copula(c)
                        and not any(bare_function(q) for q in cands)):
                    v += w["after_adj"]
                if p["pos"] == "Pron" and c["pos"] == "Verb" and k >= 2:
                    v += w["after_pron"]
            v -= w["length"] * k
            if c["primary_pos"] == "Q" or (k == 1 and c["primary_pos"] in ("Pron", "Conj")):
                v += w["closed"]
            v += w["prior"] * priors[i][ci]
            if best_v is None or v > best_v or (v == best_v and "P2sg" not in c["morphemes"]
                                                and "P2sg" in cands[best]["morphemes"]):
                best, best_v = ci, v
        chosen.append(cands[best])
    return chosen


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--every", type=int, default=5)
    ap.add_argument("--search", action="store_true", help="also search every bonus weight")
    args = ap.parse_args()
    total, by_pos = load_freq()
    morph = _core.Morphology()
    data = []
    for words in sentences(args.every):
        tokens = [w for w, _, _ in words]
        analyses = [morph.analyze(t) for t in tokens]
        golds = [treebank_key(l, u) if l != "_" and u != "PUNCT" else None for _, l, u in words]
        for a in analyses:
            for p in a:  # the dict has no derived pos; replay it from the last tags
                p["pos"] = p["primary_pos"]
        priors = [lemma_ranks(a) for a in analyses]
        data.append((tokens, analyses, priors, golds))
    # The dict form lacks the derived part of speech: ask the disambiguator
    # for it through JSON-free means is not possible, so derive it from tags.
    for tokens, analyses, _, _ in data:
        for a in analyses:
            for p in a:
                p["pos"] = derived_pos(p)
    def accuracy(w):
        right = n = 0
        for tokens, analyses, priors, golds in data:
            for c, g in zip(choose(tokens, analyses, priors, w), golds):
                if g is None:
                    continue
                n += 1
                if c is not None:
                    right += _core.to_turkish_lower(c["root"] if c["primary_pos"] == "Verb" else c["lemma"]) == g
        return right / n

    first = sum(1 for _, analyses, _, golds in data for a, g in zip(analyses, golds) if g is not None and a
                and _core.to_turkish_lower(a[0]["root"] if a[0]["primary_pos"] == "Verb" else a[0]["lemma"]) == g)
    n = sum(1 for *_, golds in data for g in golds if g is not None)
    print(f"first analysis {first / n:.4f}; disambiguator as specified {accuracy(DEFAULT):.4f}")
    # The prior alone, the specified bonuses kept.
    for prior in (0.5, 1.0, 2.0, 3.0, 5.0):
        print(f"prior {prior}: {accuracy(dict(DEFAULT, prior=prior)):.4f}")
    if not args.search:
        return
    # Coordinate search: each weight in turn over a few multiples of its
    # value, kept when it helps; two sweeps.
    w = dict(DEFAULT)
    w["prior"] = 0.3
    best = accuracy(w)
    for _ in range(2):
        for name in DEFAULT:
            for factor in (0.0, 0.25, 0.5, 1.5, 2.0):
                trial = dict(w)
                trial[name] = (w[name] or 0.1) * factor
                a = accuracy(trial)
                if a > best + 1e-4:
                    best, w = a, trial
        print(f"{best:.4f}  " + " ".join(f"{k}={v:g}" for k, v in w.items()))


ADJ = {"RelClitic", "With", "Without", "PresPart", "PastPart", "FutPart", "Related", "DevGin", "DevGen"}
NOUN = {"Dim", "Ness", "Agt", "Inf", "ActN", "Manner", "DevN", "DevGi"}
VERB = {"NounToVerb", "BecomeVerb", "CausVerb"}
ADV = {"AdvErek", "AdvInce", "AdvIp", "While", "SinceDoingSo", "WithoutHavingDoneSo"}
CASES = {"A3pl", "P1sg", "P2sg", "P3sg", "P1pl", "P2pl", "P3pl", "Acc", "Dat", "Loc", "Abl", "Gen", "Ins"}


def derived_pos(p):
    pos = p["primary_pos"]
    tags = p["morphemes"][1:]
    if pos in ("Noun", "Pron") and tags[:2] == ["A3sg", "Nom"]:
        return pos
    for t in tags:
        if t in ADJ:
            pos = "Adj"
        elif t in NOUN:
            pos = "Noun"
        elif t in VERB:
            pos = "Verb"
        elif t in ADV or (t == "Ly" and pos == "Adj"):
            pos = "Adv"
        elif t in CASES and pos == "Adj":
            pos = "Noun"
    return pos


if __name__ == "__main__":
    main()

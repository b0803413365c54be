"""The peers of bench_analytics.py, run in their own interpreters.

    PYTHON analytics_peer_runner.py TASK INPUT.json OUTPUT.json

TASK is one of
* ``crf``: trains a linear-chain CRF (sklearn-crfsuite) with word-shape
  features on the training sentences and tags the test sentences (BIO
  labels); input {"train": [[tokens, labels], ...], "test": [tokens, ...]};
* ``yake``: the top 10 keywords of each document with yake's Turkish stop
  words; input {"docs": [text, ...]};
* ``sumy``: sumy's TextRank summary (3 sentences) of each document, over the
  sentences given (the same split selvo makes), words as \\w+ runs in lower
  case, yake's Turkish stop words; input {"docs": [[sentence, ...], ...]}.

The output holds the results and the seconds the work took.
"""

from __future__ import annotations

import json
import re
import sys
import time


def shape(w: str) -> str:
    out = []
    for ch in w:
        c = "X" if ch.isupper() else "x" if ch.isalpha() else "d" if ch.isdigit() else ch
        if not out or out[-1] != c:
            out.append(c)
    return "".join(out)


def token_features(tokens: list[str], i: int) -> dict:
    w = tokens[i]
    low = w.lower()
    f = {
        "bias": 1.0,
        "low": low,
        "suf2": low[-2:],
        "suf3": low[-3:],
        "suf4": low[-4:],
        "pre3": low[:3],
        "shape": shape(w),
        "title": w[:1].isupper(),
        "upper": w.isupper(),
        "digit": w.isdigit(),
        "apos": w[:1] in "'’",
        "len": min(len(w), 10),
        "first": i == 0,
    }
    for d in (-2, -1, 1, 2):
        j = i + d
        if 0 <= j < len(tokens):
            v = tokens[j]
            f[f"{d}:low"] = v.lower()
            f[f"{d}:shape"] = shape(v)
            f[f"{d}:title"] = v[:1].isupper()
            f[f"{d}:apos"] = v[:1] in "'’"
        else:
            f[f"{d}:none"] = True
    return f


def run_crf(data: dict) -> dict:
    import sklearn_crfsuite

    t0 = time.perf_counter()
    X = [[token_features(toks, i) for i in range(len(toks))] for toks, _ in data["train"]]
    y = [labels for _, labels in data["train"]]
    crf = sklearn_crfsuite.CRF(algorithm="lbfgs", c1=0.1, c2=0.05, max_iterations=100,
                               all_possible_transitions=True)
    crf.fit(X, y)
    t1 = time.perf_counter()
    Xt = [[token_features(toks, i) for i in range(len(toks))] for toks in data["test"]]
    pred = crf.predict(Xt)
    t2 = time.perf_counter()
    return {"labels": [list(p) for p in pred], "train_seconds": t1 - t0, "predict_seconds": t2 - t1}


def run_yake(data: dict) -> dict:
    import yake

    extractor = yake.KeywordExtractor(lan="tr", n=3, top=10)
    t0 = time.perf_counter()
    out = [[kw for kw, _ in extractor.extract_keywords(doc)] for doc in data["docs"]]
    return {"keywords": out, "seconds": time.perf_counter() - t0, "stopwords": sorted(extractor.stopword_set)}


class _GivenSentences:
    """A sumy tokenizer over sentences split beforehand."""

    def __init__(self, sentences: list[str]) -> None:
        self.sentences = sentences

    def to_sentences(self, text: str) -> list[str]:
        return self.sentences

    def to_words(self, sentence: str) -> list[str]:
        return re.findall(r"\w+", sentence.lower())


def run_sumy(data: dict) -> dict:
    from sumy.parsers.plaintext import PlaintextParser
    from sumy.summarizers.text_rank import TextRankSummarizer

    summarizer = TextRankSummarizer()
    summarizer.stop_words = frozenset(data["stopwords"])
    out = []
    t0 = time.perf_counter()
    for sentences in data["docs"]:
        parser = PlaintextParser.from_string("\n".join(sentences), _GivenSentences(sentences))
        chosen = [str(s) for s in summarizer(parser.document, 3)]
        out.append([sentences.index(s) for s in chosen])
    return {"indices": out, "seconds": time.perf_counter() - t0}


def main() -> int:
    task, src, dst = sys.argv[1:4]
    with open(src, encoding="utf-8") as f:
        data = json.load(f)
    result = {"crf": run_crf, "yake": run_yake, "sumy": run_sumy}[task](data)
    with open(dst, "w", encoding="utf-8") as f:
        json.dump(result, f, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())

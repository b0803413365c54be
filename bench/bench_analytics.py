"""Text analytics: named entities, keywords, summaries and readability, each
beside a peer run in the same invocation.

* Named entities: precision, recall and F1 per label (PER, LOC, ORG) on the
  held-out slice of ner-news.txt (its last 10 %, tools/ner_split.py), which
  no word list of selvo was built from; beside a CRF (sklearn-crfsuite,
  word-shape features) trained in this run on the rest of the file. Entities
  match when label, start and end agree exactly. The corpus is tokenized
  (endings after an apostrophe and punctuation stand apart); selvo reads
  each sentence written as ordinary text ("İstanbul'un", "dedi,"), the CRF
  reads the corpus tokens, and both are scored on the same character spans
  of the written sentence.
* Keywords: top-10 overlap with yake (Turkish stop words) on 50 news
  documents (articles of the held-out slice, 6 to 20 sentences): yake's
  phrases are stemmed word by word with selvo's stemmer, then compared as
  phrases and as sets of stems. ``--show N`` prints both lists for the
  first N documents, for reading.
* Summaries: sentence overlap with sumy's TextRank (3 sentences) on the
  same documents, both over selvo's sentence split.
* Speed of the four functions on the 50 documents, and the peers' times.

Run:
  python bench/bench_analytics.py [--crf PYTHON] [--yake PYTHON] [--sumy PYTHON]
                                  [--show N] [--dev] [--errors N]
PYTHON is an interpreter with that package installed (defaults
/work/peers/crfsuite, /work/peers/yake, /work/peers/sumy). --dev measures
the entity recognizer on lines 22,001-24,800 instead (inside the part the
lists were built from: for looking at errors, not a result); --errors N
prints N missed and N spurious entities per label.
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

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
from corpus import DATA  # noqa: E402
from ner_split import held_out_lines, training_lines  # noqa: E402

from selvo import _core  # noqa: E402

PEERS = "/work/peers"
NER_CORPUS = os.path.join(DATA, "corpora", "ner-news.txt")
ENAMEX = re.compile(r'<b_enamex TYPE="(\w+)">(.*?)<e_enamex>')
LABELS = {"PERSON": "PER", "LOCATION": "LOC", "ORGANIZATION": "ORG"}
ATTACH_LEFT = {",", ".", ";", ":", "!", "?", ")", "...", "…", "%"}


# ---------------------------------------------------------------------------
# ner-news.txt lines as tokens, BIO labels and written sentences


def parse_line(line: str) -> tuple[list[str], list[str]]:
    tokens, labels, pos = [], [], 0
    for m in ENAMEX.finditer(line):
        for t in line[pos:m.start()].split():
            tokens.append(t)
            labels.append("O")
        label = LABELS[m.group(1)]
        for k, t in enumerate(m.group(2).split()):
            tokens.append(t)
            labels.append(("B-" if k == 0 else "I-") + label)
        pos = m.end()
    for t in line[pos:].split():
        tokens.append(t)
        labels.append("O")
    return tokens, labels


def written(tokens: list[str]) -> tuple[str, list[tuple[int, int]]]:
    """The tokens written as ordinary text: an ending after an apostrophe and
    closing punctuation join the word before them, an opening bracket the
    word after it. Returns the text and each token's character span."""
    text, spans = "", []
    for i, t in enumerate(tokens):
        glue = i > 0 and (t in ATTACH_LEFT or (t[:1] in "'’" and len(t) > 1 and tokens[i - 1][-1:].isalnum())
                          or tokens[i - 1] == "(")
        if i > 0 and not glue:
            text += " "
        spans.append((len(text), len(text) + len(t)))
        text += t
    return text, spans


def entity_spans(labels: list[str], spans: list[tuple[int, int]]) -> set[tuple[int, int, str]]:
    out, start, kind = set(), None, None
    for i, lab in enumerate(labels + ["O"]):
        if start is not None and (lab == "O" or lab.startswith("B-") or lab[2:] != kind):
            out.add((spans[start][0], spans[i - 1][1], kind))
            start, kind = None, None
        if lab.startswith("B-") or (lab.startswith("I-") and start is None):
            start, kind = i, lab[2:]
    return out


def char_offsets(text: str) -> dict[int, int]:
    """Byte offset -> character offset, for every character boundary."""
    out, b = {}, 0
    for i, ch in enumerate(text):
        out[b] = i
        b += len(ch.encode("utf-8"))
    out[b] = len(text)
    return out


def selvo_entities(text: str) -> set[tuple[int, int, str]]:
    to_char = char_offsets(text)
    return {(to_char[e["start"]], to_char[e["end"]], e["label"])
            for e in json.loads(_core.extract_entities_json(text)) if e["label"] in ("PER", "LOC", "ORG")}


def scores(gold: list[set], pred: list[set]) -> dict[str, tuple[float, float, float, int]]:
    out = {}
    for label in ("PER", "LOC", "ORG", "all"):
        tp = fp = fn = 0
        for g, p in zip(gold, pred):
            g = {e for e in g if label in ("all", e[2])}
            p = {e for e in p if label in ("all", e[2])}
            tp += len(g & p)
            fp += len(p - g)
            fn += len(g - p)
        prec = tp / (tp + fp) if tp + fp else 0.0
        rec = tp / (tp + fn) if tp + fn else 0.0
        f1 = 2 * prec * rec / (prec + rec) if prec + rec else 0.0
        out[label] = (prec, rec, f1, tp + fn)
    return out


def run_peer(python: str, task: str, data: dict) -> dict:
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.json"), os.path.join(tmp, "out.json")
        with open(src, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False)
        subprocess.run([python, os.path.join(HERE, "analytics_peer_runner.py"), task, src, dst], check=True)
        with open(dst, encoding="utf-8") as f:
            return json.load(f)


def measure_ner(args) -> None:
    train_lines = training_lines(NER_CORPUS)
    if args.dev:
        test_lines, train_lines = train_lines[22000:], train_lines[:22000]
        print("\n== Named entities: DEV lines 22,001-24,800 (the lists were built from them: not a result)")
    else:
        test_lines = held_out_lines(NER_CORPUS)
        print(f"\n== Named entities: held-out lines 24,801-27,556 of ner-news.txt ({len(test_lines)} sentences)")
    train = [parse_line(line) for line in train_lines]
    train = [(t, lab) for t, lab in train if t]
    test = [parse_line(line) for line in test_lines]
    test = [(t, lab) for t, lab in test if t]
    texts, gold, token_spans = [], [], []
    for toks, labs in test:
        text, spans = written(toks)
        texts.append(text)
        token_spans.append(spans)
        gold.append(entity_spans(labs, spans))

    t0 = time.perf_counter()
    ours = [selvo_entities(text) for text in texts]
    ours_seconds = time.perf_counter() - t0
    ours_scores = scores(gold, ours)

    crf_scores = None
    if args.crf and os.path.exists(args.crf):
        res = run_peer(args.crf, "crf", {"train": train, "test": [t for t, _ in test]})
        crf = [entity_spans(labs, spans) for labs, spans in zip(res["labels"], token_spans)]
        crf_scores = scores(gold, crf)
        print(f"CRF: trained on {len(train)} sentences in {res['train_seconds']:.0f} s; "
              f"tags the test sentences in {res['predict_seconds']:.2f} s")
    else:
        print(f"(no CRF: {args.crf} not found)")
    print(f"selvo: {ours_seconds:.2f} s for the {len(texts)} test sentences")
    print(f"{'label':<6}{'gold':>6}   {'selvo P':>8}{'R':>7}{'F1':>7}   {'CRF P':>8}{'R':>7}{'F1':>7}")
    for label in ("PER", "LOC", "ORG", "all"):
        p, r, f, n = ours_scores[label]
        line = f"{label:<6}{n:>6}   {p:8.3f}{r:7.3f}{f:7.3f}"
        if crf_scores:
            cp, cr, cf, _ = crf_scores[label]
            line += f"   {cp:8.3f}{cr:7.3f}{cf:7.3f}"
        print(line)
    # selvo writes a capitalised form of address after a name as part of
    # it ("Ayşe Hanım"); the corpus leaves it out ("Ayşe" Hanım).
    address = re.compile(r" (Bey|Hanım|Paşa|Efendi|Beyefendi|Hanımefendi)$")
    trimmed = []
    for text, p in zip(texts, ours):
        trimmed.append({(a, b - len(m.group(0)), lab) if lab == "PER" and (m := address.search(text[a:b])) else
                        (a, b, lab) for a, b, lab in p})
    tp, tr, tf, _ = scores(gold, trimmed)["PER"]
    print(f"(PER with the form of address after a name left out, as the corpus marks names: "
          f"P {tp:.3f} R {tr:.3f} F1 {tf:.3f})")
    if args.errors:
        for label in ("PER", "LOC", "ORG"):
            missed, spurious = [], []
            for text, g, p in zip(texts, gold, ours):
                for e in sorted(g - p):
                    if e[2] == label:
                        other = [x for x in p if x[0] < e[1] and e[0] < x[1]]
                        missed.append(f"{text[e[0]:e[1]]!r} got {[(text[x[0]:x[1]], x[2]) for x in other]}")
                for e in sorted(p - g):
                    if e[2] == label:
                        other = [x for x in g if x[0] < e[1] and e[0] < x[1]]
                        spurious.append(f"{text[e[0]:e[1]]!r} gold {[(text[x[0]:x[1]], x[2]) for x in other]}")
            print(f"-- {label}: {len(missed)} missed, e.g.")
            for m in missed[:: max(1, len(missed) // args.errors)][: args.errors]:
                print("   ", m)
            print(f"-- {label}: {len(spurious)} spurious, e.g.")
            for m in spurious[:: max(1, len(spurious) // args.errors)][: args.errors]:
                print("   ", m)


# ---------------------------------------------------------------------------
# Keywords, summaries, speed


def news_documents(n_docs: int = 50, min_sentences: int = 6, max_sentences: int = 20) -> list[str]:
    """News documents from the held-out slice: its lines of fewer than five
    tokens (headlines, bylines, "Ankara - Milliyet") end an article; the
    first n_docs articles of at least min_sentences sentences, cut at
    max_sentences, markup removed, each sentence written as ordinary text
    and closed with a period."""
    articles, current = [], []
    for line in held_out_lines(NER_CORPUS) + [""]:
        toks, _ = parse_line(line)
        if len(toks) < 5:
            if len(current) >= min_sentences:
                articles.append(" ".join(current[:max_sentences]))
            current = []
            continue
        text, _ = written(toks)
        current.append(text if text[-1] in ".!?" else text + ".")
    return articles[:n_docs]


def stem_phrase(phrase: str) -> str:
    return " ".join(_core.stem(w) for w in re.findall(r"\w+", phrase))


def measure_keywords(args, docs: list[str]) -> None:
    print(f"\n== Keywords: top 10 beside yake on {len(docs)} news documents")
    t0 = time.perf_counter()
    ours = [[k["keyword"] for k in json.loads(_core.extract_keywords_json(d, 10))] for d in docs]
    ours_seconds = time.perf_counter() - t0
    if not (args.yake and os.path.exists(args.yake)):
        print(f"(no yake: {args.yake} not found)")
        return None
    res = run_peer(args.yake, "yake", {"docs": docs})
    theirs = [[stem_phrase(k) for k in kws] for kws in res["keywords"]]
    phrase_overlap = [len(set(a) & set(b)) for a, b in zip(ours, theirs)]
    stem_jaccard = []
    for a, b in zip(ours, theirs):
        sa = {w for k in a for w in k.split()}
        sb = {w for k in b for w in k.split()}
        stem_jaccard.append(len(sa & sb) / len(sa | sb) if sa | sb else 1.0)
    mean_words = sum(len(k.split()) for a in ours for k in a) / max(1, sum(len(a) for a in ours))
    mean_words_yake = sum(len(k.split()) for a in theirs for k in a) / max(1, sum(len(a) for a in theirs))
    print(f"same phrase in both top-10 lists: {sum(phrase_overlap) / len(docs):.2f} of 10 per document "
          f"(documents with any: {sum(1 for x in phrase_overlap if x) }/{len(docs)})")
    print(f"stems shared by the two top-10 lists (Jaccard): {sum(stem_jaccard) / len(docs):.3f}")
    print(f"words per keyword: selvo {mean_words:.2f}, yake {mean_words_yake:.2f}")
    print(f"time for {len(docs)} documents: selvo {ours_seconds * 1e3:.1f} ms, yake {res['seconds'] * 1e3:.1f} ms "
          f"(ratio {res['seconds'] / ours_seconds:.1f}x)")
    for k in range(min(args.show, len(docs))):
        print(f"-- document {k + 1}: {docs[k][:160]}...")
        print("   selvo:", " | ".join(ours[k]))
        print("   yake: ", " | ".join(res["keywords"][k]))
    return res["stopwords"]


def measure_summaries(args, docs: list[str], stopwords) -> None:
    print(f"\n== Summaries: 3 sentences beside sumy's TextRank on {len(docs)} documents")
    sentence_lists = [[s for _, _, s in [(a, b, t) for t, a, b in _core._sentences(d)]] for d in docs]
    t0 = time.perf_counter()
    ours = [_core.summarize(d, 3) for d in docs]
    ours_seconds = time.perf_counter() - t0
    if not (args.sumy and os.path.exists(args.sumy)) or stopwords is None:
        print(f"(no sumy: {args.sumy} not found, or no stop words from yake)")
        return
    res = run_peer(args.sumy, "sumy", {"docs": sentence_lists, "stopwords": stopwords})
    overlap = []
    for mine, idx, sents in zip(ours, res["indices"], sentence_lists):
        theirs = {sents[i] for i in idx}
        overlap.append(len(set(mine) & theirs))
    n = len(docs)
    print(f"sentences in common: {sum(overlap) / n:.2f} of 3 per document; "
          f"documents with 3/2/1/0 in common: {sum(1 for x in overlap if x == 3)}/"
          f"{sum(1 for x in overlap if x == 2)}/{sum(1 for x in overlap if x == 1)}/{sum(1 for x in overlap if x == 0)}")
    print(f"time for {n} documents: selvo {ours_seconds * 1e3:.1f} ms, sumy {res['seconds'] * 1e3:.1f} ms "
          f"(ratio {res['seconds'] / ours_seconds:.1f}x)")


def measure_speed(docs: list[str]) -> None:
    print(f"\n== Speed on the {len(docs)} documents ({sum(len(d.encode()) for d in docs) / len(docs) / 1024:.1f} KB "
          "each on average), best of 3 passes")
    size = sum(len(d.encode()) for d in docs)
    for name, fn in (("analyze_readability_json", _core.analyze_readability_json),
                     ("extract_keywords_json", _core.extract_keywords_json),
                     ("summarize", _core.summarize),
                     ("extract_entities_json", _core.extract_entities_json)):
        best = float("inf")
        for _ in range(3):
            t0 = time.perf_counter()
            for d in docs:
                fn(d)
            best = min(best, time.perf_counter() - t0)
        print(f"{name:<26} {best / len(docs) * 1e3:8.2f} ms a document   {size / best / 1e6:6.2f} MB/s")


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--crf", default=os.path.join(PEERS, "crfsuite", "bin", "python"))
    ap.add_argument("--yake", default=os.path.join(PEERS, "yake", "bin", "python"))
    ap.add_argument("--sumy", default=os.path.join(PEERS, "sumy", "bin", "python"))
    ap.add_argument("--show", type=int, default=0, help="print both keyword lists of the first N documents")
    ap.add_argument("--dev", action="store_true", help="measure entities on lines 22,001-24,800 (not a result)")
    ap.add_argument("--errors", type=int, default=0, help="print examples of entity errors")
    ap.add_argument("--only", choices=["ner", "keywords", "speed"], default=None)
    args = ap.parse_args()
    if args.only in (None, "ner"):
        measure_ner(args)
    if args.only in (None, "keywords", "speed"):
        docs = news_documents()
        if args.only != "speed":
            stopwords = measure_keywords(args, docs)
            measure_summaries(args, docs, stopwords)
        measure_speed(docs)
    return 0


if __name__ == "__main__":
    sys.exit(main())

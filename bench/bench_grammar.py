"""The grammar checker on real text: false alarms, recall and speed.

1. False alarms. Every sentence of the UD Turkish dev treebanks (edited
   text; a sentence that occurs in two treebanks is checked once) is checked
   on its own. Findings per 1,000 words, per rule. For each rule a fixed
   random sample of at most 100 findings is looked up in the hand labels of
   bench/data/grammar-dev-labels.tsv (real error / false alarm); findings of
   the sample without a label are counted as unlabelled. `--dump FILE`
   writes the sampled findings without a label, with their sentences, ready
   to be labelled. A finding is labelled "error" when the text it points at
   is wrong by the written standard (TDK spelling rules), even if the
   proposed replacement is not the right one; "false" when the text is
   correct. A lowercase start counts as an error only for a complete
   sentence, not for a fragment left by the treebank's sentence splitting, a
   list item or a number the treebank spelled out in words.
2. Recall. The error set of grammar_error_set.py (one known error per
   sentence, reproducible from --seed): per category, the share of sentences
   where a finding touches the error ("found"), where the findings touching
   it restore the original words ("replaced"), and where the corrected
   sentence equals the original ("sentence").
3. Speed: words per second of `check` over the dev sentences, one call per
   sentence and one call for the whole text.

Run with the Python that has selvo installed:
    python bench/bench_grammar.py [--seed N] [--dump FILE] [--show RULE]
"""

from __future__ import annotations

import argparse
import collections
import csv
import glob
import json
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from corpus import DATA  # noqa: E402
from grammar_error_set import build_error_set, read_treebanks  # noqa: E402
from grammar_rules import RULE_ORDER, rule_of  # noqa: E402

import selvo  # noqa: E402
from selvo import _core  # noqa: E402

LABELS = os.path.join(os.path.dirname(__file__), "data", "grammar-dev-labels.tsv")
SAMPLE = 100


def word_count(text: str) -> int:
    return sum(1 for _, _, _, kind in _core._tokens(text) if kind in ("Word", "WordWithApostrophe", "Abbreviation"))


def finding_key(sent_id: str, f: dict) -> tuple[str, int, int, str]:
    return (sent_id, f["start_offset"], f["end_offset"], f["replacement"])


def read_labels() -> dict[tuple[str, int, int, str], str]:
    labels = {}
    if not os.path.exists(LABELS):
        return labels
    with open(LABELS, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            key = (row["sent_id"], int(row["start"]), int(row["end"]), row["replacement"])
            labels[key] = row["label"]
    return labels


def false_alarms(checker: selvo.GrammarChecker, seed: int, dump: str | None, show: str | None) -> None:
    sentences = read_treebanks()
    seen = set()
    unique = []
    for s in sentences:
        if s.text not in seen:
            seen.add(s.text)
            unique.append(s)
    words = 0
    by_rule: dict[str, list[tuple[object, dict]]] = collections.defaultdict(list)
    for s in unique:
        words += word_count(s.text)
        for f in json.loads(checker.check_json(s.text))["findings"]:
            by_rule[rule_of(f)].append((s, f))
    labels = read_labels()
    rng = random.Random(seed)
    total = sum(len(v) for v in by_rule.values())
    print(f"False alarms on the UD dev treebanks: {len(unique)} sentences, {words} words, {total} findings "
          f"({1000 * total / words:.2f} per 1,000 words)")
    print(f"{'rule':<6}{'findings':>9}{'per 1k':>8}{'sample':>8}{'errors':>8}{'false':>7}{'unlab.':>8}")
    to_dump = []
    for rule in RULE_ORDER + ["?"]:
        found = by_rule.get(rule, [])
        if not found:
            continue
        sample = found if len(found) <= SAMPLE else rng.sample(found, SAMPLE)
        real = false = unlabelled = 0
        for s, f in sample:
            label = labels.get(finding_key(s.sent_id, f))
            if label == "error":
                real += 1
            elif label == "false":
                false += 1
            else:
                unlabelled += 1
                to_dump.append((rule, s, f))
        print(f"{rule:<6}{len(found):>9}{1000 * len(found) / words:>8.2f}{len(sample):>8}{real:>8}{false:>7}"
              f"{unlabelled:>8}")
        if show and rule == show:
            for s, f in sample:
                label = labels.get(finding_key(s.sent_id, f), "?")
                print(f"    [{label}] {f['original_text']!r} -> {f['replacement']!r}   | {s.text}")
    if dump:
        with open(dump, "w", encoding="utf-8", newline="") as out:
            w = csv.writer(out, delimiter="\t", lineterminator="\n")
            w.writerow(["rule", "sent_id", "start", "end", "original", "replacement", "label", "sentence"])
            for rule, s, f in to_dump:
                w.writerow([rule, s.sent_id, f["start_offset"], f["end_offset"], f["original_text"], f["replacement"],
                            "", s.text])
        # Labels go into LABELS without the sentence column: the labels file
        # keeps no treebank text.
        print(f"wrote {len(to_dump)} unlabelled findings to {dump}")


def apply(text: str, findings: list[dict]) -> str:
    data = text.encode("utf-8")
    for f in sorted(findings, key=lambda f: -f["start_offset"]):
        data = data[: f["start_offset"]] + f["replacement"].encode("utf-8") + data[f["end_offset"] :]
    return data.decode("utf-8", errors="replace")


def recall(checker: selvo.GrammarChecker, seed: int) -> None:
    items = build_error_set(seed)
    by_cat: dict[str, list[int]] = collections.defaultdict(lambda: [0, 0, 0, 0])
    by_kind: dict[tuple[str, str], list[int]] = collections.defaultdict(lambda: [0, 0, 0, 0])
    for item in items:
        result = json.loads(checker.check_json(item["text"]))
        start, end = item["error_start"], item["error_end"]
        touching = [f for f in result["findings"] if f["start_offset"] < end and f["end_offset"] > start]
        counts = (1, bool(touching), bool(touching) and apply(item["text"], touching) == item["original"],
                  result["corrected"] == item["original"])
        for row in (by_cat[item["category"]], by_kind[item["category"], item["kind"]]):
            for i, v in enumerate(counts):
                row[i] += v
    print(f"\nRecall on {len(items)} sentences with one known error each (seed {seed})")
    print(f"{'category':<34}{'n':>5}{'found':>9}{'replaced':>10}{'sentence':>10}")

    def line(label: str, row: list[int]) -> None:
        n = row[0]
        print(f"{label:<34}{n:>5}{row[1] / n:>9.0%}{row[2] / n:>10.0%}{row[3] / n:>10.0%}")

    totals = [0, 0, 0, 0]
    for cat, row in by_cat.items():
        line(cat, row)
        kinds = [k for c, k in by_kind if c == cat]
        if len(kinds) > 1 and cat != "common confusion":
            for k in kinds:
                line("  " + k, by_kind[cat, k])
        totals = [a + b for a, b in zip(totals, row)]
    line("all", totals)


def speed(checker: selvo.GrammarChecker) -> None:
    texts = [s.text for s in read_treebanks()]
    words = sum(word_count(t) for t in texts)
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        for t in texts:
            checker.check_json(t)
        best = min(best, time.perf_counter() - start)
    whole = " ".join(texts)
    start = time.perf_counter()
    checker.check_json(whole)
    one = time.perf_counter() - start
    print(f"\nSpeed: {words} words in {len(texts)} sentences: {words / best:,.0f} words/s one sentence a call, "
          f"{words / one:,.0f} words/s the whole text in one call")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=2024)
    parser.add_argument("--dump", help="write the unlabelled sampled findings to this TSV file")
    parser.add_argument("--show", help="print the sampled findings of one rule (e.g. O7)")
    parser.add_argument("--part", choices=["all", "false", "recall", "speed"], default="all")
    args = parser.parse_args()
    checker = selvo.GrammarChecker()
    if args.part in ("all", "false"):
        false_alarms(checker, args.seed, args.dump, args.show)
    if args.part in ("all", "recall"):
        recall(checker, args.seed)
    if args.part in ("all", "speed"):
        speed(checker)


if __name__ == "__main__":
    main()

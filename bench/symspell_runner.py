"""Runs symspellpy inside its own interpreter for bench_normalization.py.

Usage: python symspell_runner.py DICTIONARY JOB.json OUT.json
DICTIONARY holds "word<TAB>count" lines (the corpus counts selvo builds,
core/data/normalization/word_frequency.txt); JOB.json is {"suggest": [word,
...]} and OUT.json receives {"suggest": {"results": [[word, ...], ...],
"times": [seconds, ...]}}: up to ten suggestions within two edits, nearest
first, then most frequent (Verbosity.ALL).
"""

from __future__ import annotations

import json
import sys
import time


def main() -> None:
    from symspellpy import SymSpell, Verbosity

    dictionary, job_path, out_path = sys.argv[1:4]
    sym = SymSpell(max_dictionary_edit_distance=2, prefix_length=7)
    sym.load_dictionary(dictionary, term_index=0, count_index=1, separator="\t", encoding="utf-8")
    with open(job_path, encoding="utf-8") as f:
        job = json.load(f)
    results, times = [], []
    for w in job["suggest"]:
        start = time.perf_counter()
        found = sym.lookup(w, Verbosity.ALL, max_edit_distance=2)
        times.append(time.perf_counter() - start)
        results.append([s.term for s in found[:10]])
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump({"suggest": {"results": results, "times": times}}, f, ensure_ascii=False)


if __name__ == "__main__":
    main()

"""BM25 rankings for bench_retrieval.py, run with the Python of a virtual
environment that has ``rank-bm25`` and ``bm25s`` (they are not installed
beside selvo). Reads a JSON file {"passages": [[token, ...], ...],
"queries": [[token, ...], ...], "k": 10} and prints, as JSON, for each
library the top-k passage ids of every query and the indexing and query
times."""

import json
import sys
import time


def main() -> None:
    job = json.load(open(sys.argv[1], encoding="utf-8"))
    passages, queries, k = job["passages"], job["queries"], job["k"]
    out = {}

    import numpy as np
    from rank_bm25 import BM25Okapi

    t = time.perf_counter()
    bm = BM25Okapi(passages)
    t_index = time.perf_counter() - t
    t = time.perf_counter()
    tops = []
    for q in queries:
        scores = bm.get_scores(q)
        tops.append([int(i) for i in np.argsort(-scores, kind="stable")[:k]])
    out["rank-bm25"] = {"top": tops, "index_s": t_index, "query_s": time.perf_counter() - t}

    import bm25s

    t = time.perf_counter()
    retriever = bm25s.BM25()
    retriever.index(passages, show_progress=False)
    t_index = time.perf_counter() - t
    t = time.perf_counter()
    # bm25s takes token lists directly when given as lists of lists of str.
    results, _ = retriever.retrieve(queries, k=min(k, len(passages)), show_progress=False, n_threads=1)
    out["bm25s"] = {"top": [[int(i) for i in row] for row in results], "index_s": t_index,
                    "query_s": time.perf_counter() - t}
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()

"""The Dask recipe on a real scheduler: two worker processes mask a few
hundred prompts (a vault each) and embed the masked text."""

import json
import os
import pathlib

import pytest

if os.environ.get("CI"):
    import dask.distributed  # noqa: F401  (CI installs it: a missing Dask is a failure there)
else:
    pytest.importorskip("dask.distributed")

import dask.bag as db
from dask.distributed import Client, LocalCluster

from selvo import _core
from selvo.dask import protect_bag, protect_on_cluster
from selvo.parallel import protect_batch, restore_batch

PROMPTS = [
    json.loads(line)["text"]
    for line in (pathlib.Path(__file__).parent / "data" / "pii_prompts.jsonl").read_text(encoding="utf-8").splitlines()
]


def test_masking_and_embedding_on_two_worker_processes():
    texts = [f"{p} (kayıt {i})" for i, p in enumerate(PROMPTS * 4)]
    engine = _core.TurkishPiiEngine(disabled_types=["TEL"])
    with LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None, host="127.0.0.1"
    ) as cluster, Client(cluster, timeout=60) as client:
        workers = client.scheduler_info()["workers"]
        assert len(workers) == 2
        records = protect_on_cluster(client, texts, engine=engine, partitions=8, timeout=120)
        bag = protect_bag(db.from_sequence(texts[:40], npartitions=4), engine, vectors="1bit")
        from_bag = client.compute(bag).result(timeout=120)
        pids = client.run(os.getpid)
    assert len(set(pids.values()) | {os.getpid()}) == 3  # two processes of their own

    local = protect_batch(texts, engine)
    assert [r["masked_text"] for r in records] == local["masked_text"]
    assert [r["vector"] for r in records] == local["vector"]
    # The engine's settings travelled: telephone numbers stay as written.
    assert any("0533 396 47 61" in r["masked_text"] for r in records)
    # One vault per prompt, kept beside its masked text, restores it.
    assert restore_batch([r["masked_text"] for r in records], [r["vault"] for r in records]) == texts
    # A bag of prompts gives the same records, lazily (here with 1-bit vectors).
    assert [r["masked_text"] for r in from_bag] == local["masked_text"][:40]
    assert [r["vector"] for r in from_bag] == _core.embed_batch_packed_1bit(local["masked_text"][:40])

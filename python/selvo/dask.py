"""Masking and embedding a corpus of prompts on a Dask cluster.

Needs ``pip install "dask[distributed]"``. Each partition of prompts is one
task: a worker process masks every prompt with a vault of its own and embeds
the masked text (see :func:`selvo.parallel.protect_batch`); the engine given
travels to the workers by pickling, with its settings::

    from dask.distributed import Client, LocalCluster
    import selvo
    from selvo.dask import protect_on_cluster

    with LocalCluster(n_workers=8, threads_per_worker=1) as cluster, Client(cluster) as client:
        engine = selvo.TurkishPiiEngine(disabled_types=["YAS"])
        records = protect_on_cluster(client, prompts, engine=engine)
    records[0]  # {"masked_text": "...", "vault": "{...}", "vector": b"..."}

For a corpus that does not fit in memory, build the bag from files
(``dask.bag.read_text``) and write the result out instead of gathering it:
:func:`protect_bag` returns the lazy bag of records.
"""

from __future__ import annotations

from typing import Any, Iterable, Sequence

from . import _core
from .parallel import protect_batch

__all__ = ["protect_partition", "protect_bag", "protect_on_cluster"]


def protect_partition(
    texts: Iterable[str],
    engine: _core.TurkishPiiEngine | None = None,
    mode: str = "placeholder",
    vectors: str | None = "2bit",
) -> list[dict[str, Any]]:
    """One partition: a record per prompt, in order, with the keys
    ``masked_text``, ``vault`` (JSON) and ``vector`` (unless `vectors` is
    None)."""
    columns = protect_batch(list(texts), engine, mode=mode, vectors=vectors)
    keys = list(columns)
    return [dict(zip(keys, row)) for row in zip(*(columns[k] for k in keys))]


def protect_bag(bag, engine: _core.TurkishPiiEngine | None = None, *, mode: str = "placeholder",
                vectors: str | None = "2bit"):
    """The lazy ``dask.bag.Bag`` of records of a bag of prompts."""
    return bag.map_partitions(protect_partition, engine, mode, vectors)


def protect_on_cluster(
    client,
    texts: Sequence[str],
    *,
    engine: _core.TurkishPiiEngine | None = None,
    partitions: int | None = None,
    mode: str = "placeholder",
    vectors: str | None = "2bit",
    timeout: float | None = None,
) -> list[dict[str, Any]]:
    """Masks and embeds `texts` on the workers of `client` and gathers the
    records in the order of `texts`.

    The engine is sent to every worker once; each partition of prompts is
    one task, whose columns come straight back to this process (no worker
    gathers the others' results). By default the prompts are cut into four
    partitions per worker thread, so that a slow partition does not leave
    the other workers idle."""
    texts = list(texts)
    if not texts:
        return []
    if partitions is None:
        threads = sum(client.nthreads().values()) or 1
        partitions = 4 * threads
    partitions = max(1, min(partitions, len(texts)))
    size = -(-len(texts) // partitions)
    chunks = [texts[i : i + size] for i in range(0, len(texts), size)]
    shared = client.scatter(engine, broadcast=True) if engine is not None else None
    futures = client.map(protect_batch, chunks, engine=shared, mode=mode, vectors=vectors, pure=False)
    if timeout is not None:
        from dask.distributed import wait

        wait(futures, timeout=timeout)  # TimeoutError if the partitions are not done by then
    records: list[dict[str, Any]] = []
    for columns in client.gather(futures):
        keys = list(columns)
        records.extend(dict(zip(keys, row)) for row in zip(*(columns[k] for k in keys)))
    return records

"""Runs chonkie's semantic chunker and semchunk for bench_chunking.py in
their own environment (which also has this selvo installed, so that chonkie
embeds with selvo's vectors and both count selvo's embedding tokens).

Reads a JSON file {"texts": [...], "chunk_size": N, "thresholds": [T, ...]} and
prints, as JSON, for each peer the character start offsets of its chunks in
every text and its time."""

import json
import sys
import time

import numpy as np

import selvo


def token_count(text: str) -> int:
    return len(selvo.tokenize_embedding_text(text))


def chonkie_semantic(texts, chunk_size, threshold):
    from chonkie import SemanticChunker
    from chonkie.embeddings import BaseEmbeddings

    class SelvoEmbeddings(BaseEmbeddings):
        def embed(self, text):
            return np.asarray(selvo.embed(text), dtype=np.float32)

        def embed_batch(self, texts):
            return list(selvo.embed_matrix(texts))

        def count_tokens(self, text):
            return token_count(text)

        def count_tokens_batch(self, texts):
            return [token_count(t) for t in texts]

        def similarity(self, u, v):
            return float(np.dot(u, v) / max(np.linalg.norm(u) * np.linalg.norm(v), 1e-12))

        @property
        def dimension(self):
            return 256

        def get_tokenizer(self):
            return token_count

        @classmethod
        def is_available(cls):
            return True

    chunker = SemanticChunker(embedding_model=SelvoEmbeddings(), chunk_size=chunk_size, threshold=threshold)
    t = time.perf_counter()
    out = [[c.start_index for c in chunker.chunk(text)] for text in texts]
    return out, time.perf_counter() - t


def semchunk_split(texts, chunk_size):
    import semchunk

    chunker = semchunk.chunkerify(token_count, chunk_size)
    t = time.perf_counter()
    out = []
    for text in texts:
        _, offsets = chunker(text, offsets=True)
        out.append([start for start, _ in offsets])
    return out, time.perf_counter() - t


def main():
    job = json.load(open(sys.argv[1], encoding="utf-8"))
    result = {}
    for threshold in job["thresholds"]:
        starts, secs = chonkie_semantic(job["texts"], job["chunk_size"], threshold)
        result[f"chonkie SemanticChunker (selvo vectors, {threshold})"] = {"starts": starts, "seconds": secs}
    starts, secs = semchunk_split(job["texts"], job["chunk_size"])
    result["semchunk (selvo token counts)"] = {"starts": starts, "seconds": secs}
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()

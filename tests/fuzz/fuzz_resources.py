"""Fuzzes the readers of the embedded resources (word lists, lemma
frequencies, the tokenizer description, .npy headers and the ZIP archive of
the embedding table) through the hooks of the test-only module
selvo._testframe (built with -DSELVO_TEST_HOOKS=ON). Bad bytes must be
refused with ValueError, never read out of bounds or fault."""
from __future__ import annotations

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Target, main, split, text_without_nul  # noqa: E402

from selvo import _testframe as hooks  # noqa: E402


def tokenizer(data: bytes) -> None:
    description, sample = split(data, 2)
    hooks.read_tokenizer(description, text_without_nul(sample) or "kitaplarımızdan")


TARGETS = [
    Target("word_list", hooks.read_word_list),
    Target("root_frequency", hooks.read_root_frequency),
    Target("tokenizer", tokenizer, (ValueError,)),
    Target("npy", hooks.read_npy, (ValueError,)),
    Target("embedding_weights", hooks.read_embedding_weights, (ValueError,)),
]

if __name__ == "__main__":
    main(TARGETS)

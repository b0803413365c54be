"""The batch functions of selvo.hf with the real Hugging Face datasets."""

import pytest

datasets = pytest.importorskip("datasets")

from selvo import _core, hf  # noqa: E402
from selvo.parallel import restore_batch  # noqa: E402

ROWS = [
    "Ayşe Yılmaz'ın telefonu 0532 123 45 67.",
    "Kitapları masaya bıraktık.",
    "",
    "Mehmet Öztürk'ün TC kimlik numarası 10000000146.",
] * 5


@pytest.fixture(scope="module")
def ds():
    return datasets.Dataset.from_dict({"text": ROWS, "id": list(range(len(ROWS)))})


def test_protect_lemmatize_embed_in_two_processes_match_one(ds, tmp_path):
    steps = [(hf.protect, {}), (hf.lemmatize, {}), (hf.embed, {"column": "masked_text"})]
    one, two = ds, ds
    for fn, kwargs in steps:
        one = one.map(fn, batched=True, batch_size=4, fn_kwargs=kwargs, load_from_cache_file=False)
        two = two.map(fn, batched=True, batch_size=4, fn_kwargs=kwargs, num_proc=2, load_from_cache_file=False)
    assert one.to_dict() == two.to_dict()
    # Nothing personal stays, and each row's vault restores its own values.
    for row in one:
        assert "Ayşe Yılmaz" not in row["masked_text"] and "10000000146" not in row["masked_text"]
    restored = restore_batch(one["masked_text"], one["vault"])
    assert restored == ROWS
    assert one[1]["lemmas"] == ["kitap", "masa", "bırakmak", "."]
    assert one[0]["vector"] == _core.embed_batch_packed_2bit([one[0]["masked_text"]])[0]


def test_embed_forms_and_errors(ds):
    small = ds.select(range(2))
    floats = small.map(hf.embed, batched=True, fn_kwargs={"form": "float"})
    assert len(floats[0]["vector"]) == 256
    with pytest.raises(ValueError, match="unknown vector form"):
        small.map(hf.embed, batched=True, fn_kwargs={"form": "4bit"})
    with pytest.raises(KeyError, match="no column 'body'"):
        small.map(hf.protect, batched=True, fn_kwargs={"column": "body"})

"""Fuzzes what a personal-data session reads back: vault JSON (from_json,
then everything a loaded vault does) and restoring answers with hostile
mappings (placeholders mapped to placeholders, to nothing, to non-text,
suffixes of every shape after them)."""
from __future__ import annotations

import json
import sys
from functools import cache
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Target, main, split, text_without_nul  # noqa: E402

from selvo import _core  # noqa: E402


@cache
def engine():
    return _core.TurkishPiiEngine()


def vault_json(data: bytes) -> None:
    try:
        vault = _core.PiiVault.from_json(text_without_nul(data))
    except ValueError as e:
        if isinstance(e, UnicodeError):
            raise
        return
    mapping = vault.get_mapping()
    vault.to_dict()
    assert len(vault) == len(mapping)
    again = _core.PiiVault.from_json(vault.to_json())
    assert again.get_mapping() == mapping
    answer = " ".join(f"{p}'{s}" for p, s in zip(mapping, ["a", "ın", "den", "e", "la"] * len(mapping)))
    assert vault.restore(answer) == again.restore(answer)
    # A vault read back goes on masking (its counters and reverse map may
    # say anything).
    engine().mask_with_vault("Ayşe Yılmaz ayse.yilmaz@gmail.com", vault)


def values(raw: bytes):
    """A mapping value: text, or (from a leading control byte) something else."""
    if raw[:1] == b"\x01":
        return None
    if raw[:1] == b"\x02":
        return len(raw)
    if raw[:1] == b"\x03":
        return [text_without_nul(raw[1:])]
    return text_without_nul(raw)


def hostile_mapping(data: bytes) -> None:
    parts = split(data, 7)
    answer = text_without_nul(parts[0])
    mapping = {}
    for raw_key, raw_value in zip(parts[1::2], parts[2::2]):
        key = text_without_nul(raw_key)
        # Mostly placeholders, so the keys are found in the answer.
        if key.isalnum():
            key = "{{" + key.upper() + "_1}}"
        mapping[key] = values(raw_value)
    try:
        out = _core.PiiVault.restore_with_mapping(answer, mapping)
    except TypeError:
        return
    assert isinstance(out, str)
    assert engine().restore(answer, mapping) == out
    # The same mapping as JSON text, which takes only text values.
    if mapping and all(isinstance(v, str) for v in mapping.values()):
        assert engine().restore(answer, json.dumps(mapping)) == out


TARGETS = [
    Target("vault_json", vault_json),
    Target("hostile_mapping", hostile_mapping),
]

if __name__ == "__main__":
    main(TARGETS)

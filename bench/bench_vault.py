"""Vault loading and restoring at conversation scale: PiiVault.from_json and
restore for vaults of 20,000 to 200,000 entries (times best of three).

    python bench/bench_vault.py

Figures are printed; nothing is asserted.
"""

from __future__ import annotations

import json
import time

from selvo import _core


def vault_json(n: int) -> str:
    entries, originals = {}, {}
    for i in range(1, n + 1):
        p = f"{{{{EMAIL_{i}}}}}"
        v = f"k{i}@ornek.com"
        entries[p] = {"placeholder": p, "original_text": v, "pii_label": "EMAIL", "original_stem": v,
                      "original_suffix": None}
        originals[v] = p
    return json.dumps({"placeholder_to_entry": entries, "original_to_placeholder": originals,
                       "label_counters": {"EMAIL": n}}, ensure_ascii=False, separators=(",", ":"))


def best(fn, rounds=3):
    t = float("inf")
    for _ in range(rounds):
        s = time.perf_counter()
        fn()
        t = min(t, time.perf_counter() - s)
    return t


def main() -> None:
    base = None
    for n in (20_000, 80_000, 200_000):
        text = vault_json(n)
        t = best(lambda: _core.PiiVault.from_json(text))
        vault = _core.PiiVault.from_json(text)
        answer = " ".join(f"{{{{EMAIL_{i}}}}}'e" for i in range(1, n + 1, 7))
        r = best(lambda: vault.restore(answer))
        base = base or t / n
        print(f"{n:>7} entries: from_json {t * 1e3:8.1f} ms ({t / n * 1e6:.2f} µs/entry, "
              f"{t / n / base:.1f}x the per-entry time at 20k); restore of {len(answer) / 1e6:.1f} MB {r * 1e3:.1f} ms")


if __name__ == "__main__":
    main()

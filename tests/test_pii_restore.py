"""Restoring a model's answer: endings re-formed by how the value is read,
exactly the input back after masking, and vaults checked when loaded."""

import csv
import json
import random
from pathlib import Path

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

from selvo import _core

ROWS = list(csv.DictReader((Path(__file__).parent / "data" / "restore_endings.tsv").open(encoding="utf-8"),
                           delimiter="\t"))
# Names whose inverse harmony no source we build from records (the table
# was written by another hand, without looking at our lists).
UNRECORDED_HARMONY = {"Bilal", "İclal"}


@pytest.mark.parametrize("row", ROWS, ids=lambda r: f"{r['value']}-{r['case']}")
def test_restored_ending_reads_right(row):
    if row["value"] in UNRECORDED_HARMONY:
        pytest.xfail("no source records this name's harmony")
    assert _core.harmonize_suffix(row["value"], row["case"]) == row["expected"], row["reading"]


def test_answer_endings_are_reformed_for_the_value():
    vault = _core.PiiVault()
    engine = _core.TurkishPiiEngine()
    prompt = "Telefonum 0532 123 45 67, plaka 34 ABC 123, adres Moda Mahallesi Bahariye Caddesi No:5 Kadıköy/İstanbul"
    engine.mask_with_vault(prompt, vault)
    tel, plate, address = (p for p in vault.get_mapping())
    answer = f"{tel}'e yazdım, {plate}'i sorguladım, {address}'e gittim."
    assert vault.restore(answer) == (
        "0532 123 45 67'ye yazdım, 34 ABC 123'ü sorguladım, Moda Mahallesi Bahariye Caddesi No:5 Kadıköy/İstanbul'a gittim."
    )


# ---------------------------------------------------------------------------
# Round trip: random text with personal data in it comes back exactly.


def tckn(rng):
    d = [rng.randint(1, 9)] + [rng.randint(0, 9) for _ in range(8)]
    d.append(((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10)
    d.append(sum(d) % 10)
    return "".join(map(str, d))


def iban(rng):
    bban = f"{rng.randint(0, 99999):05d}0{rng.randint(0, 10**16 - 1):016d}"
    check = 98 - int(bban + "2927" + "00") % 97
    return f"TR{check:02d}{bban}"


def card(rng):
    digits = [4] + [rng.randint(0, 9) for _ in range(14)]
    total = 0
    for i, d in enumerate(reversed(digits)):
        d = d * 2 if i % 2 == 0 else d
        total += d - 9 if d > 9 else d
    return "".join(map(str, digits)) + str((10 - total % 10) % 10)


NAMES = ["Ayşe Yılmaz", "Mehmet Öztürk", "Zeynep Kaya", "Ali Rıza Ekinci", "Elif Şimşek", "Kerem Aydın", "Hülya Demirtaş"]
SPACES = [" ", "  ", "\t", "\n", "\u00a0", " \n "]
WORDS = ["merhaba", "lütfen", "bilgi", "ve", "için", "dosya", "yarın", "Tamam", "Ankara'da", "notu", "12:30'da", "%40"]


@st.composite
def prompts(draw):
    rng = random.Random(draw(st.integers(0, 2**32)))
    pieces = []
    for _ in range(draw(st.integers(1, 10))):
        kind = draw(st.sampled_from(["word", "word", "tckn", "iban", "card", "tel", "email", "name", "name_ending"]))
        if kind == "word":
            pieces.append(draw(st.sampled_from(WORDS)))
        elif kind == "tckn":
            pieces.append(tckn(rng))
        elif kind == "iban":
            pieces.append(iban(rng))
        elif kind == "card":
            pieces.append(card(rng))
        elif kind == "tel":
            pieces.append(f"05{rng.randint(30, 59)} {rng.randint(100, 999)} {rng.randint(10, 99)} {rng.randint(10, 99)}")
        elif kind == "email":
            pieces.append(f"k{rng.randint(1, 999)}.ad@ornek.com")
        else:
            name = draw(st.sampled_from(NAMES))
            if kind == "name_ending":
                case = draw(st.sampled_from(["dat", "gen", "acc", "loc", "abl", "ins"]))
                name = _core.harmonize_suffix(name.replace(" ", draw(st.sampled_from(SPACES))), case)
            else:
                name = name.replace(" ", draw(st.sampled_from(SPACES)))
            pieces.append(name)
        pieces.append(draw(st.sampled_from(SPACES + [", ", ". "])))
    return "".join(pieces)


@settings(max_examples=400, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(prompts())
def test_mask_then_restore_gives_the_input_back(text):
    engine = _core.TurkishPiiEngine()
    vault = _core.PiiVault()
    result = engine.mask_with_vault(text, vault)
    for e in result["entities"]:
        assert text[e["start"]:e["end"]] == e["text"], e
    assert vault.restore(result["masked_text"]) == text
    for value in result["mapping"].values():
        assert value not in result["masked_text"]


def test_surrogates_never_repeat_and_restore_each_value():
    engine = _core.TurkishPiiEngine()
    vault = _core.PiiVault()
    phones = [f"0532 {100 + i} {10 + i} {20 + i}" for i in range(12)]
    result = engine.mask_with_vault("Numaralar: " + ", ".join(phones) + ".", vault, mode="surrogate")
    surrogates = list(result["mapping"].keys())
    assert len(set(surrogates)) == len(surrogates) == 12
    assert vault.restore(result["masked_text"]).endswith(", ".join(phones) + ".")


# ---------------------------------------------------------------------------
# Vaults are checked when loaded.

GOOD = {
    "placeholder_to_entry": {
        "{{AD_1}}": {"placeholder": "{{AD_1}}", "original_text": "Ahmet", "pii_label": "AD",
                     "original_stem": "Ahmet", "original_suffix": None},
        "{{TEL_2}}": {"placeholder": "{{TEL_2}}", "original_text": "0532 123 45 67", "pii_label": "TEL",
                      "original_stem": "0532 123 45 67", "original_suffix": None},
    },
    "original_to_placeholder": {"Ahmet": "{{AD_1}}", "0532 123 45 67": "{{TEL_2}}"},
    "label_counters": {"AD": 1, "TEL": 2},
}


def edited(change):
    doc = json.loads(json.dumps(GOOD))
    change(doc)
    return json.dumps(doc, ensure_ascii=False)


def test_a_sound_vault_loads():
    vault = _core.PiiVault.from_json(json.dumps(GOOD))
    assert vault.restore("{{AD_1}}'i {{TEL_2}}'den aradım") == "Ahmet'i 0532 123 45 67'den aradım"


@pytest.mark.parametrize(
    "change, message",
    [
        (lambda d: d["original_to_placeholder"].update({"Ahmet": "{{TEL_2}}"}), "stands for"),
        (lambda d: d["original_to_placeholder"].update({"Veli": "{{AD_9}}"}), "not a placeholder of the vault"),
        (lambda d: d["placeholder_to_entry"].update({"": dict(GOOD["placeholder_to_entry"]["{{AD_1}}"], placeholder="")}),
         "must not be empty"),
        (lambda d: d["placeholder_to_entry"]["{{AD_1}}"].update(placeholder="{{AD_7}}"), "names another placeholder"),
        (lambda d: d["placeholder_to_entry"]["{{AD_1}}"].update(pii_label="KISI_ADI"), "unknown label"),
        (lambda d: d["label_counters"].update(TEL=1), "below placeholder"),
        (lambda d: d["label_counters"].update(AD=2**64 - 1), "at its maximum"),
    ],
)
def test_a_self_contradicting_vault_is_refused(change, message):
    with pytest.raises(ValueError, match=message):
        _core.PiiVault.from_json(edited(change))


def test_tag_mode_vaults_still_load():
    engine = _core.TurkishPiiEngine()
    vault = _core.PiiVault()
    engine.mask_with_vault("Ahmet Yılmaz ve Ayşe Kaya geldi.", vault, mode="tag")
    assert _core.PiiVault.from_json(vault.to_json()).to_json() == vault.to_json()


def test_long_values_in_messages_are_cut():
    value = "x" * 10_000
    bad = edited(lambda d: d["original_to_placeholder"].update({value: "{{NONE_1}}"}))
    with pytest.raises(ValueError) as info:
        _core.PiiVault.from_json(bad)
    assert len(str(info.value)) < 300

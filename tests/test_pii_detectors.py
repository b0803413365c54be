"""The checksum, secret and spelled-number detectors and the personal-
attribute rules through the engine: what they find never reaches the masked
text, and the masked text restores to the prompt."""

import pytest

from selvo import _core

MIX = "Qm7xK2pL9vR4tW8zN3bC6dF1gH5jY0sA"


@pytest.mark.parametrize(
    "text, secret, pii_type",
    [
        ("Kimliğim 10000000146, bakar mısınız?", "10000000146", "TCKN"),
        ("TC kimlik no: 10000000147 (yanlış olabilir)", "10000000147", "TCKN"),
        ("IBAN: TR33 0006 1005 1978 6457 8413 26 ve hesap sahibi ben", "TR33 0006 1005 1978 6457 8413 26", "IBAN"),
        ("kart 4111 1111 1111 1111 ile ödedim", "4111 1111 1111 1111", "KART"),
        ("araç plaka 34 ABC 123 olan", "34 ABC 123", "PLAKA"),
        ("şasi 1M8GDM9AXKP042788 kayıtlı", "1M8GDM9AXKP042788", "SASI_NO"),
        (f"loglarda sk-ant-api03-{MIX} göründü", f"sk-ant-api03-{MIX}", "SIFRE"),
        (f"token ghp_{MIX}abcd sızdı", f"ghp_{MIX}abcd", "SIFRE"),
        ("bağlantı mongodb+srv://u:p4ss@c0.x.net/db) kapalı", "mongodb+srv://u:p4ss@c0.x.net/db", "SIFRE"),
        ('config: password="Gizli12"', "Gizli12", "SIFRE"),
        (f"anahtar {MIX}", MIX, "SIFRE"),
        ("onay kodu: 839201 geldi", "839201", "SIFRE"),
        ("PIN kodu bir dokuz sekiz dört", "bir dokuz sekiz dört", "SIFRE"),
        ("Kart no: dört bir bir bir dört bir bir bir", "dört bir bir bir dört bir bir bir", "KART"),
        ("Ben 45 yaşındayım", "45", "YAS"),
        ("randevu tarihim: salı 5 mart", "salı 5 mart", "OZEL_TARIH"),
        ("1990-05-12 doğumluyum", "1990-05-12 doğumluyum", "DOGUM_TARIHI"),
        ("işyeri: Ankara Şehir Hastanesi", "işyeri: Ankara Şehir Hastanesi", "ADRES"),
    ],
)
def test_found_masked_and_restored(text, secret, pii_type):
    engine = _core.TurkishPiiEngine()
    vault = _core.PiiVault()
    result = engine.mask_with_vault(text, vault)
    # The entity is the value itself, or an entity of the same category
    # around it (the entropy scan may take an assignment's quotes along).
    assert any(e["pii_type"] == pii_type and secret in e["text"] for e in result["entities"]), result["entities"]
    assert secret not in result["masked_text"]
    assert vault.restore(result["masked_text"]) == text


@pytest.mark.parametrize(
    "disabled, text",
    [
        (["SIFRE"], f"anahtar {MIX} ve şifrem: Abc12345"),
        (["TCKN"], "Kimliğim 10000000146"),
        (["KART"], "Kart no: dört bir bir bir dört bir bir bir"),
    ],
)
def test_disabled_categories_stay_in_the_text(disabled, text):
    engine = _core.TurkishPiiEngine(disabled_types=disabled)
    assert engine.detect(text) == []


def test_use_embeddings_confirms_by_context():
    plain = _core.TurkishPiiEngine()
    scored = _core.TurkishPiiEngine(use_embeddings=True)
    # Identifiers, secrets and unambiguous names do not depend on the scorer.
    text = f"Ahmet Yılmaz, kimlik 10000000146, anahtar {MIX}."
    assert [(e["pii_type"], e["text"]) for e in scored.detect(text)] == [
        (e["pii_type"], e["text"]) for e in plain.detect(text)
    ]
    # A polysemous name or a bare date: never without the scorer; with it,
    # whatever the context decides, and the round trip holds either way.
    for text in ["Deniz kenarında yürüdük, hava güzeldi.", "Muayene randevum 12.05.2021 günü, unutma."]:
        assert not any(e["pii_type"] in ("AD", "DOGUM_TARIHI") for e in plain.detect(text))
        vault = _core.PiiVault()
        masked = scored.mask_with_vault(text, vault)["masked_text"]
        assert vault.restore(masked) == text


@pytest.mark.parametrize("extra", [[], ["--embeddings"]])
def test_cli_detect_and_mask_accept_embeddings(extra, capsys):
    import json

    from selvo.cli import main

    text = f"Ahmet Yılmaz anahtar {MIX} kullandı"
    assert main(["detect", *extra, text]) == 0
    found = json.loads(capsys.readouterr().out)
    assert {(e["pii_type"], e["text"]) for e in found} >= {("AD", "Ahmet Yılmaz"), ("SIFRE", MIX)}
    assert main(["mask", *extra, text]) == 0
    masked = capsys.readouterr().out
    assert "Ahmet" not in masked and MIX not in masked

"""selvo's detector inside Presidio, with the real presidio-analyzer and
presidio-anonymizer (offline: Presidio's no-op NLP engine, no NER model)."""

import pickle

import pytest

pytest.importorskip("presidio_analyzer")
pytest.importorskip("presidio_anonymizer")

from presidio_analyzer.predefined_recognizers import TrNationalIdRecognizer, UrlRecognizer  # noqa: E402
from presidio_anonymizer import AnonymizerEngine  # noqa: E402

from selvo import _core  # noqa: E402
from selvo.presidio import PRESIDIO_NAMES, SelvoRecognizer, analyzer_engine  # noqa: E402

TEXT = ("Şükrü Öztürk'ün TC kimlik numarası 10000000146, e-postası sukru.ozturk@example.com, "
        "IBAN'ı TR33 0006 1005 1978 6457 8413 26. Babası diyabet hastası, şifresi Gizli!2024. "
        "Ayrıntılar https://ornek.com.tr/hakkimizda adresinde.")


def analyzer(*recognizers):
    return analyzer_engine(*recognizers, selvo=False)


def test_entities_under_presidio_names_at_character_offsets():
    found = analyzer(SelvoRecognizer()).analyze(TEXT, language="tr")
    got = {(TEXT[r.start:r.end], r.entity_type) for r in found}
    assert ("Şükrü Öztürk", "PERSON") in got
    assert ("10000000146", "TR_NATIONAL_ID") in got
    assert ("sukru.ozturk@example.com", "EMAIL_ADDRESS") in got
    assert ("TR33 0006 1005 1978 6457 8413 26", "IBAN_CODE") in got
    # Categories Presidio has no name for keep selvo's.
    assert {"SAGLIK", "SIFRE"} <= {t for _, t in got}
    # The same spans and scores as the engine itself.
    direct = {(e["start"], e["end"], PRESIDIO_NAMES.get(e["pii_type"], e["pii_type"]))
              for e in _core.TurkishPiiEngine().detect(TEXT)}
    assert {(r.start, r.end, r.entity_type) for r in found} == direct


def test_beside_presidio_recognizers_and_with_the_anonymizer():
    engine = analyzer(SelvoRecognizer(), TrNationalIdRecognizer(supported_language="tr"),
                      UrlRecognizer(supported_language="tr"))
    results = engine.analyze(TEXT, language="tr")
    by = {(TEXT[r.start:r.end], r.recognition_metadata["recognizer_name"]) for r in results}
    # A public web address is Presidio's find, the rest selvo's.
    assert ("https://ornek.com.tr/hakkimizda", "UrlRecognizer") in by
    assert ("Şükrü Öztürk", "SelvoRecognizer") in by
    masked = AnonymizerEngine().anonymize(text=TEXT, analyzer_results=results).text
    for value in ["Şükrü Öztürk", "10000000146", "sukru.ozturk@example.com", "TR33 0006"]:
        assert value not in masked
    assert "<PERSON>" in masked


def test_entities_asked_for_and_engine_settings():
    only = analyzer(SelvoRecognizer()).analyze(TEXT, language="tr", entities=["PERSON"])
    assert {r.entity_type for r in only} == {"PERSON"}
    no_health = SelvoRecognizer(_core.TurkishPiiEngine(disabled_types=["SAGLIK"]))
    assert "SAGLIK" not in {r.entity_type for r in analyzer(no_health).analyze(TEXT, language="tr")}
    narrow = SelvoRecognizer(supported_entities=["EMAIL_ADDRESS"])
    assert {r.entity_type for r in analyzer(narrow).analyze(TEXT, language="tr")} == {"EMAIL_ADDRESS"}


def test_analyzer_engine_offline_with_selvo_in_it():
    results = analyzer_engine().analyze(TEXT, language="tr", entities=["PERSON", "TR_NATIONAL_ID"])
    assert {(TEXT[r.start:r.end], r.entity_type) for r in results} == {
        ("Şükrü Öztürk", "PERSON"), ("10000000146", "TR_NATIONAL_ID")}


def test_recognizer_pickles_with_its_engine_settings():
    r = SelvoRecognizer(_core.TurkishPiiEngine(disabled_types=["SAGLIK"]), supported_entities=["PERSON", "SAGLIK"])
    back = pickle.loads(pickle.dumps(r))
    assert back.supported_entities == ["PERSON", "SAGLIK"]
    assert {x.entity_type for x in back.analyze(TEXT, ["PERSON", "SAGLIK"])} == {"PERSON"}

"""selvo's personal-data detector as a Presidio recognizer.

    from presidio_analyzer import AnalyzerEngine, RecognizerRegistry
    from selvo.presidio import SelvoRecognizer

    registry = RecognizerRegistry(supported_languages=["tr"])
    registry.add_recognizer(SelvoRecognizer())
    analyzer = AnalyzerEngine(registry=registry, nlp_engine=..., supported_languages=["tr"])
    analyzer.analyze("Ayşe Yılmaz'ın numarası 0532 123 45 67", language="tr")

or in one call, offline (Presidio's no-op NLP engine), with any of
Presidio's recognizers beside selvo's:

    from selvo.presidio import analyzer_engine
    analyzer = analyzer_engine(TrLicensePlateRecognizer(supported_language="tr"))

Every category selvo finds is reported under Presidio's entity name where
Presidio has one (PERSON, PHONE_NUMBER, EMAIL_ADDRESS, IBAN_CODE,
CREDIT_CARD, TR_NATIONAL_ID, TR_LICENSE_PLATE, LOCATION, DATE_TIME,
IP_ADDRESS, URL, US_SSN) and under selvo's own name elsewhere (VKN,
PASAPORT, SAGLIK, SIFRE, MAAS, …). Offsets are character offsets into
the analysed text, as Presidio expects; the score is selvo's confidence.

Install with ``pip install 'selvo[presidio]'``.
"""

from __future__ import annotations

from typing import List, Optional

from presidio_analyzer import AnalysisExplanation, EntityRecognizer, RecognizerResult
from presidio_analyzer.nlp_engine import NlpArtifacts

from . import _core

__all__ = ["SelvoRecognizer", "PRESIDIO_NAMES", "analyzer_engine"]

#: selvo category → Presidio entity name, where Presidio has one.
PRESIDIO_NAMES = {
    "AD": "PERSON",
    "TEL": "PHONE_NUMBER",
    "EMAIL": "EMAIL_ADDRESS",
    "IBAN": "IBAN_CODE",
    "KART": "CREDIT_CARD",
    "TCKN": "TR_NATIONAL_ID",
    "PLAKA": "TR_LICENSE_PLATE",
    "ADRES": "LOCATION",
    "DOGUM_TARIHI": "DATE_TIME",
    "OZEL_TARIH": "DATE_TIME",
    "IP_ADRES": "IP_ADDRESS",
    "OZEL_URL": "URL",
    "SSN": "US_SSN",
}

_SELVO_TYPES = [
    "TCKN", "VKN", "IBAN", "KART", "TEL", "EMAIL", "AD", "KISI", "ADRES", "PASAPORT", "EHLIYET", "PLAKA",
    "SASI_NO", "IMEI", "IP_ADRES", "PORT", "YAS", "YAS_ARALIGI", "DOGUM_TARIHI", "OZEL_TARIH", "OZEL_URL",
    "KAN_GRUBU", "SAGLIK", "CINSIYET", "MAAS", "SIFRE", "HESAP_NO", "SSN",
]


class SelvoRecognizer(EntityRecognizer):
    """Turkish personal data found by selvo, for ``presidio-analyzer``.

    `engine` is a ``selvo._core.TurkishPiiEngine`` (a default one is built
    when none is given); its settings decide what is looked for.
    `supported_entities` narrows what is reported (Presidio's names or
    selvo's).
    """

    def __init__(self, engine: Optional[_core.TurkishPiiEngine] = None, supported_language: str = "tr",
                 supported_entities: Optional[List[str]] = None, name: str = "SelvoRecognizer") -> None:
        self._engine = engine
        every = sorted({PRESIDIO_NAMES.get(t, t) for t in _SELVO_TYPES})
        super().__init__(supported_entities=supported_entities or every, name=name,
                         supported_language=supported_language, version=_version())

    def load(self) -> None:
        if self._engine is None:
            self._engine = _core.TurkishPiiEngine()

    @property
    def engine(self) -> _core.TurkishPiiEngine:
        if self._engine is None:
            self.load()
        return self._engine

    def analyze(self, text: str, entities: List[str], nlp_artifacts: Optional[NlpArtifacts] = None
                ) -> List[RecognizerResult]:
        wanted = set(entities) if entities else set(self.supported_entities)
        results = []
        for e in self.engine.detect(text):
            name = PRESIDIO_NAMES.get(e["pii_type"], e["pii_type"])
            if name not in wanted or name not in self.supported_entities:
                continue
            explanation = AnalysisExplanation(
                recognizer=self.name, original_score=float(e["confidence"]),
                textual_explanation=f"selvo {e['pii_type']}")
            results.append(RecognizerResult(
                entity_type=name, start=int(e["start"]), end=int(e["end"]), score=float(e["confidence"]),
                analysis_explanation=explanation,
                recognition_metadata={RecognizerResult.RECOGNIZER_NAME_KEY: self.name,
                                      RecognizerResult.RECOGNIZER_IDENTIFIER_KEY: self.id,
                                      "selvo_type": e["pii_type"]}))
        return results

    def __reduce__(self):
        return (_rebuild, (self._engine, self.supported_language, self.supported_entities, self.name))


def analyzer_engine(*recognizers: EntityRecognizer, selvo: bool = True, language: str = "tr",
                    nlp_engine=None):
    """A Presidio ``AnalyzerEngine`` for `language` with `recognizers` (and,
    unless `selvo` is False, a :class:`SelvoRecognizer`). Without an
    `nlp_engine` it runs Presidio's no-op NLP engine: no model to download,
    everything found comes from the recognizers."""
    from presidio_analyzer import AnalyzerEngine, RecognizerRegistry
    from presidio_analyzer.nlp_engine import NoOpNlpEngine

    registry = RecognizerRegistry(supported_languages=[language])
    if selvo:
        registry.add_recognizer(SelvoRecognizer(supported_language=language))
    for r in recognizers:
        registry.add_recognizer(r)
    if nlp_engine is None:
        nlp_engine = NoOpNlpEngine(models=[{"lang_code": language, "model_name": "none"}])
    return AnalyzerEngine(registry=registry, nlp_engine=nlp_engine, supported_languages=[language])


def _rebuild(engine, language, entities, name) -> SelvoRecognizer:
    return SelvoRecognizer(engine, language, entities, name)


def _version() -> str:
    try:
        from importlib import metadata

        return metadata.version("selvo")
    except Exception:
        return "0"

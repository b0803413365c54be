"""selvo as a spaCy pipeline component, with the real spaCy."""

import json
import subprocess
import sys

import pytest

spacy = pytest.importorskip("spacy")

import selvo.spacy as selvo_spacy  # noqa: E402
from selvo import _core  # noqa: E402

TEXT = "Ayşe Yılmaz dün Ankara'ya gitti. Kitabı 0532 123 45 67 numarasından aradı."


@pytest.fixture(scope="module")
def nlp():
    nlp = spacy.blank("tr")
    nlp.add_pipe("selvo")
    return nlp


@pytest.mark.parametrize("text", [
    TEXT,
    "",
    "   ",
    "  Başta boşluk,\tsekme\n\nve satır  sonu.  ",
    "Şükrü'nün 3-5 günlük izni 😀 bitti... Dr. Öz geldi!",
    "e\u0301 harfi ve İı ile ıİ",
])
def test_doc_text_and_tokens_match_the_input(nlp, text):
    doc = nlp(text)
    assert doc.text == text
    # Every selvo token is a spaCy token at the same characters.
    words = [(t.idx, t.idx + len(t.text)) for t in doc if not t.is_space]
    b = text.encode("utf-8")
    expected = [(len(b[:s].decode("utf-8")), len(b[:e].decode("utf-8"))) for _, s, e, _ in _core._tokens(text)]
    assert words == expected
    # Whitespace tokens are whitespace only and hang on a word of the doc.
    for t in doc:
        if t.is_space:
            assert t.text.isspace() and t.pos_ == "SPACE"


def test_analysis_tree_entities_and_personal_data(nlp):
    doc = nlp(TEXT)
    sents = list(doc.sents)
    assert [s.text for s in sents] == ["Ayşe Yılmaz dün Ankara'ya gitti.", "Kitabı 0532 123 45 67 numarasından aradı."]
    by_text = {t.text: t for t in doc}
    assert by_text["gitti"].lemma_ == "git" and by_text["gitti"].pos_ == "VERB"
    assert by_text["gitti"].dep_ == "ROOT" and by_text["gitti"].head == by_text["gitti"]
    assert by_text["Kitabı"].lemma_ == "kitap"
    assert "Case=Acc" in str(by_text["Kitabı"].morph)
    assert by_text["Ayşe"].pos_ == "PROPN"
    # One root per sentence, every head inside its sentence.
    for s in sents:
        assert sum(1 for t in s if t.dep_ == "ROOT") == 1
        assert all(s.start <= t.head.i < s.end for t in s)
    # The CoNLL-U of the parser is what the Doc holds.
    sentence = [t for t in sents[0] if not t.is_space]
    rows = [line.split("\t") for line in _core.DependencyParser().parse_conllu([t.text for t in sentence]).splitlines()
            if line and not line.startswith("#")]
    assert [t.dep_ if t.dep_ != "ROOT" else "root" for t in sentence] == [r[7] for r in rows]
    # Entities cover whole tokens: the place with its ending.
    assert [(e.text, e.label_) for e in doc.ents] == [("Ayşe Yılmaz", "PER"), ("Ankara'ya", "LOC")]
    assert by_text["Ankara'ya"].lemma_ == "Ankara"
    pii = [(s.text, s.label_) for s in doc.spans["pii"]]
    assert ("Ayşe Yılmaz", "AD") in pii and ("0532 123 45 67", "TEL") in pii


def test_options_turn_entities_and_personal_data_off():
    nlp = spacy.blank("tr")
    nlp.add_pipe("selvo", config={"entities": False, "pii": False})
    doc = nlp(TEXT)
    assert doc.ents == () and "pii" not in doc.spans
    assert doc.has_annotation("DEP") and doc.has_annotation("LEMMA")


def test_load_puts_selvo_tokenizer_in_front():
    nlp = selvo_spacy.load()
    doc = nlp.make_doc("Ali'nin 3-5 kitabı")
    assert [t.text for t in doc] == ["Ali'nin", "3-5", "kitabı"]
    assert nlp.pipe_names == ["selvo"]
    assert nlp(TEXT).to_json()["text"] == TEXT


def test_pipe_with_two_processes_matches_one(nlp):
    texts = [TEXT, "Mehmet Öztürk İzmir'de yaşıyor.", "Bugün hava güzel.", "", "TC 10000000146 yazdı."] * 3

    def view(doc):
        return [(t.text, t.lemma_, t.pos_, str(t.morph), t.head.i, t.dep_) for t in doc], \
            [(e.start, e.end, e.label_) for e in doc.ents], [(s.start, s.end, s.label_) for s in doc.spans["pii"]]

    serial = [view(d) for d in nlp.pipe(texts)]
    parallel = [view(d) for d in nlp.pipe(texts, n_process=2, batch_size=2)]
    assert parallel == serial


def test_component_found_through_the_entry_point():
    # A fresh interpreter that never imports selvo.spacy itself.
    code = ("import spacy; nlp = spacy.blank('tr'); nlp.add_pipe('selvo'); "
            "doc = nlp('Ali geldi.'); print([t.lemma_ for t in doc])")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=300)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == "['Ali', 'gel', '.']"


def test_config_round_trip_builds_the_same_pipeline(nlp):
    config = selvo_spacy.load().config
    rebuilt = spacy.util.load_model_from_config(config, auto_fill=True)
    assert rebuilt.pipe_names == ["selvo"]
    assert json.dumps([t.text for t in rebuilt.make_doc("Ali'nin 3-5 kitabı")]) == \
        json.dumps(["Ali'nin", "3-5", "kitabı"])

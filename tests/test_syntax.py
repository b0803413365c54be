"""Inflectional groups, the dependency parser, CoNLL-U output and the
document engine, through the Python surface."""

import json
import os
from pathlib import Path

import pytest

from selvo.cli import main

UD = Path(os.environ.get("SELVO_DATA", Path(__file__).resolve().parents[2] / "shared" / "data")) / "ud-turkish"


def test_signatures_and_names(core):
    assert core.analyze_document_json.__text_signature__ == "(text)"
    assert core.SyntacticMorphology.__text_signature__ == "()"
    assert core.SyntacticMorphology.analyze.__text_signature__ == "($self, word)"
    assert core.DependencyParser.__text_signature__ == "()"
    assert core.DependencyParser.parse_conllu.__text_signature__ == "($self, tokens)"
    names = [n for n in vars(core) if not n.startswith("_")]
    assert names.index("Morphology") < names.index("SyntacticMorphology") < names.index("CompoundDecomposer")
    assert names.index("Disambiguator") < names.index("DependencyParser") < names.index("Embeddings")
    assert names.index("tokenize_words") < names.index("analyze_document_json") < names.index("syllabify")


@pytest.fixture(scope="module")
def morph(core):
    return core.SyntacticMorphology()


@pytest.fixture(scope="module")
def parser(core):
    return core.DependencyParser()


class TestSyntacticMorphology:
    def test_parse_dicts(self, morph):
        parses = morph.analyze("Güzel")
        formatted = [p["formatted"] for p in parses]
        assert formatted == sorted(formatted, key=lambda s: s.encode())
        lexical = [p for p in parses if p["formatted"] == "(güzel[NN]+[Case=Nom]+[PersonNumber=A3sg]+[Possessive=Pnon])+[Proper=False]"]
        assert len(lexical) == 1
        p = lexical[0]
        assert list(p) == ["surface", "root", "root_pos", "is_proper", "formatted", "inflectional_groups"]
        assert (p["surface"], p["root"], p["root_pos"], p["is_proper"]) == ("Güzel", "güzel", "NN", False)
        [group] = p["inflectional_groups"]
        assert list(group) == ["pos", "derivation", "features"]
        assert group["derivation"] is None
        assert list(group["features"].items()) == [("Case", "Nom"), ("PersonNumber", "A3sg"), ("Possessive", "Pnon")]

    def test_derivations_open_groups(self, morph):
        [inf] = [p for p in morph.analyze("gelmek") if "NOMP" in p["formatted"] and p["root"] == "gelmek"]
        assert [g["pos"] for g in inf["inflectional_groups"]] == ["VB", "NOMP"]
        assert [g["derivation"] for g in inf["inflectional_groups"]] == [None, "Inf"]
        proper = [p for p in morph.analyze("ankara") if p["root_pos"] == "PROP"]
        assert proper and proper[0]["is_proper"] is True and proper[0]["inflectional_groups"][0]["features"] == {}

    @pytest.mark.parametrize("word", ["", "xyzq"])
    def test_nothing_to_say(self, morph, word):
        assert morph.analyze(word) == []

    def test_argument_errors(self, morph):
        with pytest.raises(TypeError, match="argument 'word'"):
            morph.analyze(b"ev")


class TestDependencyParser:
    def test_conllu_lines(self, parser):
        assert parser.parse_conllu([]) == ""
        text = parser.parse_conllu(["Ali", "okula", "gitti", "."])
        rows = [line.split("\t") for line in text.split("\n")]
        assert [len(r) for r in rows] == [10] * 4
        assert [(r[0], r[6], r[7]) for r in rows] == [("1", "3", "nsubj"), ("2", "3", "obl"), ("3", "0", "root"), ("4", "3", "punct")]
        assert rows[1][1:6] == ["okula", "okul", "NOUN", "Noun", "Noun|Dat"]
        assert rows[3][3:5] == ["PUNCT", "Punc"]

    def test_tokens_must_be_a_list_of_str(self, parser):
        with pytest.raises(TypeError, match="argument 'tokens'"):
            parser.parse_conllu("Ali geldi")
        with pytest.raises(TypeError, match="argument 'tokens'"):
            parser.parse_conllu(["Ali", 3])


class TestDocument:
    def test_structure(self, core):
        doc = json.loads(core.analyze_document_json("Ali geldi. Kim bu xyzq?"))
        assert list(doc) == ["text", "sentences"]
        first, second = doc["sentences"]
        assert list(first) == ["text", "tokens", "parses", "dependency_tree"]
        assert first["tokens"] == ["Ali", "geldi", "."]
        assert list(first["parses"][0]) == [
            "surface", "lemma", "root", "primary_pos", "pos", "secondary_pos", "morpheme_tags", "formatted", "score",
        ]
        node = first["dependency_tree"]["nodes"][1]
        assert list(node) == ["id", "form", "lemma", "upos", "xpos", "feats", "head", "deprel"]
        assert (node["id"], node["form"], node["head"], node["deprel"]) == (2, "geldi", 0, "root")
        assert second["text"] == "Kim bu xyzq?"
        unknown = second["parses"][2]
        assert (unknown["primary_pos"], unknown["morpheme_tags"], unknown["score"]) == ("Unknown", ["Unk"], 0.0)

    @pytest.mark.parametrize("text", ["", "  \n\t "])
    def test_empty(self, core, text):
        assert core.analyze_document_json(text) == json.dumps({"text": text, "sentences": []}, separators=(",", ":"), ensure_ascii=False)

    def test_compact_and_repeatable(self, core):
        text = "Bugün hava çok güzel, değil mi? Yarın yağmur yağacakmış."
        out = core.analyze_document_json(text)
        assert json.dumps(json.loads(out), separators=(",", ":"), ensure_ascii=False) == out
        assert core.analyze_document_json(text) == out

    def test_tree_is_the_parsers(self, core):
        text = "Çocuklar bahçede top oynuyordu. Annesi onları çağırdı."
        parser = core.DependencyParser()
        for sentence in json.loads(core.analyze_document_json(text))["sentences"]:
            rows = [line.split("\t") for line in parser.parse_conllu(sentence["tokens"]).split("\n")]
            nodes = sentence["dependency_tree"]["nodes"]
            assert [(n["id"], n["form"], n["lemma"], n["upos"], n["head"], n["deprel"]) for n in nodes] == [
                (int(r[0]), r[1], r[2], r[3], int(r[6]), r[7]) for r in rows
            ]

    def test_invalid_text_is_refused(self, core):
        with pytest.raises(UnicodeEncodeError):
            core.analyze_document_json("ev \ud800")
        with pytest.raises(TypeError, match="argument 'text'"):
            core.analyze_document_json(None)


def dev_sentences():
    """Gold token lists of every UD Turkish dev treebank (multiword-token
    lines and empty nodes left out)."""
    if not UD.is_dir():
        pytest.skip(f"no treebanks at {UD}")
    sentences = []
    for path in sorted(UD.glob("*-ud-dev.conllu")):
        forms = []
        for line in path.read_text(encoding="utf-8").split("\n"):
            if not line:
                if forms:
                    sentences.append(forms)
                forms = []
            elif not line.startswith("#"):
                cols = line.split("\t")
                if cols[0].isdigit():
                    forms.append(cols[1])
        if forms:
            sentences.append(forms)
    return sentences


@pytest.fixture(scope="module")
def parsed_dev(parser):
    """Every dev sentence parsed, as one CoNLL-U document."""
    sentences = dev_sentences()
    blocks = []
    for i, tokens in enumerate(sentences, 1):
        blocks.append(f"# sent_id = {i}\n# text = {' '.join(tokens)}\n{parser.parse_conllu(tokens)}\n\n")
    return sentences, "".join(blocks)


def test_dev_treebanks_read_back_with_conllu(parsed_dev):
    conllu = pytest.importorskip("conllu")
    sentences, text = parsed_dev
    parsed = conllu.parse(text)
    assert len(parsed) == len(sentences) > 8000
    for tokens, tree in zip(sentences, parsed):
        assert [t["form"] for t in tree] == tokens
        assert [t["id"] for t in tree] == list(range(1, len(tokens) + 1))
        heads = [t["head"] for t in tree]
        assert heads.count(0) == 1
        assert all(0 <= h <= len(tokens) for h in heads)
        root = tree.to_tree()  # refuses a sentence whose heads do not form one tree
        assert root.token["head"] == 0


def test_dev_treebanks_read_back_with_udapi(parsed_dev):
    pytest.importorskip("udapi")
    from udapi.core.document import Document

    sentences, text = parsed_dev
    doc = Document()
    doc.from_conllu_string(text)  # raises on a cycle or a head outside the sentence
    trees = [bundle.get_tree() for bundle in doc.bundles]
    assert len(trees) == len(sentences)
    for tokens, tree in zip(sentences, trees):
        assert [n.form for n in tree.descendants] == tokens
        assert len(tree.children) == 1


class TestCli:
    def test_parse_prints_one_block_per_sentence(self, capsys):
        conllu = pytest.importorskip("conllu")
        assert main(["parse", "Ali okula gitti. Ev büyük mü?"]) == 0
        out = capsys.readouterr().out
        assert out.endswith("\n\n") and not out.endswith("\n\n\n")
        sentences = conllu.parse(out)
        assert [s.metadata for s in sentences] == [
            {"sent_id": "1", "text": "Ali okula gitti."},
            {"sent_id": "2", "text": "Ev büyük mü?"},
        ]
        assert [t["form"] for t in sentences[1]] == ["Ev", "büyük", "mü", "?"]
        assert [t["deprel"] for t in sentences[1]] == ["nsubj", "root", "aux:q", "punct"]

    def test_parse_of_nothing_prints_nothing(self, capsys, monkeypatch):
        monkeypatch.setattr("sys.stdin", __import__("io").StringIO("   \n"))
        assert main(["parse"]) == 0
        assert capsys.readouterr().out == ""

    def test_doc_prints_the_document_json(self, core, capsys):
        assert main(["doc", "Ali geldi."]) == 0
        assert capsys.readouterr().out == core.analyze_document_json("Ali geldi.") + "\n"

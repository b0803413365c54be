"""Grammar checking from Python: check_grammar_json, correct_grammar and
GrammarChecker; the rules themselves are tested in tests/cpp/test_grammar.cpp."""

import json

import pytest

FINDING_KEYS = ["category", "start_offset", "end_offset", "original_text", "replacement", "message_tr",
                "message_en", "confidence"]


def check(core, text):
    return json.loads(core.check_grammar_json(text))


class TestSurface:
    def test_signatures(self, core):
        assert core.check_grammar_json.__text_signature__ == "(text)"
        assert core.correct_grammar.__text_signature__ == "(text)"
        assert core.GrammarChecker.__text_signature__ == "()"
        assert core.GrammarChecker.check_json.__text_signature__ == "($self, text)"
        assert core.GrammarChecker.correct.__text_signature__ == "($self, text)"

    @pytest.mark.parametrize("fn", ["check_grammar_json", "correct_grammar"])
    def test_argument_errors(self, core, fn):
        with pytest.raises(TypeError, match="^argument 'text': "):
            getattr(core, fn)(b"bu")
        with pytest.raises(TypeError):
            getattr(core, fn)()
        with pytest.raises(UnicodeEncodeError):
            getattr(core, fn)("\ud800")
        assert getattr(core, fn)(text="Güzel.")

    def test_class_methods_take_text(self, core):
        checker = core.GrammarChecker()
        with pytest.raises(TypeError, match="^argument 'text': "):
            checker.correct(None)
        with pytest.raises(TypeError):
            core.GrammarChecker("x")


class TestResult:
    def test_json_layout(self, core):
        raw = core.check_grammar_json("bu güzel.")
        result = json.loads(raw)
        assert list(result) == ["original", "corrected", "findings", "processing_time_us"]
        assert result["original"] == "bu güzel." and result["corrected"] == "Bu güzel."
        assert isinstance(result["processing_time_us"], int)
        first = result["findings"][0]
        assert list(first) == FINDING_KEYS
        assert first == {
            "category": "Capitalization", "start_offset": 0, "end_offset": 2, "original_text": "bu",
            "replacement": "Bu", "message_tr": "Cümle büyük harfle başlamalıdır.",
            "message_en": "Sentences must begin with a capital letter.", "confidence": 0.99,
        }
        # compact, with the confidence in its shortest single-precision form
        assert ", " not in raw.replace("büyük harfle", "") and '"confidence":0.99}' in raw

    @pytest.mark.parametrize("text", ["", "  \n ", "\t"])
    def test_blank_text(self, core, text):
        assert check(core, text) | {"processing_time_us": 0} == {
            "original": text, "corrected": text, "findings": [], "processing_time_us": 0}

    def test_offsets_are_utf8_bytes(self, core):
        text = "Çok güzel şehirde kitapda okudum"
        result = check(core, text)
        (f,) = result["findings"]
        data = text.encode("utf-8")
        assert data[f["start_offset"]:f["end_offset"]].decode("utf-8") == f["original_text"] == "kitapda"
        assert f["start_offset"] != text.index("kitapda")  # characters would differ
        assert result["corrected"] == "Çok güzel şehirde kitapta okudum"

    def test_correct_equals_the_corrected_text(self, core):
        for text in ["Sen gelecekmisin", "Onu farketti ve geri iade etti.", "Ne o geldi ne ben gelmedim",
                     "Parayı geri iade etti", "Üç kitaplar aldım", ""]:
            assert core.correct_grammar(text) == check(core, text)["corrected"]

    def test_whitespace_and_text_around_findings_are_kept(self, core):
        assert core.correct_grammar("  Sen\tgelecekmisin ?\n") == "  Sen\tgelecek misin ?\n"

    def test_findings_in_several_categories(self, core):
        text = "Yada burda kitapı farketti, Ankara'lı Ahmet te geldi."
        result = check(core, text)
        assert [f["category"] for f in result["findings"]] == [
            "CliticDeDa", "VowelDropping", "ConsonantSoftening", "CompoundWordOrthography", "ApostropheProperNoun",
            "CliticDeDa"]
        assert result["corrected"] == "Ya Da burada kitabı fark etti, Ankaralı Ahmet de geldi."
        starts = [f["start_offset"] for f in result["findings"]]
        assert starts == sorted(starts)


class TestInstances:
    def test_instance_and_shared_checker_agree(self, core):
        checker = core.GrammarChecker()
        for text in ["Geldinmi", "Benim araba", "Kitaplar geldiler", "Bugün 4'de"]:
            mine, shared = json.loads(checker.check_json(text)), check(core, text)
            mine.pop("processing_time_us"), shared.pop("processing_time_us")
            assert mine == shared
            assert checker.correct(text) == core.correct_grammar(text)

    def test_a_checker_is_not_changed_by_checking(self, core):
        checker = core.GrammarChecker()
        first = checker.correct("Onlar bir kaç kişi")
        checker.correct("Hiç bir şey olmadı, Bende geldim")
        assert checker.correct("Onlar bir kaç kişi") == first == "Onlar birkaç kişi"

"""Diacritic restoration, informal text and the spell checker."""

import time

import pytest

from selvo import _core


@pytest.mark.parametrize(
    "text,expected",
    [
        ("cok guzel", "çok güzel"),  # frequent-word table
        ("Turkiye", "Türkiye"),
        ("COK", "ÇOK"),
        ("kalem", "kalem"),  # no ambiguous letter: unchanged
        ("KALEM", "KALEM"),
        ("", ""),
        ("3 ,. 5 !", "3 ,. 5 !"),
    ],
)
def test_deasciify_examples(text, expected):
    assert _core.deasciify(text) == expected


def test_deasciify_keeps_non_letters_in_place():
    out = _core.deasciify("3 kisi, 5 kitap.")
    assert out[0] == "3" and out[1] == " " and out[6:9] == ", 5" and out.endswith(" kitap.")
    assert len(out) == len("3 kisi, 5 kitap.")


def test_deasciify_splits_at_apostrophes():
    out = _core.deasciify("ankara'da")
    assert out.split("'") == [_core.deasciify("ankara"), _core.deasciify("da")]


def test_deasciify_restores_case_of_all_caps_and_capitalised_words():
    assert _core.deasciify("GUZEL") == "GÜZEL"
    assert _core.deasciify("Guzel") == "Güzel"
    assert _core.deasciify("I") == "I"  # lowercased to ı first: no ambiguous letter


def test_deasciify_changes_only_the_first_six_ambiguous_letters():
    word = "s" * 10
    out = _core.deasciify(word)
    assert out[6:] == "ssss"


def test_deasciify_of_hostile_input_stays_bounded():
    assert _core.deasciify("a" * 10_000) == "a" * 10_000
    word = "cgiosu" * 9  # 54 ambiguous letters
    assert _core.deasciify(word)[6:] == word[6:]
    text = "bu bir deneme metnidir, cok guzel. " * 30_000  # about 1 MB
    assert len(_core.deasciify(text)) == len(text)


@pytest.mark.parametrize(
    "text,expected",
    [
        ("Slm, napıyon?", "selam, ne yapıyorsun?"),
        ("Tamam", "Tamam"),
        ("geliyom", "geliyorum"),
        ("gelmiom", "gelmiyorum"),
        ("gelcem", "geleceğim"),
        ("yapcak", "yapacak"),
        ("yapcam", "yapacağım"),
        ("okucam", "okuyacağım"),  # vowel-final stem: y + harmony vowel
        ("çokkk", "çok"),
        ("çoook", "çok"),  # a lengthened vowel inside the word
        ("saaat", "saat"),
        ("tmm", "tamam"),  # keys ending in a doubled letter are reached
        ("aynn", "aynen"),
        ("", ""),
        ("x", "x"),
    ],
)
def test_normalize_informal(text, expected):
    assert _core.normalize_informal(text) == expected


@pytest.mark.parametrize(
    "text,expected",
    [
        # Clipped futures after every stem shape: consonant-final, a
        # narrowed vowel, a negative, a stem vowel before the buffer y,
        # voicing, and a question particle written on.
        ("sorucam", "soracağım"),
        ("gitmicem", "gitmeyeceğim"),
        ("gidicez", "gideceğiz"),
        ("yazıcam", "yazacağım"),
        ("başlıcak", "başlayacak"),
        ("oynıycaz", "oynayacağız"),
        ("giticem", "gideceğim"),
        ("gelcekmisin", "gelecek misin"),
        ("yağcakmış", "yağacakmış"),
        # The progressive's r, negatives narrowed before y, particles.
        ("bilmiyodum", "bilmiyordum"),
        ("biliyomusun", "biliyor musun"),
        ("gelemiyeceğim", "gelemeyeceğim"),
        ("izledinmi", "izledin mi"),
        ("dedimki", "dedim ki"),
        # Lengthened letters, words without vowels, determiners written on.
        ("tamaam", "tamam"),
        ("yaa çoook iyiii", "ya çok iyi"),
        ("cnm", "canım"),
        ("birşey", "bir şey"),
        # Missing diacritics, also in words that have some of them.
        ("cok guzel olmus", "çok güzel olmuş"),
        ("hocam sınav ne zaman acıklanıcak", "hocam sınav ne zaman açıklanacak"),
        ("gunaydın", "günaydın"),
        ("kardeşim bişey sorucam", "kardeşim bir şey soracağım"),
    ],
)
def test_normalize_informal_real_chat(text, expected):
    assert _core.normalize_informal(text) == expected


@pytest.mark.parametrize(
    "text",
    [
        "Meclis bugün toplanacak ve yasa teklifini görüşecek.",
        "TBMM ile AKP",  # abbreviations
        "Borsası'ndaki işlemler",  # a suffix after an apostrophe
        "kitap bende",  # a locative, not "ben de"
        "Suyun kaynama noktası",
        "km",
    ],
)
def test_normalize_informal_leaves_standard_text_alone(text):
    assert _core.normalize_informal(text) == text


def test_normalize_informal_keeps_a_rejected_guess_deduplicated():
    assert _core.normalize_informal("Qwrtyyy") == "Qwrtyy"


def test_normalize_informal_of_large_text():
    text = "slm napıyon çokkk " * 50_000
    assert _core.normalize_informal(text) == "selam ne yapıyorsun çok " * 50_000


@pytest.fixture(scope="module")
def checker():
    return _core.SpellChecker()


class TestSpellChecker:
    def test_signatures(self):
        assert _core.SpellChecker.__text_signature__ == "()"
        assert _core.SpellChecker.suggest.__text_signature__ == "($self, word, max_distance=None, max_suggestions=None)"
        assert _core.SpellChecker.add_word.__text_signature__ == "($self, word)"

    def test_is_correct(self, checker):
        assert checker.is_correct("Kitap")
        assert checker.is_correct("kitaplarımız")
        assert not checker.is_correct("ktapz")

    def test_correct_word_gives_one_exact_entry(self, checker):
        for limit in (None, 0, 1, 10):
            assert checker.suggest("Kitap", max_suggestions=limit) == [{"word": "kitap", "distance": 0, "score": 1.0}]

    def test_suggestions_are_nearest_first_and_limited(self, checker):
        found = checker.suggest("ktap")
        assert 0 < len(found) <= 5
        assert [list(s) for s in found] == [["word", "distance", "score"]] * len(found)
        distances = [s["distance"] for s in found]
        assert distances == sorted(distances) and set(distances) <= {1, 2}
        for s in found:
            assert s["score"] == pytest.approx(1 / (s["distance"] + 1), rel=1e-6)
        assert any(s["word"] == "kitap" for s in found)

    def test_byte_distances(self, checker):
        found = checker.suggest("kıtapx", max_distance=3, max_suggestions=100)
        by_word = {s["word"]: s["distance"] for s in found}
        assert by_word.get("kitap") == 3  # ı→i costs 2 bytes, x costs 1

    def test_limits(self, checker):
        assert checker.suggest("ktap", max_suggestions=0) == []
        assert checker.suggest("ktap", max_distance=0) == []
        assert len(checker.suggest("ktap", max_suggestions=1)) == 1

    def test_add_word(self):
        sc = _core.SpellChecker()
        assert not sc.is_correct("xyzw")
        sc.add_word("Xyzw")
        sc.add_word("xyzw")
        assert sc.is_correct("xyzw")
        assert sc.suggest("xyzw") == [{"word": "xyzw", "distance": 0, "score": 1.0}]
        assert len(sc.suggest("xyzq", max_distance=1, max_suggestions=100)) >= 1

    def test_argument_errors(self, checker):
        with pytest.raises(OverflowError):
            checker.suggest("ktap", max_distance=-1)
        with pytest.raises(TypeError, match="^argument 'word': "):
            checker.suggest(None)

    def test_long_word_has_no_suggestions(self, checker):
        assert checker.suggest("a" * 10_000) == []

    @pytest.mark.parametrize(
        "word",
        [
            "ktapz",
            "ç" * 700,
            # Every letter in a long run, in reverse alphabetical order: the
            # letters of almost every word are in the wrong order here.
            "".join(c * 3000 for c in reversed("abcçdefgğhıijklmnoöprsştuüvyz")),
        ],
        ids=["short", "long", "long-reversed-runs"],
    )
    def test_huge_max_distance_is_cheap_and_changes_nothing(self, checker, word):
        # No distance to a vocabulary word exceeds the longer word's length,
        # so any larger max_distance must give exactly the same result.
        enough = len(word.encode()) + 200
        started = time.perf_counter()
        huge = checker.suggest(word, max_distance=2**64 - 1)
        assert time.perf_counter() - started < 5  # over a minute for the last word before
        assert huge == checker.suggest(word, max_distance=enough)
        assert len(huge) == 5
        distances = [s["distance"] for s in huge]
        assert distances == sorted(distances)
        # Asking for more keeps the first ones: the ranking is a prefix.
        assert checker.suggest(word, max_distance=2**64 - 1, max_suggestions=200)[:5] == huge


def test_cli(capsys):
    import json

    from selvo.cli import main

    assert main(["deasciify", "cok", "guzel"]) == 0
    assert capsys.readouterr().out == "çok güzel\n"
    assert main(["normalize", "slm"]) == 0
    assert capsys.readouterr().out == "selam\n"
    assert main(["--json", "spell", "kitap", "ktapz"]) == 0
    rows = json.loads(capsys.readouterr().out)
    assert rows[0] == {"word": "kitap", "correct": True, "suggestions": [{"word": "kitap", "distance": 0, "score": 1.0}]}
    assert rows[1]["correct"] is False
    assert main(["spell", "--max-distance", "-1", "ktap"]) == 1  # OverflowError is reported

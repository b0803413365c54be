"""Text analytics: readability, keywords, summaries and named entities
through the Python module."""

import json

import pytest

# Five sample texts counted by hand. Sentences (S), counted words (W),
# vowels (Y), unfamiliar words (U), roots used once (O), complex sentences
# (C), words with a verbal-form suffix (F), words of three or more vowels
# (P); then the seven scores, each worked out from those counts with the
# published coefficients and rounded to two decimals:
#   u = U/W·100, t = O/W·100, w = W/S, c = C/S·100, k = F/S·10,
#   s = Y/W, p = P/W·100
#   Kalyoncu 1 = 0.508u − 29.829 + 1.191t + 0.733c − 0.66w
#   Kalyoncu 2 = 0.877u + 25.457 + 0.668t + 0.333w
#   Kalyoncu 3 = 0.834u + 25.153 + 0.686t + 0.226k
#   Kalyoncu 4 = 1.008u + 43.368 + 0.624w
#   Ateşman = 198.825 − 40.175s − 2.61w
#   Çetinkaya-Uzun = 118.823 − 25.987s − 0.971w
#   Bezirci-Yılmaz = √(w·p)
HAND_COUNTED = [
    # Ali(2) okula(3) gitti(2) Ayşe(2) kitap(2) okudu(3): w = 3, s = 14/6,
    # t = 100, p = 33.33; K1 = −29.829 + 119.1 − 1.98 = 87.291;
    # Ateşman = 198.825 − 93.742 − 7.83 = 97.253; BY = √(3·33.33) = 10.
    ("Ali okula gitti. Ayşe kitap okudu.",
     dict(S=2, W=6, Y=14, U=0, O=6, C=0, F=0, P=2),
     [87.29, 93.26, 93.75, 45.24, 97.25, 55.27, 10.0]),
    # "ve" makes the sentence complex; okumayı is a verbal noun: c = 100,
    # k = 10, w = 6, s = 16/6, p = 50; K1 = −29.829 + 119.1 + 73.3 − 3.96 =
    # 158.611; K2 = 25.457 + 66.8 + 1.998 = 94.255; BY = √300 = 17.32.
    ("Kitap okumayı çocuklar ve anneleri sevdi.",
     dict(S=1, W=6, Y=16, U=0, O=6, C=1, F=1, P=3),
     [158.61, 94.26, 96.01, 47.11, 76.03, 43.70, 17.32]),
    # "kedi" three times: six roots used once of nine words, t = 66.67;
    # K1 = −29.829 + 79.4 − 1.98 = 47.591; K4 = 43.368 + 1.872 = 45.24.
    ("Kedi bahçede uyudu. Kedi sabah uyandı. Kedi süt içti.",
     dict(S=3, W=9, Y=20, U=0, O=6, C=0, F=0, P=3),
     [47.59, 70.99, 70.89, 45.24, 101.72, 58.16, 10.0]),
    # The digit "5" has no letter and is not a word: W = 8, w = 4,
    # s = 17/8, p = 37.5; BY = √150 = 12.25.
    ("Dün akşam 5 arkadaş sinemaya gitti. Film çok güzeldi!",
     dict(S=2, W=8, Y=17, U=0, O=8, C=0, F=0, P=3),
     [86.63, 93.59, 93.75, 45.86, 103.01, 59.72, 12.25]),
    # Four learned words of five (dayanmak is familiar): u = 80, s = 23/5,
    # p = 100; K4 = 80.64 + 43.368 + 3.12 = 127.128; Ateşman = 198.825 −
    # 184.805 − 13.05 = 0.97; ÇU = 118.823 − 119.540 − 4.855 = −5.572.
    ("Epistemolojik paradigmalar ontolojik varsayımlara dayanır.",
     dict(S=1, W=5, Y=23, U=4, O=5, C=0, F=0, P=5),
     [126.61, 164.08, 160.47, 127.13, 0.97, -5.57, 22.36]),
]

STAT_KEYS = dict(S="total_sentences", W="total_words", Y="total_syllables", U="unfamiliar_words",
                 O="single_occurrence_words", C="complex_sentences", F="total_fiilimsiler", P="polysyllabic_words")


class TestReadability:
    @pytest.mark.parametrize("text,counts,scores", HAND_COUNTED, ids=[t[:20] for t, _, _ in HAND_COUNTED])
    def test_hand_counted_texts(self, core, text, counts, scores):
        report = json.loads(core.analyze_readability_json(text))
        stats = report["statistics"]
        assert {k: stats[v] for k, v in STAT_KEYS.items()} == counts
        got = [f["score"] for group in ("kalyoncu", "legacy") for f in report[group].values()]
        assert got == pytest.approx(scores, abs=1e-9)

    def test_report_layout(self, core):
        text = core.analyze_readability_json("Ali okula gitti.")
        assert " " not in text.replace("Kalyoncu Formül", "").split('"description"')[0]
        report = json.loads(text)
        assert list(report) == ["statistics", "kalyoncu", "legacy"]
        assert list(report["statistics"]) == [
            "total_sentences", "total_words", "total_syllables", "words_per_sentence", "syllables_per_word",
            "unfamiliar_words", "unfamiliar_word_ratio", "single_occurrence_words", "type_token_ratio",
            "complex_sentences", "complex_sentence_ratio", "total_fiilimsiler", "clause_ratio",
            "polysyllabic_words", "polysyllabic_word_ratio"]
        assert list(report["kalyoncu"]) == ["formula1", "formula2", "formula3", "formula4"]
        assert list(report["legacy"]) == ["atesman", "cetinkaya_uzun", "bezirci_yilmaz"]
        assert report["legacy"]["atesman"]["description"] == "Ateşman Okunabilirlik Formülü (1997)"
        assert list(report["kalyoncu"]["formula1"]) == ["score", "grade_level", "description"]

    def test_text_without_words(self, core):
        report = json.loads(core.analyze_readability_json(""))
        assert report["statistics"]["total_sentences"] == 1
        assert report["kalyoncu"]["formula1"]["score"] == -29.83
        assert report["legacy"]["bezirci_yilmaz"]["score"] == 0.0


class TestKeywords:
    def test_json_and_limits(self, core):
        text = "Veri analizi önemlidir. Veri analizi için yeni yöntemler gerekir; veri her yerde."
        rows = json.loads(core.extract_keywords_json(text))
        assert rows and all(list(r) == ["keyword", "score"] for r in rows)
        assert rows == sorted(rows, key=lambda r: -r["score"])
        # Written as stems; the longest phrase (three words met once each)
        # outscores the repeated ones, as RAKE scores them.
        assert rows[0] == {"keyword": "yeni yöntem gerek", "score": 9.0}
        assert {"keyword": "veri analiz önemli", "score": 7.5} in rows
        assert core.extract_keywords_json(text, top_k=None) == core.extract_keywords_json(text)
        assert len(json.loads(core.extract_keywords_json(text, 1))) == 1
        assert core.extract_keywords_json(text, 0) == "[]"
        assert core.extract_keywords_json("ve ama , .") == "[]"

    def test_argument_errors(self, core):
        with pytest.raises(OverflowError):
            core.extract_keywords_json("veri", -1)
        with pytest.raises(TypeError, match="argument 'top_k'"):
            core.extract_keywords_json("veri", "3")
        with pytest.raises(TypeError, match="argument 'text'"):
            core.extract_keywords_json(b"veri")


class TestSummarize:
    FIVE = ("Kediler süt içer. Bugün hava çok güzel. Kediler balık sever ve süt içer. "
            "Kedi sütü sever. Köpekler de süt içer.")

    def test_default_three_in_text_order(self, core):
        picked = core.summarize(self.FIVE)
        assert len(picked) == 3
        sentences = [s for s, _, _ in core._sentences(self.FIVE)]
        assert [sentences.index(s) for s in picked] == sorted(sentences.index(s) for s in picked)
        assert "Bugün hava çok güzel." not in picked  # shares no stem with the others
        assert core.summarize(self.FIVE, None) == picked

    def test_limits_and_errors(self, core):
        assert core.summarize("") == []
        assert core.summarize(self.FIVE, 0) == []
        assert core.summarize("  Bir.  İki. ", 5) == ["Bir.", "İki."]
        with pytest.raises(OverflowError):
            core.summarize(self.FIVE, max_sentences=-1)


class TestEntities:
    def test_json_and_byte_offsets(self, core):
        text = "Dün Çağrı Ertuğrul İstanbul'da 1.250,50 TL ödedi; Milli Eğitim Bakanlığı açıkladı."
        rows = json.loads(core.extract_entities_json(text))
        assert all(list(r) == ["text", "label", "start", "end"] for r in rows)
        raw = text.encode("utf-8")
        for r in rows:
            assert raw[r["start"]:r["end"]].decode("utf-8") == r["text"]
        assert [(r["text"], r["label"]) for r in rows] == [
            ("Çağrı Ertuğrul", "PER"), ("İstanbul", "LOC"), ("1.250,50 TL", "MONEY"),
            ("Milli Eğitim Bakanlığı", "ORG")]
        assert rows == sorted(rows, key=lambda r: r["start"])

    @pytest.mark.parametrize("text,expected", [
        ("Sayın Ahmet Yılmaz geldi", [("Ahmet Yılmaz", "PER")]),
        ("Ayşe Hanım geldi", [("Ayşe Hanım", "PER")]),
        ("Ankara ili", [("Ankara ili", "LOC")]),
        ("Ankara ve İstanbul Üniversitesi", [("Ankara ve İstanbul Üniversitesi", "ORG")]),
        ("%50 ve yüzde 20", [("%50", "PERCENT"), ("yüzde 20", "PERCENT")]),
        ("15 Mayıs 2024 tarihinde", [("15 Mayıs 2024", "DATE")]),
        ("Bugün hava güzel.", []),
    ])
    def test_rules(self, core, text, expected):
        assert [(r["text"], r["label"]) for r in json.loads(core.extract_entities_json(text))] == expected

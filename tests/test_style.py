"""The style auditor (audit_ai_style_json) and the humanizer prompt
(generate_humanizer_prompt) from Python, ``selvo style`` and ``selvo
humanize``, and both calls without the interpreter lock."""

import json
import re
from concurrent.futures import ThreadPoolExecutor

import pytest

from selvo import _core
from selvo.cli import main

ANSWER = (
    "Elbette! Düzenli egzersiz, hem fiziksel hem de zihinsel sağlık için kritik bir rol oynar. Öncelikle, haftada "
    "en az 150 dakika orta yoğunlukta aktivite yapmanız önerilir. Bunun yanı sıra, egzersiz stresi azaltmaya, uyku "
    "kalitesini artırmaya ve enerji seviyenizi yükseltmeye yardımcı olur. Bu bağlamda, egzersiz — özellikle "
    "yürüyüş — büyük bir önem taşımaktadır.\n\n## Başlarken dikkat edilmesi gerekenler\n\n- **Küçük adımlarla "
    "başlayın:** Günde 10 dakikalık yürüyüşler bile fark yaratabilir.\n- **Düzenli olun:** Sürdürülebilir bir "
    "rutin oluşturmak, yoğun ama düzensiz antrenmanlardan çok daha etkilidir.\n- **Vücudunuzu dinleyin:** Ağrı "
    "hissederseniz dinlenmeyi ihmal etmeyin.\n\nSonuç olarak, egzersizi hayatınızın doğal bir parçası haline "
    "getirmek uzun vadede önemli faydalar sağlar."
)

METRIC_KEYS = {
    "punctuation": ["em_dash_count", "semicolon_count", "inline_colon_count"],
    "rhythm": ["total_sentences", "total_words", "mean_sentence_length", "std_dev_sentence_length",
               "coefficient_of_variation", "short_sentences_count", "long_sentences_count", "is_low_burstiness"],
    "predicates": ["total_predicates", "mektedir_count", "mektedir_ratio"],
}


def audit(text):
    return json.loads(_core.audit_ai_style_json(text))


def test_report_json_is_compact_and_ordered():
    raw = _core.audit_ai_style_json(ANSWER)
    outside_strings = re.sub(r'"(?:[^"\\]|\\.)*"', '""', raw)
    assert ", " not in outside_strings and ": " not in outside_strings
    r = json.loads(raw)
    assert list(r) == ["ai_score", "verdict", "findings", "metrics", "ai_detection"]
    assert list(r["metrics"]) == ["punctuation", "rhythm", "predicates", "bureaucratic_connectors_count",
                                  "conclusion_cliches_count", "rhetorical_calques_count"]
    for group, keys in METRIC_KEYS.items():
        assert list(r["metrics"][group]) == keys
    assert all(list(f) == ["category", "severity", "message", "suggestion", "start", "end"] for f in r["findings"])
    assert r["ai_detection"] == json.loads(_core._detect_ai_json(ANSWER))
    assert r["metrics"]["punctuation"]["em_dash_count"] == 2
    assert r["metrics"]["bureaucratic_connectors_count"] == 2  # "Bunun yanı sıra", "Bu bağlamda"
    assert r["metrics"]["conclusion_cliches_count"] == 2  # "kritik bir rol oynar", "büyük bir önem taşımaktadır"


def test_offsets_are_utf8_bytes_of_the_callers_text():
    text = "İİ Çok güzel. BU BAĞLAMDA bitti; ancak İŞTE söz konusu mesele."
    raw = text.encode("utf-8")
    r = audit(text)
    passages = [raw[f["start"]:f["end"]].decode("utf-8") for f in r["findings"] if f["end"] > f["start"]]
    assert passages == ["BU BAĞLAMDA", "; ancak", "söz konusu"]
    assert r["findings"][0]["message"].startswith("'BU BAĞLAMDA': ")
    # Findings not tied to a passage sit at 0..0.
    dash = audit("Bir — iki.")["findings"]
    assert [(f["category"], f["start"], f["end"]) for f in dash] == [("PunctuationAnomaly", 0, 0)]


@pytest.mark.parametrize(
    "text,score,verdict",
    [
        ("", 0.0, "Doğal İnsan Metni"),
        ("Bu bağlamda ne yapalım? Söz konusu iş bitti. Öte yandan sen de geldin.", 36.0,
         "Muhtemel İnsan / Hafif AI Düzenlemesi"),
        ("Açıkçası bilmiyorum, nitekim sordum.", 0.0, "Doğal İnsan Metni"),
        ("Sadece bugün değil, aynı zamanda yarın da. " * 5, 100.0, "Ağır AI / Robotik Türkçe İmzalı"),
    ],
)
def test_scores_and_verdicts(text, score, verdict):
    r = audit(text)
    assert (r["ai_score"], r["verdict"]) == (score, verdict)


def test_empty_text():
    r = audit("")
    assert r["findings"] == []
    assert r["metrics"]["rhythm"]["total_sentences"] == 0
    assert r["metrics"]["rhythm"]["is_low_burstiness"] is False
    assert r["ai_detection"]["verdict"] == "too_short"


def test_prompt_for_an_undecided_text():
    p = _core.generate_humanizer_prompt("Bu bağlamda ne yapalım? Söz konusu iş bitti.")
    assert p.startswith("# Türkçe Metin Doğallaştırma (Humanizer) Yönergesi\n\n**Hedef Register:** Metin türü: "
                        "**Deneme / Blog / Serbest Anlatı**.")
    assert "**Tespit Edilen AI Skoru:** 24.0 / 100 (Doğal İnsan Metni)\n" in p
    assert "**AI tespiti:**" not in p and "### Çıkarılacak" not in p
    assert "1. **Kalıp ve Klişe Temizliği:** Metinde bulunan bürokratik geçiş bağlaçlarını" in p
    assert p.endswith("### İşlenecek Metin:\n```text\nBu bağlamda ne yapalım? Söz konusu iş bitti.\n```\n")


def test_prompt_for_a_machine_written_text():
    detection = json.loads(_core._detect_ai_json(ANSWER))
    assert detection["verdict"] == "ai"
    p = _core.generate_humanizer_prompt("  \n" + ANSWER + "\n\n", "akademik")
    assert "Metin türü: **Akademik-Kurumsal**." in p
    assert "**AI tespiti:** AI olasılığı %" in p and "**Stil bulguları skoru:** " in p
    assert "1. " in p and "**Noktalama Düzenlemesi:**" in p and "**Yüklem Çeşitliliği:** Metindeki 1 adet" in p
    assert p.endswith("```text\n" + ANSWER + "\n```\n")


@pytest.mark.parametrize(
    "register,name",
    [(None, "Deneme / Blog / Serbest Anlatı"), ("blog", "Deneme / Blog / Serbest Anlatı"), ("Hukuk metni", "Hukuki-İdari"),
     ("HABER", "Analitik-Gazetecilik"), ("Edebi", "Edebi-Yaratıcı"), ("kurumsal rapor", "Akademik-Kurumsal")],
)
def test_registers(register, name):
    assert f"Metin türü: **{name}**." in _core.generate_humanizer_prompt("Metin.", register)


def test_arguments_are_type_checked():
    with pytest.raises(TypeError, match="argument 'text'"):
        _core.audit_ai_style_json(b"bytes")
    with pytest.raises(TypeError, match="argument 'text'"):
        _core.generate_humanizer_prompt(None)
    with pytest.raises(TypeError, match="argument 'register'"):
        _core.generate_humanizer_prompt("Metin.", register=5)
    with pytest.raises(UnicodeEncodeError):
        _core.audit_ai_style_json("\ud800")


# --------------------------------------------------------------------------
# Threads


@pytest.mark.parametrize("fn", [_core.audit_ai_style_json, _core.generate_humanizer_prompt])
def test_runs_without_the_interpreter_lock(fn):
    _core._count_time_without_lock(True)
    try:
        before = _core._time_without_lock()
        fn(ANSWER)
        assert _core._time_without_lock() > before
    finally:
        _core._count_time_without_lock(False)


def test_threads_get_the_serial_results():
    texts = [ANSWER, "", "Bu bağlamda — bitti.", ANSWER[:300]]
    expected = [_core.audit_ai_style_json(t) for t in texts]
    with ThreadPoolExecutor(4) as pool:
        assert list(pool.map(_core.audit_ai_style_json, texts * 3)) == expected * 3


# --------------------------------------------------------------------------
# Command line


def test_cli_style_report(capsys):
    text = "Güzel bir gün.\nBu bağlamda — bence — bitti."
    assert main(["style", text]) == 0
    out = capsys.readouterr().out.splitlines()
    assert out[0] == "Stil skoru: 42.0 / 100 (Muhtemel İnsan / Hafif AI Düzenlemesi)"
    assert out[1].startswith("Dedektör: çok kısa")
    assert "[Warning] BureaucraticConnector @ 2:1 «Bu bağlamda»" in out
    assert "[Critical] PunctuationAnomaly (tüm metin)" in out
    assert main(["--json", "style", text]) == 0
    assert json.loads(capsys.readouterr().out) == audit(text)


def test_cli_humanize(capsys):
    assert main(["humanize", "--register", "haber", "Söz konusu iş bitti."]) == 0
    out = capsys.readouterr().out
    assert out == _core.generate_humanizer_prompt("Söz konusu iş bitti.", "haber")
    assert main(["--json", "humanize", "Söz konusu iş bitti."]) == 0
    r = json.loads(capsys.readouterr().out)
    assert r == {"register": "blog", "prompt": _core.generate_humanizer_prompt("Söz konusu iş bitti.")}

"""``selvo detect-ai``: the detector of machine-written Turkish on the command line."""

import json
import re

import pytest

from selvo import _core
from selvo.cli import main

ANSWER = (
    "Elbette! Düzenli egzersiz, hem fiziksel hem de zihinsel sağlık için kritik bir rol oynar. Öncelikle, haftada "
    "en az 150 dakika orta yoğunlukta aktivite yapmanız önerilir. Bunun yanı sıra, egzersiz stresi azaltmaya, uyku "
    "kalitesini artırmaya ve enerji seviyenizi yükseltmeye yardımcı olur.\n\n## Başlarken dikkat edilmesi "
    "gerekenler\n\n- **Küçük adımlarla başlayın:** Günde 10 dakikalık yürüyüşler bile fark yaratabilir.\n- "
    "**Düzenli olun:** Sürdürülebilir bir rutin oluşturmak, yoğun ama düzensiz antrenmanlardan çok daha "
    "etkilidir.\n- **Vücudunuzu dinleyin:** Ağrı hissederseniz dinlenmeyi ihmal etmeyin.\n\nSonuç olarak, egzersizi "
    "hayatınızın doğal bir parçası haline getirmek uzun vadede önemli faydalar sağlar."
)

KEYS = ["model_version", "verdict", "ai_probability", "threshold", "uncertain_low", "n_words", "n_distinct_words",
        "min_words", "min_distinct_words", "scope", "signals", "patterns", "report"]


def test_result_json_is_compact_and_ordered():
    raw = _core._detect_ai_json(ANSWER)
    result = json.loads(raw)
    assert list(result) == KEYS
    outside_strings = re.sub(r'"(?:[^"\\]|\\.)*"', '""', raw)
    assert ", " not in outside_strings and ": " not in outside_strings
    assert result["verdict"] in ("ai", "uncertain", "human")
    assert 0.0 <= result["ai_probability"] <= 1.0
    assert [list(s) for s in result["signals"][:1]] == [["key", "name", "value", "ai_mean", "human_mean",
                                                         "contribution"]]
    assert result["report"].startswith("# AI tespit raporu\n\n**Sonuç:** ")


@pytest.mark.parametrize(
    "argv,first_line",
    [
        (["detect-ai", "Kısa bir metin."], "çok kısa: 3 kelime (3 farklı); en az 65 kelime ve 20 farklı kelime gerekiyor"),
        (["detect-ai", "Gökyüzü mavi\nRüzgar eser\nYapraklar düşer\nGece iner"], "kapsam dışı: karar verilmedi"),
    ],
)
def test_plain_summary_of_undecided_texts(capsys, argv, first_line):
    assert main(argv) == 0
    assert capsys.readouterr().out.splitlines()[0] == first_line


def test_plain_summary_json_and_report(capsys):
    assert main(["detect-ai", ANSWER]) == 0
    out = capsys.readouterr().out
    assert "AI olasılığı %" in out.splitlines()[0]
    assert main(["--json", "detect-ai", ANSWER]) == 0
    assert list(json.loads(capsys.readouterr().out)) == KEYS
    assert main(["detect-ai", "--report", ANSWER]) == 0
    assert capsys.readouterr().out.startswith("# AI tespit raporu\n\n")


def test_text_arguments_are_type_checked():
    with pytest.raises(TypeError, match="argument 'text'"):
        _core._detect_ai_json(b"bytes")

"""The detector of machine-written Turkish from Python: the private
_detect_ai_json (compact JSON, keys in order), ``selvo detect-ai``, and
detection without the interpreter lock from several threads."""

import json
import re
import subprocess
import sys
import textwrap
from concurrent.futures import ThreadPoolExecutor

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


# --------------------------------------------------------------------------
# Threads


TEXTS = [ANSWER, ANSWER.replace("Elbette! ", ""), "Kısa bir metin.", "", ANSWER[:400] + "\n\n" + ANSWER[400:]]


def test_detection_runs_without_the_interpreter_lock():
    _core._count_time_without_lock(True)
    try:
        before = _core._time_without_lock()
        _core._detect_ai_json(ANSWER)
        assert _core._time_without_lock() > before
    finally:
        _core._count_time_without_lock(False)


def test_threads_get_the_serial_results():
    expected = [_core._detect_ai_json(t) for t in TEXTS]
    with ThreadPoolExecutor(4) as pool:
        assert list(pool.map(_core._detect_ai_json, TEXTS * 4)) == expected * 4


def test_model_built_once_under_concurrent_first_use():
    # A fresh process, so that the four calls are really the first.
    code = """
        import json, threading, sys
        from selvo import _core
        text = sys.stdin.read()
        barrier = threading.Barrier(4)
        out = [None] * 4
        def first(i):
            barrier.wait()
            out[i] = _core._detect_ai_json(text)
        threads = [threading.Thread(target=first, args=(i,)) for i in range(4)]
        for t in threads: t.start()
        for t in threads: t.join()
        assert all(o == out[0] for o in out)
        print(json.loads(out[0])["verdict"])
    """
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], input=ANSWER, capture_output=True,
                            text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == json.loads(_core._detect_ai_json(ANSWER))["verdict"]

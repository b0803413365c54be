"""The selvo command-line tool."""

import json
import os
import subprocess
import sys

import pytest

from selvo.cli import main


def run(*args, stdin=None):
    return subprocess.run(
        [sys.executable, "-m", "selvo", *args], input=stdin, capture_output=True, text=True, timeout=60
    )


@pytest.mark.parametrize(
    "argv,expected",
    [
        (["case", "upper", "istanbul", "ılık"], "İSTANBUL ILIK"),
        (["case", "lower", "IŞIK"], "ışık"),
        (["case", "title", "ali-veli"], "Ali-Veli"),
        (["syllables", "merhaba", "türkçe"], "mer-ha-ba\ntürk-çe"),
        (["hyphenate", "-d", "·", "merhaba"], "mer·ha·ba"),
        (["number", "2024"], "iki bin yirmi dört"),
        (["number", "--ordinal", "24"], "yirmi dördüncü"),
        (["number", "--", "-15"], "eksi on beş"),
        (["currency", "12.5"], "on iki lira elli kuruş"),
        (["currency", "3", "-c", "usd"], "üç dolar"),
        (["read-number", "bin", "dokuz", "yüz"], "1900"),
        (["harmony", "kitaplar"], "kitaplar\tmajor=False\tminor=True"),
    ],
)
def test_plain_output(capsys, argv, expected):
    assert main(argv) == 0
    assert capsys.readouterr().out == expected + "\n"


def test_json_output(capsys):
    assert main(["--json", "syllables", "saat"]) == 0
    assert json.loads(capsys.readouterr().out) == [{"word": "saat", "syllables": ["sa", "at"], "count": 2}]
    assert main(["number", "7", "--json"]) == 0
    assert json.loads(capsys.readouterr().out) == "yedi"


def test_standard_input_and_module_entry_point():
    result = run("case", "upper", stdin="şişli ılıca\n")
    assert result.returncode == 0, result.stderr
    assert result.stdout == "ŞİŞLİ ILICA\n"
    result = run("--json", "case", "lower", "-", stdin="İZMİR")
    assert json.loads(result.stdout) == "izmir"


def test_errors_are_reported_not_raised(capsys):
    assert main(["read-number", "iki", "elma"]) == 1
    assert "Unrecognized number word: elma" in capsys.readouterr().err
    assert main(["number", str(2**63)]) == 1
    result = run("frobnicate")
    assert result.returncode == 2 and "invalid choice" in result.stderr


def test_check_lists_findings_then_the_corrected_text(capsys):
    assert main(["check", "Sen gelecekmisin?\nÇok kitapda"]) == 0
    lines = capsys.readouterr().out.splitlines()
    assert lines[0].startswith("1:5\tParticleMi\t'gelecekmisin' -> 'gelecek misin'\tSoru eki")
    # line and column count characters, not bytes
    assert lines[1].startswith("2:5\tConsonantAssimilation\t'kitapda' -> 'kitapta'")
    assert lines[2:] == ["", "Sen gelecek misin?", "Çok kitapta"]
    assert main(["check", "Güzel."]) == 0
    assert capsys.readouterr().out == "no findings\n\nGüzel.\n"


def test_check_json_is_the_library_report():
    result = run("check", "--json", stdin="bu güzel.\n")
    assert result.returncode == 0, result.stderr
    report = json.loads(result.stdout)
    assert report["corrected"] == "Bu güzel." and report["findings"][0]["end_offset"] == 2
    assert result.stdout.startswith('{"original":"bu güzel.","corrected":"Bu güzel.","findings":[{')


class TestVaultFile:
    """``mask --vault FILE`` replaces the file in one step: the new vault is
    written beside it, flushed to the disk and renamed over it, so a failure
    at any point leaves the previous vault as it was."""

    def mask(self, vault, *args):
        return main(["mask", "--vault", str(vault), *args])

    def test_written_and_nothing_left_beside_it(self, tmp_path, capsys):
        vault = tmp_path / "vault.json"
        assert self.mask(vault, "ali@ornek.com") == 0
        assert capsys.readouterr().out == "{{EMAIL_1}}\n"
        assert json.loads(vault.read_text(encoding="utf-8"))
        assert [p.name for p in tmp_path.iterdir()] == ["vault.json"]
        assert vault.stat().st_mode & 0o777 == 0o600  # a new vault is private to its owner

    @pytest.mark.parametrize("failing", ["write", "fsync", "replace"])
    def test_failed_write_keeps_the_old_vault(self, tmp_path, capsys, monkeypatch, failing):
        vault = tmp_path / "vault.json"
        assert self.mask(vault, "ali@ornek.com") == 0
        old = vault.read_bytes()
        capsys.readouterr()

        def disk_full(*args, **kwargs):
            raise OSError(28, "No space left on device")

        if failing == "write":
            # Fails after part of the text has reached the temporary file.
            real_fdopen = open

            class HalfWritten:
                def __init__(self, f):
                    self.f = f

                def __enter__(self):
                    return self

                def __exit__(self, *exc):
                    self.f.close()

                def write(self, text):
                    self.f.write(text[: len(text) // 2])
                    self.f.flush()
                    disk_full()

                def __getattr__(self, name):
                    return getattr(self.f, name)

            def fake_open(file, *args, **kwargs):
                f = real_fdopen(file, *args, **kwargs)
                return HalfWritten(f) if isinstance(file, int) else f

            monkeypatch.setattr("builtins.open", fake_open)
        else:
            monkeypatch.setattr(os, failing, disk_full)

        assert self.mask(vault, "--append", "veli@ornek.com") == 1
        assert "No space left on device" in capsys.readouterr().err
        assert vault.read_bytes() == old
        assert [p.name for p in tmp_path.iterdir()] == ["vault.json"]  # the temporary file is gone

    def test_permissions_and_links_are_kept(self, tmp_path):
        target = tmp_path / "real.json"
        target.write_text("{}", encoding="utf-8")
        os.chmod(target, 0o640)
        link = tmp_path / "vault.json"
        link.symlink_to(target)
        assert self.mask(link, "ali@ornek.com") == 0
        assert link.is_symlink()  # written through the link, as before
        assert "ali@ornek.com" in target.read_text(encoding="utf-8")
        assert target.stat().st_mode & 0o777 == 0o640


TEXT = ("Sayın Ahmet Yılmaz dün Ankara'da konuştu. Merkez Bankası faiz kararını açıkladı. "
        "Faiz kararı piyasaları etkiledi. Bankalar yeni kararı bekliyor.")


class TestAnalytics:
    def test_readability(self, capsys):
        assert main(["readability", TEXT]) == 0
        out = capsys.readouterr().out
        assert out.startswith("sentences 4, words ")
        assert "Ateşman Okunabilirlik Formülü (1997)" in out and "Kalyoncu Formül 4" in out
        assert main(["--json", "readability", TEXT]) == 0
        assert list(json.loads(capsys.readouterr().out)) == ["statistics", "kalyoncu", "legacy"]

    def test_keywords(self, capsys):
        assert main(["keywords", "-k", "2", TEXT]) == 0
        lines = capsys.readouterr().out.splitlines()
        assert len(lines) == 2 and all(float(line.split()[0]) > 0 for line in lines)
        assert main(["keywords", "--json", TEXT]) == 0
        rows = json.loads(capsys.readouterr().out)
        assert rows and list(rows[0]) == ["keyword", "score"]

    def test_summarize(self, capsys):
        assert main(["summarize", "-n", "2", TEXT]) == 0
        lines = capsys.readouterr().out.splitlines()
        assert len(lines) == 2 and all(line in TEXT for line in lines)
        assert main(["--json", "summarize", TEXT]) == 0
        assert len(json.loads(capsys.readouterr().out)) == 3

    def test_ner(self, capsys):
        assert main(["ner", TEXT]) == 0
        lines = capsys.readouterr().out.splitlines()
        assert lines[0] == "PER     Ahmet Yılmaz\t(7-20)"  # bytes: "Sayın " is 7
        assert lines[1].startswith("LOC     Ankara\t")
        assert main(["ner", "--json", TEXT]) == 0
        rows = json.loads(capsys.readouterr().out)
        assert rows[0] == {"text": "Ahmet Yılmaz", "label": "PER", "start": 7, "end": 20}

    def test_standard_input(self):
        result = run("ner", stdin="Ali Kaya İzmir'e gitti.\n")
        assert result.returncode == 0, result.stderr
        assert result.stdout.splitlines()[0].startswith("PER     Ali Kaya")

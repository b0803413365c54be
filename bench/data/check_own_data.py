"""Validate the hand-written PII prompt sets and the restored-endings table.

    python bench/data/check_own_data.py

Checks, standard library only:
  * bench/data/pii-prompts-own.jsonl and pii-prompts-own-clean.jsonl: keys, unique
    ids, known types, every value a substring of its text (and not glued to a
    longer word at its first occurrence), check digits of TCKN / VKN / IBAN /
    card numbers, the shape of phones, plates, passports, IPs and e-mails; the
    clean set has no annotations and no checksum-valid identity number in it.
  * tests/data/restore_endings.tsv: header, columns, case names, expected = value
    + "'" + a lower-case ending that exists for that case, and the ending agrees
    with the reading column (vowel harmony, buffer letter, d/t after a voiceless
    sound, the pronominal n of possessive compounds).
Exits non-zero and lists every problem when something is wrong.
"""

from __future__ import annotations

import json
import re
import sys
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OWN = ROOT / "bench" / "data" / "pii-prompts-own.jsonl"
CLEAN = ROOT / "bench" / "data" / "pii-prompts-own-clean.jsonl"
TSV = ROOT / "tests" / "data" / "restore_endings.tsv"

TYPES = {"TCKN", "VKN", "IBAN", "KART", "TEL", "EMAIL", "AD", "ADRES", "PLAKA",
         "DOGUM_TARIHI", "YAS", "SAGLIK", "SIFRE", "HESAP_NO", "MAAS", "PASAPORT", "IP_ADRES"}

problems: list[str] = []


def bad(where: str, msg: str) -> None:
    problems.append(f"{where}: {msg}")


def digits(s: str) -> str:
    return "".join(c for c in s if c.isdigit())


def tckn_ok(s: str) -> bool:
    d = [int(c) for c in digits(s)]
    if len(d) != 11 or d[0] == 0 or len(digits(s)) != len(s.replace(" ", "")):
        return False
    d10 = ((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10
    return d[9] == d10 and d[10] == sum(d[:10]) % 10


def vkn_ok(s: str) -> bool:
    d = digits(s)
    if len(d) != 10 or len(d) != len(s.replace(" ", "")):
        return False
    total = 0
    for i in range(9):
        t = (int(d[i]) + 9 - i) % 10
        v = (t * 2 ** (9 - i)) % 9
        total += 9 if (t != 0 and v == 0) else v
    return int(d[9]) == (10 - total % 10) % 10


def iban_ok(s: str) -> bool:
    c = s.replace(" ", "").upper()
    if not re.fullmatch(r"TR\d{24}", c) or c[9] != "0":  # TRcc, 5-digit bank code, then reserve digit 0
        return False
    moved = c[4:] + c[:4]
    return int("".join(str(int(ch, 36)) for ch in moved)) % 97 == 1


def luhn_ok(s: str) -> bool:
    d = digits(s)
    total = 0
    for i, ch in enumerate(reversed(d)):
        n = int(ch)
        if i % 2 == 1:
            n = n * 2 - 9 if n > 4 else n * 2
        total += n
    return total % 10 == 0


def card_ok(s: str) -> bool:
    d = digits(s)
    if len(d) >= 13:
        if not re.fullmatch(r"[\d -]+", s):
            return False
        known = d[0] == "4" or d[:2] in {"51", "52", "53", "54", "55"} \
            or 2221 <= int(d[:4]) <= 2720 or d.startswith("9792")
        return known and len(d) == 16 and luhn_ok(d)
    # expiry (MM/YY) or CVV, annotated only where the prompt labels them
    return bool(re.fullmatch(r"(0[1-9]|1[0-2])/\d{2}", s) or re.fullmatch(r"\d{3,4}", s))


def tel_ok(s: str) -> bool:
    d = digits(s)
    if s.startswith("+90"):
        d = "0" + d[2:]
    elif s.startswith("("):
        d = "0" + d
    return bool(re.fullmatch(r"0[2-5]\d{9}", d)) and bool(re.fullmatch(r"[\d +()-]+", s))


SHAPES = {
    "TCKN": tckn_ok,
    "VKN": vkn_ok,
    "IBAN": iban_ok,
    "KART": card_ok,
    "TEL": tel_ok,
    "PLAKA": lambda s: bool(re.fullmatch(r"(0[1-9]|[1-7]\d|8[01]) ?[A-Z]{1,3} ?\d{2,5}", s)),
    "PASAPORT": lambda s: bool(re.fullmatch(r"[A-Z]\d{8}", s)),
    "IP_ADRES": lambda s: bool(re.fullmatch(r"\d{1,3}(\.\d{1,3}){3}", s))
    and all(int(p) <= 255 for p in s.split(".")),
    "EMAIL": lambda s: bool(re.fullmatch(r"[\w.+-]+@[\w-]+(\.[\w-]+)+", s)),
    "YAS": lambda s: bool(re.fullmatch(r"\d{1,3} yaş\w*", s)),
    "MAAS": lambda s: bool(re.fullmatch(r"[\d.,]+ (TL|₺|USD|EUR)", s)),
    "DOGUM_TARIHI": lambda s: bool(re.search(r"\d", s)),
}


def load_jsonl(path: Path) -> list[dict]:
    rows = []
    for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip():
            continue
        try:
            rows.append(json.loads(line))
        except json.JSONDecodeError as e:
            bad(f"{path.name}:{n}", f"not JSON ({e})")
    return rows


def check_prompts(path: Path, clean: bool) -> Counter:
    counts: Counter = Counter()
    ids = set()
    for row in load_jsonl(path):
        rid = row.get("id", "?")
        where = f"{path.name} {rid}"
        if set(row) != {"id", "domain", "text", "pii"}:
            bad(where, f"keys {sorted(row)}")
            continue
        if rid in ids:
            bad(where, "duplicate id")
        ids.add(rid)
        text = row["text"]
        if clean:
            if row["pii"]:
                bad(where, "clean prompt has annotations")
            for m in re.finditer(r"\d[\d ]{9,}\d", text):
                cand = m.group().strip()
                if tckn_ok(cand) or (len(digits(cand)) >= 13 and luhn_ok(cand)):
                    bad(where, f"clean prompt contains a checksum-valid number {cand!r}")
            if re.search(r"TR\d{2} ?\d{4}", text):
                bad(where, "clean prompt contains an IBAN-like string")
            counts["clean"] += 1
            continue
        if not row["pii"]:
            bad(where, "no annotations")
        for item in row["pii"]:
            value, typ = item.get("value", ""), item.get("type", "")
            if typ not in TYPES:
                bad(where, f"unknown type {typ!r}")
                continue
            counts[typ] += 1
            pos = text.find(value)
            if not value or pos < 0:
                bad(where, f"{typ} value {value!r} not in text")
                continue
            if value != value.strip():
                bad(where, f"{typ} value {value!r} has outer spaces")
            before = text[pos - 1] if pos > 0 else " "
            after = text[pos + len(value)] if pos + len(value) < len(text) else " "
            if before.isalnum() or after.isalnum():
                bad(where, f"{typ} value {value!r} first occurs inside a longer word")
            shape = SHAPES.get(typ)
            if shape and not shape(value):
                bad(where, f"{typ} value {value!r} fails its format/check digits")
    return counts


# ----------------------------------------------------------------- endings table

CASE_ENDINGS = {
    "dat": {"a", "e", "ya", "ye", "na", "ne"},
    "acc": {"ı", "i", "u", "ü", "yı", "yi", "yu", "yü", "nı", "ni", "nu", "nü"},
    "gen": {"ın", "in", "un", "ün", "nın", "nin", "nun", "nün"},
    "loc": {"da", "de", "ta", "te", "nda", "nde"},
    "abl": {"dan", "den", "tan", "ten", "ndan", "nden"},
    "ins": {"la", "le", "yla", "yle"},
    "plu": {"lar", "ler"},
}
VOWELS = "aıoueiöü"
BACK = set("aıou")
ROUND = set("ouöü")


def expected_shape(case: str, reading: str) -> tuple[bool, bool, str, str]:
    """From the reading: (front?, round?, buffer letter, d or t) the ending must show."""
    front_forced = "(ince" in reading
    core = re.sub(r"\(.*?\)", "", reading).strip()
    pron_n = core.endswith("-n")
    if pron_n:
        core = core[:-2]
    letters = [c for c in core.lower() if c.isalpha()]
    last_vowel = [c for c in letters if c in VOWELS][-1]
    front = front_forced or last_vowel not in BACK
    rnd = last_vowel in ROUND
    ends_vowel = letters[-1] in VOWELS
    voiceless = letters[-1] in "fstkçşhp"
    if case in ("dat", "acc"):
        buf = "n" if pron_n else "y" if ends_vowel else ""
    elif case == "gen":
        buf = "n" if (pron_n or ends_vowel) else ""
    elif case in ("loc", "abl"):
        buf = "n" if pron_n else ""
    elif case == "ins":
        buf = "y" if (pron_n or ends_vowel) else ""
    else:
        buf = ""
    dt = "t" if (voiceless and not pron_n) else "d"
    return front, rnd, buf, dt


def check_tsv(path: Path) -> Counter:
    counts: Counter = Counter()
    lines = path.read_text(encoding="utf-8").splitlines()
    if not lines or lines[0] != "value\tcase\texpected\treading":
        bad(path.name, "bad header")
        return counts
    seen = set()
    for n, line in enumerate(lines[1:], 2):
        where = f"{path.name}:{n}"
        cols = line.split("\t")
        if len(cols) != 4 or not all(c.strip() == c and c for c in cols):
            bad(where, f"expected 4 non-empty tab-separated columns: {line!r}")
            continue
        value, case, expected, reading = cols
        if case not in CASE_ENDINGS:
            bad(where, f"unknown case {case!r}")
            continue
        if (value, case) in seen:
            bad(where, "duplicate value/case")
        seen.add((value, case))
        counts[case] += 1
        if not expected.startswith(value + "'"):
            bad(where, f"{expected!r} does not start with {value!r} + apostrophe")
            continue
        ending = expected[len(value) + 1:]
        if ending not in CASE_ENDINGS[case]:
            bad(where, f"{ending!r} is not a {case} ending")
            continue
        front, rnd, buf, dt = expected_shape(case, reading)
        vowel = [c for c in ending if c in VOWELS][0]
        if (vowel not in BACK) != front:
            bad(where, f"{ending!r}: harmony disagrees with reading {reading!r}")
        if case in ("acc", "gen") and (vowel in ROUND) != rnd:
            bad(where, f"{ending!r}: rounding disagrees with reading {reading!r}")
        if case != "plu":
            core = ending[:-1] if case in ("abl", "gen") else ending
            head = core[:-1]  # what comes before the harmony vowel
            want = buf + (dt if case in ("loc", "abl") else "")
            if case == "ins":
                want = buf + "l"
            if head != want:
                bad(where, f"{ending!r}: expected {want!r} before the vowel for reading {reading!r}")
    return counts


def main() -> int:
    own = check_prompts(OWN, clean=False)
    clean = check_prompts(CLEAN, clean=True)
    cases = check_tsv(TSV)
    n_own = sum(1 for line in OWN.read_text(encoding="utf-8").splitlines() if line.strip())
    print(f"{OWN.relative_to(ROOT)}: {n_own} prompts, {sum(own.values())} values")
    for t in sorted(own):
        print(f"  {t:<13}{own[t]:>4}")
    print(f"{CLEAN.relative_to(ROOT)}: {clean['clean']} prompts")
    print(f"{TSV.relative_to(ROOT)}: {sum(cases.values())} rows  " +
          " ".join(f"{c}={cases[c]}" for c in CASE_ENDINGS))
    if problems:
        print(f"\n{len(problems)} problem(s):")
        for p in problems:
            print("  " + p)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

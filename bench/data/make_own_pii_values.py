"""Generate the checksummed and formatted values used in pii-prompts-own.jsonl.

Standard library only.  The output is deterministic (fixed seed), so the values
written into the prompt file can be regenerated and compared:

    python bench/data/make_own_pii_values.py            # prints a JSON object
    python bench/data/make_own_pii_values.py --check V  # validate one value

Every number here is invented; the check digits are computed, not copied.
"""

from __future__ import annotations

import json
import random
import sys

# ---------------------------------------------------------------- checksums


def tckn_check_digits(first9: str) -> str:
    d = [int(c) for c in first9]
    d10 = ((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10
    d11 = (sum(d) + d10) % 10
    return f"{d10}{d11}"


def tckn_valid(s: str) -> bool:
    s = "".join(c for c in s if c.isdigit())
    return len(s) == 11 and s[0] != "0" and s[9:] == tckn_check_digits(s[:9])


def vkn_check_digit(first9: str) -> int:
    total = 0
    for i, c in enumerate(first9):
        t = (int(c) + 9 - i) % 10
        v = (t * 2 ** (9 - i)) % 9
        if t != 0 and v == 0:
            v = 9
        total += v
    return (10 - total % 10) % 10


def vkn_valid(s: str) -> bool:
    s = "".join(c for c in s if c.isdigit())
    return len(s) == 10 and int(s[9]) == vkn_check_digit(s[:9])


def _iban_mod97(body: str) -> int:
    moved = body[4:] + body[:4]
    digits = "".join(str(int(c, 36)) for c in moved)
    return int(digits) % 97


def iban_make(bank: str, account16: str) -> str:
    bban = bank + "0" + account16
    check = 98 - _iban_mod97("TR00" + bban)
    return f"TR{check:02d}{bban}"


def iban_valid(s: str) -> bool:
    s = s.replace(" ", "").upper()
    return len(s) == 26 and s.startswith("TR") and s[4:].isdigit() and _iban_mod97(s) == 1


def luhn_check_digit(partial: str) -> int:
    total = 0
    for i, c in enumerate(reversed(partial)):
        n = int(c)
        if i % 2 == 0:  # these positions are doubled once the check digit is appended
            n *= 2
            if n > 9:
                n -= 9
        total += n
    return (10 - total % 10) % 10


def luhn_valid(s: str) -> bool:
    s = "".join(c for c in s if c.isdigit())
    if not 13 <= len(s) <= 19:
        return False
    return int(s[-1]) == luhn_check_digit(s[:-1])


# ---------------------------------------------------------------- generators

PLATE_LETTERS = "ABCDEFGHIJKLMNOPRSTUVYZ"  # letters used on Turkish plates
MOBILE_PREFIXES = ["0530", "0532", "0533", "0535", "0536", "0537", "0538", "0539",
                   "0541", "0542", "0543", "0544", "0545", "0546", "0505", "0506",
                   "0507", "0551", "0552", "0553", "0555", "0559"]
LANDLINE_CODES = ["0212", "0216", "0312", "0232", "0224", "0242", "0322", "0412",
                  "0462", "0352", "0262", "0258"]
BANK_CODES = ["00010", "00012", "00015", "00032", "00046", "00062", "00064",
              "00067", "00111", "00134", "00203", "00205", "00206", "00209"]


def make_tckn(rng: random.Random) -> str:
    first9 = str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(8))
    return first9 + tckn_check_digits(first9)


def make_vkn(rng: random.Random) -> str:
    first9 = "".join(str(rng.randint(0, 9)) for _ in range(9))
    return first9 + str(vkn_check_digit(first9))


def make_iban(rng: random.Random) -> str:
    return iban_make(rng.choice(BANK_CODES), "".join(str(rng.randint(0, 9)) for _ in range(16)))


def make_card(rng: random.Random, prefix: str, length: int = 16) -> str:
    body = prefix + "".join(str(rng.randint(0, 9)) for _ in range(length - 1 - len(prefix)))
    return body + str(luhn_check_digit(body))


def make_mobile(rng: random.Random) -> str:
    return rng.choice(MOBILE_PREFIXES) + f"{rng.randint(100, 999)}{rng.randint(0, 9999):04d}"


def make_landline(rng: random.Random) -> str:
    return rng.choice(LANDLINE_CODES) + f"{rng.randint(200, 999)}{rng.randint(0, 9999):04d}"


def make_plate(rng: random.Random) -> str:
    city = f"{rng.randint(1, 81):02d}"
    shape = rng.choice([(1, 4), (2, 3), (2, 4), (3, 2), (3, 3)])
    letters = "".join(rng.choice(PLATE_LETTERS) for _ in range(shape[0]))
    digits = str(rng.randint(10 ** (shape[1] - 1), 10 ** shape[1] - 1))
    return f"{city} {letters} {digits}"


def make_passport(rng: random.Random) -> str:
    return rng.choice("UPSZ") + f"{rng.randint(10000000, 99999999)}"


# ---------------------------------------------------------------- formatting


def group(s: str, sizes: list[int], sep: str = " ") -> str:
    out, i = [], 0
    for n in sizes:
        out.append(s[i:i + n])
        i += n
    if i < len(s):
        out.append(s[i:])
    return sep.join(out)


def phone_styles(num: str) -> dict[str, str]:
    return {
        "plain": num,
        "spaced": group(num, [4, 3, 2, 2]),
        "dashed": group(num, [4, 3, 2, 2], "-"),
        "intl": "+90 " + group(num[1:], [3, 3, 2, 2]),
        "intl_plain": "+90" + num[1:],
        "paren": f"({num[1:4]}) {num[4:7]} {num[7:9]} {num[9:]}",
    }


def generate(seed: int = 20240611) -> dict:
    rng = random.Random(seed)
    tckn = [make_tckn(rng) for _ in range(14)]
    vkn = [make_vkn(rng) for _ in range(6)]
    iban = [make_iban(rng) for _ in range(10)]
    cards = {
        "visa": [make_card(rng, "4") for _ in range(4)],
        "mastercard5": [make_card(rng, rng.choice(["51", "53", "54", "55"])) for _ in range(3)],
        "mastercard2": [make_card(rng, rng.choice(["2221", "2300", "2680", "2720"])) for _ in range(2)],
        "troy": [make_card(rng, "9792") for _ in range(3)],
    }
    mobiles = [make_mobile(rng) for _ in range(24)]
    landlines = [make_landline(rng) for _ in range(8)]
    return {
        "tckn": tckn,
        "vkn": vkn,
        "iban": [{"plain": x, "grouped": group(x, [4] * 6)} for x in iban],
        "card": {k: [{"plain": c, "grouped": group(c, [4] * 4), "dashed": group(c, [4] * 4, "-")}
                     for c in v] for k, v in cards.items()},
        "mobile": [phone_styles(m) for m in mobiles],
        "landline": [phone_styles(n) for n in landlines],
        "plate": [make_plate(rng) for _ in range(10)],
        "passport": [make_passport(rng) for _ in range(4)],
        "ip": [f"10.{rng.randint(0, 255)}.{rng.randint(0, 255)}.{rng.randint(2, 254)}" for _ in range(2)]
              + [f"192.168.{rng.randint(0, 20)}.{rng.randint(2, 254)}" for _ in range(2)]
              + [f"{rng.randint(78, 95)}.{rng.randint(0, 255)}.{rng.randint(0, 255)}.{rng.randint(2, 254)}"
                 for _ in range(3)],
    }


def check_value(v: str) -> dict[str, bool]:
    return {"tckn": tckn_valid(v), "vkn": vkn_valid(v), "iban": iban_valid(v), "luhn": luhn_valid(v)}


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        print(json.dumps(check_value(sys.argv[2])))
    else:
        print(json.dumps(generate(), ensure_ascii=False, indent=1))

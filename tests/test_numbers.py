"""Number and currency words."""

import math

import pytest
from hypothesis import example, given, settings
from hypothesis import strategies as st

from selvo import _core


@pytest.mark.parametrize(
    "n,words",
    [
        (0, "sıfır"),
        (100, "yüz"),
        (1000, "bin"),
        (1001, "bin bir"),
        (2024, "iki bin yirmi dört"),
        (1_000_000, "bir milyon"),
        (-15, "eksi on beş"),
        (101_000, "yüz bir bin"),
        (1_001_000, "bir milyon bin"),
    ],
)
def test_number_to_words(n, words):
    assert _core.number_to_words(n) == words


def test_extremes():
    assert _core.number_to_words(2**63 - 1).startswith("dokuz kentilyon iki yüz yirmi üç katrilyon")
    assert _core.number_to_words(-(2**63)).startswith("eksi dokuz kentilyon")
    assert _core.number_to_words(-(2**63)).endswith("sekiz yüz sekiz")
    with pytest.raises(OverflowError):
        _core.number_to_words(2**63)


@pytest.mark.parametrize(
    "n,words",
    [
        (4, "dördüncü"),
        (24, "yirmi dördüncü"),
        (6, "altıncı"),
        (40, "kırkıncı"),
        (100, "yüzüncü"),
        (0, "sıfırıncı"),
        (1, "birinci"),
        (2, "ikinci"),
        (10, "onuncu"),
        (1000, "bininci"),
        (-3, "eksi üçüncü"),
    ],
)
def test_ordinal_to_words(n, words):
    assert _core.ordinal_to_words(n) == words


@pytest.mark.parametrize(
    "args,words",
    [
        ((12.5,), "on iki lira elli kuruş"),
        ((3, "usd"), "üç dolar"),
        ((1.99, "€"), "bir avro doksan dokuz sent"),
        ((5, "XYZ"), "beş lira"),
        ((2, "gbp"), "iki sterlin"),
        ((0.999,), "bir lira"),  # rounded subunits carry
        ((-2.5,), "eksi iki lira elli kuruş"),
        ((-0.5,), "eksi sıfır lira elli kuruş"),
        ((math.nan,), "sıfır lira"),
    ],
)
def test_currency_to_words(args, words):
    assert _core.currency_to_words(*args) == words


def test_currency_saturates():
    assert _core.currency_to_words(1e300).startswith("dokuz kentilyon")
    assert _core.currency_to_words(-math.inf).startswith("eksi dokuz kentilyon")


@pytest.mark.parametrize(
    "text,n",
    [
        ("iki yüz bin", 200_000),
        ("Bin Dokuz Yüz Seksen Dört", 1984),
        ("bin milyon", 1_001_000),
        ("SIFIR", 0),
        ("  on\u00a0beş\t", 15),
        ("eksi on beş", -15),
        ("EKSİ bin", -1000),
        ("bir katrilyon", 10**15),
        ("dokuz kentilyon", 9 * 10**18),
    ],
)
def test_words_to_number(text, n):
    assert _core.words_to_number(text) == n


@pytest.mark.parametrize(
    "text,message",
    [
        ("", "Empty input"),
        ("   ", "Empty input"),
        ("iki elma", "Unrecognized number word: elma"),
        ("iki ELMA", "Unrecognized number word: ELMA"),
        ("beş eksi", "Misplaced number word: eksi"),
        ("eksi", "Number word expected after: eksi"),
        ("on kentilyon", "Number out of range: on kentilyon"),
        # One below the most negative value ("… sekiz yüz sekiz" + 1), quoted by its first 50 characters.
        (_core.number_to_words(-(2**63)).removesuffix("sekiz") + "dokuz",
         "Number out of range: eksi dokuz kentilyon iki yüz yirmi üç katrilyon üç…"),
    ],
)
def test_words_to_number_errors(text, message):
    with pytest.raises(ValueError) as info:
        _core.words_to_number(text)
    assert str(info.value) == message


def test_words_to_number_overflow_is_an_error():
    with pytest.raises(ValueError, match="out of range"):
        _core.words_to_number("yüz " * 10)


@settings(max_examples=3000)
@given(st.integers(min_value=-(2**63), max_value=2**63 - 1))
@example(-(2**63))
@example(2**63 - 1)
@example(-1)
@example(0)
@example(10**18)
@example(-(10**15))
def test_every_spelled_number_reads_back(n):
    assert _core.words_to_number(_core.number_to_words(n)) == n


@given(st.integers(min_value=0, max_value=18), st.integers(min_value=1, max_value=9), st.booleans())
def test_round_trip_at_every_scale(exponent, digit, negative):
    n = digit * 10**exponent * (-1 if negative else 1)
    assert _core.words_to_number(_core.number_to_words(n)) == n


@pytest.mark.parametrize(
    "text,quoted",
    [
        ("x" * 10_000_000, "x" * 50 + "…"),
        ("bir " + "ğ" * 60, "ğ" * 50 + "…"),  # cut at characters, not bytes
        ("ğ" * 50, "ğ" * 50),  # exactly 50: nothing cut
    ],
)
def test_error_message_quotes_at_most_fifty_characters(text, quoted):
    with pytest.raises(ValueError) as info:
        _core.words_to_number(text)
    assert str(info.value) == "Unrecognized number word: " + quoted

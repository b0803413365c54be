"""Inputs the fuzzers in tests/fuzz found to fail, kept as regression tests."""

import pytest

# A JSON parser's message quotes the bytes it stopped at, which can be the
# first byte of a two-byte letter; the error used to surface as a
# UnicodeDecodeError about the message instead of the ValueError meant.
CUT_LETTERS = ["ş", '{"a": ş}', "tş", "[1,ğ]", '{"placeholder_to_entry": İ}']


@pytest.mark.parametrize("text", CUT_LETTERS)
def test_refused_vault_json_is_a_plain_value_error(core, text):
    with pytest.raises(ValueError) as info:
        core.PiiVault.from_json(text)
    assert not isinstance(info.value, UnicodeError)
    assert "invalid literal" in str(info.value)


def test_refused_tokenizer_description_is_a_plain_value_error(tf):
    with pytest.raises(ValueError) as info:
        tf.read_tokenizer(b"\xd6\x85-", "kitap")
    assert not isinstance(info.value, UnicodeError)
    assert "\ufffd" in str(info.value)

"""Whole conversations protected: chat messages, tool calls and streamed
answers through selvo.guard."""

import json
import pickle
import random

import pytest

from selvo.guard import Conversation, GuardError, PromptGuard

PROMPT = (
    "Ayşe Yılmaz ile görüştüm, numarası 0532 123 45 67, TC kimlik numarası "
    "10000000146. Mehmet Öztürk de gelecek."
)
VALUES = ["Ayşe Yılmaz", "0532 123 45 67", "10000000146", "Mehmet Öztürk"]


@pytest.fixture(scope="module")
def guard():
    return PromptGuard()


def _strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from _strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from _strings(v)


def _assert_no_values(payload, values=VALUES):
    text = json.dumps(payload, ensure_ascii=False)
    for v in values:
        assert v not in text, v


def test_messages_masked_in_every_place_a_value_can_hide(guard):
    conv = guard.conversation()
    messages = [
        {"role": "system", "content": "Sen bir asistansın."},
        {"role": "user", "name": "Ayse_Yilmaz", "content": PROMPT},
        {"role": "user", "content": [{"type": "text", "text": "Ayşe Yılmaz'ı ara."},
                                     {"type": "image_url", "image_url": {"url": "https://example.com/a.png"}}]},
        {"role": "assistant", "content": None, "tool_calls": [{
            "id": "call_1", "type": "function",
            "function": {"name": "send_sms", "arguments": json.dumps(
                {"to": "0532 123 45 67", "text": "Sayın Mehmet Öztürk, randevunuz \"yarın\"."}, ensure_ascii=False)}}]},
        {"role": "tool", "tool_call_id": "call_1", "content": "SMS 0532 123 45 67 numarasına gitti."},
    ]
    original = json.loads(json.dumps(messages))
    masked = conv.protect(messages)
    assert messages == original, "the input must not change"
    _assert_no_values(masked)
    assert "Ayse" not in masked[1]["name"] and masked[1]["name"]
    assert masked[2]["content"][1] == messages[2]["content"][1]
    args = json.loads(masked[3]["tool_calls"][0]["function"]["arguments"])  # still valid JSON
    key_of = {v: k for k, v in conv.vault.get_mapping().items()}
    assert args["to"] == key_of["0532 123 45 67"] and key_of["Mehmet Öztürk"] in args["text"]
    assert '"yarın"' in args["text"]
    # One value, one placeholder, over the whole conversation.
    assert key_of["0532 123 45 67"] in masked[4]["content"]
    assert key_of["Ayşe Yılmaz"] + "'ı" in masked[2]["content"][0]["text"]


def test_placeholders_stay_over_turns_and_tools(guard):
    conv = guard.conversation()
    first = conv.protect([{"role": "user", "content": PROMPT}])[0]["content"]
    tools = [{"type": "function", "function": {
        "name": "lookup", "description": "Ayşe Yılmaz'ın kaydını bulur.",
        "parameters": {"type": "object", "properties": {"tckn": {"type": "string", "description": "ör. 10000000146"}}}}}]
    second, masked_tools = conv.protect([{"role": "user", "content": "Mehmet Öztürk yarın Ayşe Yılmaz'ı arayacak."}], tools)
    assert first.startswith("{{AD_1}}") and "{{AD_2}}" in first
    assert second[0]["content"] == "{{AD_2}} yarın {{AD_1}}'ı arayacak."
    fn = masked_tools[0]["function"]
    assert fn["name"] == "lookup" and fn["parameters"]["properties"]["tckn"]["type"] == "string"
    assert "{{AD_1}}" in fn["description"] and "{{TCKN_1}}" in fn["parameters"]["properties"]["tckn"]["description"]
    assert len(conv) == 4


def test_restore_message_with_endings_and_json_arguments(guard):
    conv = guard.conversation()
    conv.protect([{"role": "user", "content": PROMPT}])
    answer = {
        "role": "assistant",
        "content": "{{AD_1}}'e ve {{AD_2}}'e yazdım; {{TEL_1}}'e de mesaj attım.",
        "tool_calls": [{"id": "c", "type": "function", "function": {
            "name": "send", "arguments": '{"to": "{{AD_1}}", "note": "{{TCKN_1}}\'e bak"}'}}],
    }
    restored = conv.restore_message(answer)
    assert restored["content"] == "Ayşe Yılmaz'a ve Mehmet Öztürk'e yazdım; 0532 123 45 67'ye de mesaj attım."
    assert json.loads(restored["tool_calls"][0]["function"]["arguments"]) == {
        "to": "Ayşe Yılmaz", "note": "10000000146'ya bak"}
    assert answer["content"].startswith("{{AD_1}}"), "the input must not change"
    assert conv.unresolved == []


def test_value_with_quotes_keeps_tool_arguments_valid_json(guard):
    conv = guard.conversation()
    conv.protect([{"role": "user", "content": 'Adres: Atatürk Cad. No: 5 "B" Blok, Kadıköy/İstanbul. Ahmet Kaya.'}])
    key = next(iter(conv.vault.get_mapping()))
    restored = conv.restore_json_text(json.dumps({"v": key}))
    assert json.loads(restored)["v"] == conv.vault.get_mapping()[key]


@pytest.mark.parametrize("arguments, secret", [
    # A cue in one value serves the amount in the next one.
    ({"satirlar": ["Maaşım net 36.500 TL,", "en az 48.000 TL istiyorum"]}, "48.000"),
    # A placeholder's label before a dose is no medicine.
    ({"ilac": "Xaltrovin", "doz": "75 mg"}, "Xaltrovin"),
])
def test_tool_arguments_read_whole_hold_nothing_found(guard, arguments, secret):
    from selvo import _core

    masked = guard.conversation().protect_json_text(json.dumps(arguments, ensure_ascii=False))
    assert secret not in masked
    assert _core.TurkishPiiEngine().detect(masked) == []
    shape = json.loads(masked)
    assert list(shape) == list(arguments)


@pytest.mark.parametrize("invented", ["{{AD_9}}", "{{ad_1}}", "{{ AD_1 }}", "{{AD _1}}"])
def test_invented_or_mangled_placeholders_left_and_reported(guard, invented):
    conv = guard.conversation()
    conv.protect([{"role": "user", "content": PROMPT}])
    text = f"{invented}'e ve {{{{AD_2}}}}'e yazdım."
    restored = conv.restore_text(text)
    assert restored == f"{invented}'e ve Mehmet Öztürk'e yazdım."
    assert conv.unresolved == [invented]
    message = conv.restore_message({"role": "assistant", "content": text})
    assert message["content"] == restored and conv.unresolved == [invented]


def _chunks(text, rng, low=1, high=3):
    i = 0
    while i < len(text):
        n = rng.randint(low, high)
        yield text[i:i + n]
        i += n


@pytest.mark.parametrize("seed", range(6))
def test_stream_restorer_matches_whole_restore(guard, seed):
    conv = guard.conversation()
    conv.protect([{"role": "user", "content": PROMPT}])
    for i in range(12):  # enough keys that {{AD_1}} is a prefix of {{AD_10}}
        conv.protect_text(f"Kişi: {['Ali', 'Veli', 'Can', 'Ece'][i % 4]} {['Demir', 'Şahin', 'Çelik'][i % 3]}{i * 'a'}")
    answer = ("Merhaba! {{AD_1}}'e ve {{AD_2}}'e yazdım, {{TEL_1}}'den döndüler. {{TCKN_1}}'in sahibi {{AD_1}}. "
              "{{AD_10}} ve {{AD_1}}: {{ad_1}} ve {{AD_99}} tanımsız. Son: {{AD_2}}'")
    whole = conv.restore_text(answer)
    rng = random.Random(seed)
    restorer = conv.stream_restorer()
    pieces = [restorer.feed(c) for c in _chunks(answer, rng)]
    pieces.append(restorer.flush())
    assert "".join(pieces) == whole
    assert "{{ad_1}}" in restorer.unresolved and "{{AD_99}}" in restorer.unresolved
    # Something was given out before the end: the stream is not just buffered.
    assert sum(1 for p in pieces[:-1] if p) > 10


def test_stream_restorer_holds_a_bounded_tail(guard):
    conv = guard.conversation()
    conv.protect([{"role": "user", "content": PROMPT}])
    restorer = conv.stream_restorer()
    out = restorer.feed("{{AD_1}}'" + "a" * 1000)
    assert len(out) > 700, "a tail that cannot be an ending any more goes out"
    out += restorer.feed(" yazdım") + restorer.flush()
    assert out.startswith("{{AD_1}}'aaa") or out.startswith("Ayşe Yılmaz'")
    assert restorer.feed("{{") == "" and restorer.flush() == "{{"


def test_conversation_json_and_pickle_round_trip(guard):
    conv = guard.conversation()
    masked = conv.protect([{"role": "user", "content": PROMPT}])[0]["content"]
    for copy in (Conversation.from_json(conv.to_json(), guard), pickle.loads(pickle.dumps(conv))):
        assert copy.protect([{"role": "user", "content": PROMPT}])[0]["content"] == masked
        assert copy.restore_text("{{AD_2}}'e") == "Mehmet Öztürk'e"
    g = pickle.loads(pickle.dumps(PromptGuard(disabled_types=["TEL"])))
    assert "0532" in g.conversation().protect_text(PROMPT)


def test_masking_failure_raises_guard_error(guard):
    conv = guard.conversation()
    with pytest.raises(GuardError):
        conv.protect([{"role": "user", "content": "Ayşe Yılmaz \ud800"}])
    assert len(conv) == 0


def test_fields_not_known_are_masked_and_structure_kept(guard):
    conv = guard.conversation()
    message = {"role": "user", "refusal": "Ayşe Yılmaz", "x_custom": {"note": "tel 0532 123 45 67"},
               "content": [{"type": "file", "file": {"filename": "Mehmet Öztürk özgeçmiş.pdf",
                                                      "file_data": "QXnFn2UgWcSxbG1heg=="}}]}
    masked = conv.protect_message(message)
    _assert_no_values(masked)
    assert masked["role"] == "user" and masked["content"][0]["file"]["file_data"] == "QXnFn2UgWcSxbG1heg=="
    assert conv.restore_message(masked) == message


def test_scoped_restores_only_what_the_request_showed(guard):
    conv = guard.conversation()
    conv.protect([{"role": "user", "content": PROMPT}])  # another request of a shared vault
    sent = conv.protect([{"role": "user", "content": "Ali Demir'i ara."}])
    visible = conv.scoped(sent)
    own = sent[0]["content"].split("'")[0]
    assert visible.restore_text(f"{own}'e ve {{{{AD_1}}}}'e yazdım.") == "Ali Demir'e ve {{AD_1}}'e yazdım."
    assert visible.unresolved == ["{{AD_1}}"]
    assert conv.restore_text("{{AD_1}}") == "Ayşe Yılmaz"

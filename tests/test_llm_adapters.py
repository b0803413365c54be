"""The openai client wrapper and the LangChain component, each talking to
the stub model server on 127.0.0.1."""

import asyncio
import json

import pytest

pytest.importorskip("starlette")
pytest.importorskip("uvicorn")
openai = pytest.importorskip("openai")

from llm_stub import PROMPT, RESTORED, VALUES  # noqa: E402

from selvo.guard import PromptGuard  # noqa: E402

TOOLS = [{"type": "function", "function": {
    "name": "send", "description": "Mesaj gönderir.",
    "parameters": {"type": "object", "properties": {"to": {"type": "string"}, "text": {"type": "string"}}}}}]


def assert_clean(stub, since):
    assert len(stub.requests) > since
    for body in stub.requests[since:]:
        text = json.dumps(body, ensure_ascii=False)
        for v in VALUES:
            assert v not in text


# -- the openai client ----------------------------------------------------------


@pytest.fixture
def wrapped(stub):
    from selvo.openai import protect

    return protect(openai.OpenAI(base_url=stub.url + "/v1", api_key="x", max_retries=0, timeout=30))


@pytest.mark.parametrize("stream", [False, True])
def test_openai_wrapper_text(stub, wrapped, stream):
    since = len(stub.requests)
    messages = [{"role": "user", "content": PROMPT}]
    if stream:
        with wrapped.chat.completions.create(model="stub", messages=messages, stream=True) as chunks:
            text = "".join(c.choices[0].delta.content or "" for c in chunks if c.choices)
    else:
        text = wrapped.chat.completions.create(model="stub", messages=messages).choices[0].message.content
    assert text == RESTORED
    assert_clean(stub, since)
    # Other parts of the client are the client's own.
    assert [m.id for m in wrapped.models.list()] == ["stub"]


@pytest.mark.parametrize("stream", [False, True])
def test_openai_wrapper_tool_call(stub, wrapped, stream):
    since = len(stub.requests)
    messages = [{"role": "user", "content": PROMPT}]
    if stream:
        args = "".join(
            call.function.arguments or ""
            for c in wrapped.chat.completions.create(model="stub-tool", messages=messages, tools=TOOLS, stream=True)
            for call in ((c.choices[0].delta.tool_calls or []) if c.choices else [])
            if call.function
        )
    else:
        reply = wrapped.chat.completions.create(model="stub-tool", messages=messages, tools=TOOLS)
        args = reply.choices[0].message.tool_calls[0].function.arguments
    parsed = json.loads(args)
    assert parsed["to"] == "Ayşe Yılmaz" and parsed["text"] == "Ayşe Yılmaz'a selam"
    assert_clean(stub, since)


def test_openai_wrapper_async_and_one_conversation_over_turns(stub):
    from selvo.openai import protect

    client = protect(openai.AsyncOpenAI(base_url=stub.url + "/v1", api_key="x", max_retries=0, timeout=30))

    async def talk():
        first = await client.chat.completions.create(model="stub", messages=[{"role": "user", "content": PROMPT}])
        stream = await client.chat.completions.create(
            model="stub", stream=True,
            messages=[{"role": "user", "content": "Mehmet Öztürk ve Ali Demir'e yaz."}])
        second = "".join([c.choices[0].delta.content or "" async for c in stream if c.choices])
        return first.choices[0].message.content, second

    since = len(stub.requests)
    first, second = asyncio.run(talk())
    assert first == RESTORED
    assert second == "Mehmet Öztürk'e yazdım. Ali Demir'e yazdım."
    assert stub.requests[-1]["messages"][0]["content"] == "{{AD_2}} ve {{AD_3}}'e yaz."
    assert_clean(stub, since)


# -- LangChain --------------------------------------------------------------------


@pytest.fixture
def chat_model(stub):
    pytest.importorskip("langchain_text_splitters")
    lc_openai = pytest.importorskip("langchain_openai")
    from selvo.langchain import ProtectedChatModel

    def make(model="stub"):
        inner = lc_openai.ChatOpenAI(model=model, base_url=stub.url + "/v1", api_key="x", max_retries=0, timeout=30)
        return ProtectedChatModel(inner, PromptGuard())

    return make


def test_langchain_invoke_and_stream(stub, chat_model):
    from langchain_core.prompts import ChatPromptTemplate

    since = len(stub.requests)
    model = chat_model()
    assert model.invoke(PROMPT).content == RESTORED
    chunks = list(model.stream([("system", "Kısa yaz."), ("human", PROMPT)]))
    assert "".join(c.content for c in chunks) == RESTORED
    assert sum(1 for c in chunks if c.content) > 5
    chain = ChatPromptTemplate.from_messages([("human", "{soru}")]) | model
    assert chain.invoke({"soru": PROMPT}).content == RESTORED
    assert_clean(stub, since)


@pytest.mark.parametrize("stream", [False, True])
def test_langchain_tool_calls(stub, chat_model, stream):
    since = len(stub.requests)
    model = chat_model("stub-tool").bind_tools(TOOLS)
    if stream:
        message = None
        for chunk in model.stream(PROMPT):
            message = chunk if message is None else message + chunk
    else:
        message = model.invoke(PROMPT)
    call = message.tool_calls[0]
    assert call["name"] == "send"
    assert call["args"]["to"] == "Ayşe Yılmaz" and call["args"]["text"] == "Ayşe Yılmaz'a selam"
    assert_clean(stub, since)
    # The tool's answer goes back masked on the next turn.
    from langchain_core.messages import AIMessage, HumanMessage, ToolMessage

    since = len(stub.requests)
    chat_model().invoke([HumanMessage(PROMPT), AIMessage("", tool_calls=[dict(call, id="c1")]),
                         ToolMessage("Gönderildi: Ayşe Yılmaz", tool_call_id="c1")])
    assert_clean(stub, since)

"""The semantic and SDPM chunkers, their threshold arguments, the LangChain
splitter built on the chunkers, and the chunk commands of the CLI."""

import json

import pytest

# Three topics, two sentences each, one sentence a line.
TOPICS = [
    ["Kedi bahçede güneşleniyor.", "Köpek de yanında uyuyor."],
    ["Borsa İstanbul günü düşüşle kapattı.", "Dolar kuru yükseldi."],
    ["Yarın İzmir'de kuvvetli yağmur bekleniyor.", "Rüzgar da sert esecek."],
]
LINES = "\n".join(s for topic in TOPICS for s in topic)
SENTENCES = [s for topic in TOPICS for s in topic]

SEMANTIC_SIGNATURE = (
    "(text, chunk_size=None, threshold=None, threshold_mode=None, threshold_value=None, "
    "similarity_window=None, min_chunk_size=None, min_sentences_per_chunk=None, use_smoothing=None)"
)
SDPM_SIGNATURE = (
    "(text, chunk_size=None, threshold=None, threshold_mode=None, threshold_value=None, "
    "merge_threshold=None, similarity_window=None, min_chunk_size=None)"
)


def test_text_signatures(core):
    assert core.chunk_semantic.__text_signature__ == SEMANTIC_SIGNATURE
    assert core.chunk_sdpm.__text_signature__ == SDPM_SIGNATURE
    assert core.SemanticChunker.__text_signature__ == "(" + SEMANTIC_SIGNATURE[len("(text, "):]
    assert core.SDPMChunker.__text_signature__ == "(" + SDPM_SIGNATURE[len("(text, "):]
    for cls in (core.SemanticChunker, core.SDPMChunker):
        assert cls.chunk.__text_signature__ == "($self, text)"
        assert cls.chunk_batch.__text_signature__ == "($self, texts)"


@pytest.mark.parametrize("fn", ["chunk_semantic", "chunk_sdpm"])
@pytest.mark.parametrize("text", ["", "   ", "\n\t\u3000"])
def test_blank_text(core, fn, text):
    assert getattr(core, fn)(text) == []


@pytest.mark.parametrize("fn", ["chunk_semantic", "chunk_sdpm"])
def test_one_sentence_is_one_chunk(core, fn):
    (chunk,) = getattr(core, fn)("  Tek bir cümle.  ")
    assert (chunk.text, chunk.start_index, chunk.end_index) == ("Tek bir cümle.", 2, 16)
    assert chunk.sentences == ["Tek bir cümle."]
    assert chunk.token_count == len(core.tokenize_embedding_text("Tek bir cümle."))


def test_default_minimum_keeps_short_text_together(core):
    # Every sentence has fewer than 30 tokens: no semantic cut before the
    # chunk reaches the minimum, and the whole text fits 512 tokens.
    (chunk,) = core.chunk_semantic(" ".join(SENTENCES[:2]))
    assert chunk.sentences == SENTENCES[:2]


def test_threshold_one_cuts_at_every_line_break(core):
    chunks = core.chunk_semantic(LINES, threshold=1.0, min_chunk_size=0)
    assert [c.sentences for c in chunks] == [[s] for s in SENTENCES]
    assert [c.start_index for c in chunks] == [LINES.index(s) for s in SENTENCES]
    assert all(LINES[c.start_index:c.end_index] == c.text for c in chunks)


def test_minimum_sentences_holds_back_semantic_cuts(core):
    chunks = core.chunk_semantic(LINES, threshold=1.0, min_chunk_size=0, min_sentences_per_chunk=2)
    assert [len(c.sentences) for c in chunks] == [2, 2, 2]


def test_budget_ends_chunks_anywhere(core):
    chunks = core.chunk_semantic(" ".join(SENTENCES), chunk_size=1, min_chunk_size=1000)
    assert [c.sentences for c in chunks] == [[s] for s in SENTENCES]


def test_topics_are_found_on_a_real_text(core):
    # Long enough for the semantic cut after the minimum; percentile default.
    text = "\n".join(" ".join(topic) for topic in TOPICS)
    chunks = core.chunk_semantic(text, min_chunk_size=0)
    covered = [s for c in chunks for s in c.sentences]
    assert covered == SENTENCES
    assert 1 <= len(chunks) <= len(SENTENCES)


def test_similarity_window_does_not_change_the_result(core):
    base = core.chunk_semantic(LINES, min_chunk_size=0)
    other = core.chunk_semantic(LINES, min_chunk_size=0, similarity_window=7)
    assert [c.to_dict() for c in base] == [c.to_dict() for c in other]


@pytest.mark.parametrize(
    "kwargs,same_as",
    [
        ({"threshold_mode": "Percentile"}, {}),
        ({"threshold_mode": "PERCENTILE", "threshold_value": 0.75}, {}),
        ({"threshold_mode": "median"}, {}),  # unknown modes are the default percentile
        ({"threshold_mode": "median", "threshold_value": 0.1}, {}),  # value ignored then
        ({"threshold": 0.5}, {"threshold_mode": "sim", "threshold_value": 0.5}),
        ({"threshold_mode": "std"}, {"threshold_mode": "standard_deviation", "threshold": 0.8}),
        ({"threshold_mode": "IQR"}, {"threshold_mode": "interquartile", "threshold_value": 1.0}),
    ],
)
def test_threshold_arguments(core, kwargs, same_as):
    text = "\n".join(SENTENCES * 2)
    a = core.chunk_semantic(text, min_chunk_size=0, **kwargs)
    b = core.chunk_semantic(text, min_chunk_size=0, **same_as)
    assert [c.to_dict() for c in a] == [c.to_dict() for c in b]


def test_classes_match_the_functions_and_batch(core):
    kwargs = {"threshold": 1.0, "min_chunk_size": 0}
    semantic = core.SemanticChunker(**kwargs)
    sdpm = core.SDPMChunker(merge_threshold=0.99, **kwargs)
    for chunker, fn in ((semantic, core.chunk_semantic), (sdpm, core.chunk_sdpm)):
        expected = [c.to_dict() for c in fn(LINES, **kwargs, **({"merge_threshold": 0.99} if chunker is sdpm else {}))]
        assert [c.to_dict() for c in chunker.chunk(LINES)] == expected
        assert [c.to_dict() for c in chunker(LINES)] == expected
        batch = chunker.chunk_batch([LINES, "", "Bir cümle."])
        assert [[c.to_dict() for c in cs] for cs in batch[:1]] == [expected]
        assert batch[1] == [] and len(batch[2]) == 1


@pytest.mark.parametrize(
    "merge,sizes",
    [
        (2.0, [1] * 6),  # similarity never reaches 2
        (-1.0, [6]),  # every neighbour merges while it fits the budget
    ],
)
def test_sdpm_merge_threshold(core, merge, sizes):
    chunks = core.chunk_sdpm(LINES, threshold=1.0, min_chunk_size=0, merge_threshold=merge)
    assert [len(c.sentences) for c in chunks] == sizes
    if len(chunks) == 1:
        (c,) = chunks
        assert (c.text, c.start_index, c.end_index) == (LINES, 0, len(LINES))
        assert c.token_count == sum(x.token_count for x in core.chunk_sentences(LINES, chunk_size=1))


def test_sdpm_respects_the_budget_when_merging(core):
    budget = sum(c.token_count for c in core.chunk_sentences(LINES, chunk_size=1)[:2])
    chunks = core.chunk_sdpm(LINES, chunk_size=budget, threshold=1.0, min_chunk_size=0, merge_threshold=-1.0)
    assert all(c.token_count <= budget for c in chunks)
    assert [s for c in chunks for s in c.sentences] == SENTENCES
    assert all(LINES[c.start_index:c.end_index] == c.text for c in chunks)
    # A budget of 0 is 1: one sentence a chunk, and no two chunks fit together.
    assert [len(c.sentences) for c in core.chunk_sdpm(LINES, chunk_size=0, merge_threshold=-1.0)] == [1] * 6


@pytest.mark.parametrize(
    "fn,kwargs,error",
    [
        ("chunk_semantic", {"chunk_size": -1}, OverflowError),
        ("chunk_semantic", {"threshold": "0.5"}, TypeError),
        ("chunk_semantic", {"threshold_mode": 3}, TypeError),
        ("chunk_semantic", {"use_smoothing": 1}, TypeError),
        ("chunk_semantic", {"merge_threshold": 0.5}, TypeError),
        ("chunk_sdpm", {"min_chunk_size": -5}, OverflowError),
        ("chunk_sdpm", {"merge_threshold": "x"}, TypeError),
        ("chunk_sdpm", {"use_smoothing": True}, TypeError),
    ],
)
def test_argument_errors(core, fn, kwargs, error):
    with pytest.raises(error):
        getattr(core, fn)("Bir cümle.", **kwargs)
    with pytest.raises(error):
        getattr(core, {"chunk_semantic": "SemanticChunker", "chunk_sdpm": "SDPMChunker"}[fn])(**kwargs)


def test_threshold_argument_error_names_the_parameter(core):
    with pytest.raises(TypeError, match="argument 'threshold_mode'"):
        core.chunk_semantic("Bir cümle.", threshold_mode=b"sim")


# --- CLI -------------------------------------------------------------------------


@pytest.mark.parametrize(
    "argv,expected",
    [
        (["--semantic", "--threshold", "1.0", "--min-chunk-size", "0"],
         lambda core: core.chunk_semantic(LINES, threshold=1.0, min_chunk_size=0)),
        (["--sdpm", "--threshold", "1.0", "--min-chunk-size", "0", "--merge-threshold", "-1"],
         lambda core: core.chunk_sdpm(LINES, threshold=1.0, min_chunk_size=0, merge_threshold=-1.0)),
        (["--semantic", "--threshold-mode", "auto"], lambda core: core.chunk_semantic(LINES, threshold_mode="auto")),
    ],
)
def test_cli_chunk_methods(core, capsys, argv, expected):
    from selvo.cli import main

    assert main(["chunk", *argv, LINES]) == 0
    assert json.loads(capsys.readouterr().out) == [c.to_dict() for c in expected(core)]


@pytest.mark.parametrize(
    "argv",
    [
        ["--threshold", "0.5"],  # semantic settings without a semantic method
        ["--merge-threshold", "0.5"],
        ["--semantic", "--merge-threshold", "0.5"],
        ["--semantic", "--overlap", "3"],
        ["--sdpm", "--min-sentences", "2"],
    ],
)
def test_cli_chunk_refuses_settings_of_another_method(capsys, argv):
    from selvo.cli import main

    assert main(["chunk", *argv, LINES]) == 1
    assert "selvo: error:" in capsys.readouterr().err


def test_cli_chunk_methods_exclude_each_other(capsys):
    from selvo.cli import main

    with pytest.raises(SystemExit):
        main(["chunk", "--semantic", "--sdpm", LINES])


# --- LangChain splitter --------------------------------------------------------------


@pytest.fixture(scope="module")
def splitter_module():
    pytest.importorskip("langchain_text_splitters")
    import selvo.langchain

    return selvo.langchain


def test_splitter_is_a_langchain_text_splitter(splitter_module):
    from langchain_text_splitters import TextSplitter

    splitter = splitter_module.SelvoTextSplitter("sentence", chunk_size=8)
    assert isinstance(splitter, TextSplitter)
    assert splitter._length_function("Kedi uyuyor.") == splitter_module.embedding_token_count("Kedi uyuyor.")


@pytest.mark.parametrize(
    "method,kwargs,reference",
    [
        ("sentence", {"chunk_size": 12}, lambda core, t: core.chunk_sentences(t, chunk_size=12)),
        ("sentence", {"chunk_size": 12, "chunk_overlap": 6},
         lambda core, t: core.chunk_sentences(t, chunk_size=12, chunk_overlap=6)),
        ("semantic", {"threshold": 1.0, "min_chunk_size": 0},
         lambda core, t: core.chunk_semantic(t, threshold=1.0, min_chunk_size=0)),
        ("sdpm", {"threshold": 1.0, "min_chunk_size": 0, "merge_threshold": 0.5},
         lambda core, t: core.chunk_sdpm(t, threshold=1.0, min_chunk_size=0, merge_threshold=0.5)),
    ],
)
def test_splitter_methods(core, splitter_module, method, kwargs, reference):
    splitter = splitter_module.SelvoTextSplitter(method, **kwargs)
    chunks = reference(core, LINES)
    assert splitter.split_text(LINES) == [c.text for c in chunks]


def test_splitter_documents_carry_offsets_and_metadata(core, splitter_module):
    from langchain_core.documents import Document

    # A repeated passage: its offsets come from the chunker, not from a search.
    text = "Aynı cümle.\nAynı cümle.\nBaşka bir cümle."
    splitter = splitter_module.SelvoTextSplitter("sentence", chunk_size=1, add_start_index=True)
    docs = splitter.create_documents([text], metadatas=[{"source": "a.txt"}])
    assert [d.page_content for d in docs] == ["Aynı cümle.", "Aynı cümle.", "Başka bir cümle."]
    assert [d.metadata["start_index"] for d in docs] == [0, 12, 24]
    assert all(d.metadata["source"] == "a.txt" for d in docs)
    docs[0].metadata["source"] = "changed"
    assert docs[1].metadata["source"] == "a.txt"  # each document has its own metadata

    split = splitter.split_documents([Document(page_content=text, metadata={"n": 1})])
    assert [d.metadata for d in split] == [{"n": 1, "start_index": i} for i in (0, 12, 24)]


@pytest.mark.parametrize(
    "args,kwargs",
    [
        (("semantic",), {"chunk_overlap": 10}),
        (("sdpm",), {"min_sentences_per_chunk": 2}),
        (("words",), {}),
    ],
)
def test_splitter_refuses_settings_it_cannot_honour(splitter_module, args, kwargs):
    with pytest.raises(ValueError):
        splitter_module.SelvoTextSplitter(*args, **kwargs)

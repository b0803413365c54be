"""Threads sharing selvo's objects, and objects sent to other processes:
the heavy calls run without the interpreter lock, borrows hold across
threads, and every class a worker needs pickles to an equal object."""

import copy
import json
import multiprocessing
import pathlib
import pickle
import subprocess
import sys
import textwrap
import threading
from concurrent.futures import ThreadPoolExecutor

import pytest

from selvo import _core
from selvo.parallel import protect_batch, restore_batch

PROMPTS = [
    json.loads(line)["text"]
    for line in (pathlib.Path(__file__).parent / "data" / "pii_prompts.jsonl").read_text(encoding="utf-8").splitlines()
]


def in_threads(fn, items, workers=4):
    with ThreadPoolExecutor(workers) as pool:
        return list(pool.map(fn, items))


# --------------------------------------------------------------------------
# Threads


def test_one_engine_detects_from_four_threads():
    engine = _core.TurkishPiiEngine()
    texts = PROMPTS * 4
    assert in_threads(engine.detect, texts) == [engine.detect(t) for t in texts]


@pytest.mark.parametrize(
    "name,call,items",
    [
        ("mask", lambda e, t: e.mask(t)["masked_text"], PROMPTS),
        ("analyze", lambda m, w: m.analyze(w), " ".join(PROMPTS).split()[:400]),
        ("embed_batch", lambda m, ts: m.embed_batch(ts), [PROMPTS[i : i + 8] for i in range(0, len(PROMPTS), 8)]),
        ("deasciify", lambda _, t: _core.deasciify(_core.asciify(t)), PROMPTS[:20]),
        ("chunk", lambda c, t: [x.to_dict() for x in c(t)], PROMPTS),
        ("suggest", lambda s, w: s.suggest(w), ["ktap", "gelyor", "evlr", "kalem"]),
        ("syntactic analyze", lambda m, w: m.analyze(w), " ".join(PROMPTS).split()[:400]),
        ("parse_conllu", lambda p, t: p.parse_conllu(_core.tokenize_words(t)), PROMPTS),
        ("analyze_document_json", lambda _, t: _core.analyze_document_json(t), PROMPTS[:20]),
    ],
)
def test_shared_objects_give_the_serial_results(name, call, items):
    target = {
        "mask": _core.TurkishPiiEngine,
        "analyze": _core.Morphology,
        "embed_batch": _core.Embeddings,
        "deasciify": lambda: None,
        "chunk": lambda: _core.SentenceChunker(chunk_size=32),
        "suggest": _core.SpellChecker,
        "syntactic analyze": _core.SyntacticMorphology,
        "parse_conllu": _core.DependencyParser,
        "analyze_document_json": lambda: None,
    }[name]()
    expected = [call(target, item) for item in items]
    assert in_threads(lambda item: call(target, item), items * 2) == expected * 2


def test_masking_into_a_vault_while_another_thread_restores_it():
    # The mask call borrows the vault exclusively and runs without the lock:
    # a restore from another thread meanwhile is refused, never a torn read;
    # a mask that meets a restore in progress is refused the same way.
    engine = _core.TurkishPiiEngine()
    vault = _core.PiiVault()
    text = "\n".join(PROMPTS * 3)
    answer = "{{AD_1}}'e ve {{EMAIL_1}}'e yazdım. " * 200
    met = {"mask": [], "restore": []}
    restored = []
    masks = 0
    done = threading.Event()

    def restorer():
        while not done.wait(0.0005):  # gaps in which a mask can start
            try:
                restored.append(vault.restore(answer))
            except RuntimeError as exc:
                met["restore"].append(str(exc))

    thread = threading.Thread(target=restorer)
    thread.start()
    try:
        for _ in range(200):
            try:
                engine.mask_with_vault(text, vault)
                masks += 1
            except RuntimeError as exc:
                met["mask"].append(str(exc))
            if met["restore"] and masks and len(restored) > 1:
                break
    finally:
        done.set()
        thread.join()
    assert met["restore"], "no restore met a mask in progress"
    assert set(met["restore"]) == {"Already mutably borrowed"}
    assert set(met["mask"]) <= {"Already borrowed"}
    # Every restore read a whole vault: one mask of `text` or none at all.
    serial = _core.PiiVault()
    engine.mask_with_vault(text, serial)
    assert vault.to_json() == serial.to_json()
    assert set(restored) <= {answer, serial.restore(answer)}


def test_engine_settings_change_only_between_calls():
    engine = _core.TurkishPiiEngine()
    text = "\n".join(PROMPTS * 3)
    errors = []
    done = threading.Event()

    def toggler():
        while not done.is_set():
            try:
                engine.set_type_enabled("EMAIL", True)
            except RuntimeError as exc:
                errors.append(str(exc))

    thread = threading.Thread(target=toggler)
    thread.start()
    try:
        for _ in range(40):
            engine.detect(text)
            if errors:
                break
    finally:
        done.set()
        thread.join()
    assert errors and set(errors) == {"Already borrowed"}


def test_shared_engines_under_concurrent_first_use():
    # A fresh process, so that the first calls are really the first.
    code = """
        import threading
        import selvo
        barrier = threading.Barrier(4)
        out = [None] * 4
        def first(i):
            barrier.wait()
            out[i] = ((selvo.embed("Kedi bahçede uyuyor."), selvo.analyze_document_json("Ali geldi. Ev büyük mü?")),
                      selvo.deasciify("cok guzel"), selvo.stem("kitaplardan"),
                      selvo.TurkishPiiEngine().detect("ali@ornek.com")[0]["pii_type"],
                      selvo.Morphology().analyze("evlerde")[0]["lemma"], selvo.SpellChecker().is_correct("kitap"))
        threads = [threading.Thread(target=first, args=(i,)) for i in range(4)]
        for t in threads: t.start()
        for t in threads: t.join()
        assert all(o == out[0] for o in out), out
        print(out[0][1:])
    """
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "('çok güzel', 'kitap', 'EMAIL', 'ev', True)"


# --------------------------------------------------------------------------
# Pickling


def loaded_morphology():
    m = _core.Morphology()
    m.load_dictionary_str("zorbik zorbik Noun Prop Voicing\nfırtlamak fırtla Verb\nqlar qlar Noun Plural\n")
    return m


def checker_with_words():
    s = _core.SpellChecker()
    s.add_word("zorbik")
    s.add_word("Fırtlak")
    return s


def configured_engine():
    e = _core.TurkishPiiEngine(preserve_corporate_emails=False, disabled_types=["TEL"])
    e.disable_type("yas")
    return e


SAMPLE = PROMPTS[0] + " Bilgi: kurumsal@firma.com.tr, yaşım 42."


def filled_vault():
    v = _core.PiiVault()
    _core.TurkishPiiEngine().mask_with_vault(SAMPLE + " {{AD_7}}", v)
    return v


# (what to build, what to observe of it)
PICKLED = {
    "TurkishPiiEngine": (
        configured_engine,
        lambda e: (e.detect(SAMPLE), [t for t in ("TEL", "YAS", "AD", "EMAIL") if e.is_type_enabled(t)]),
    ),
    "TurkishPiiEngine with embeddings": (
        lambda: _core.TurkishPiiEngine(use_embeddings=True),
        lambda e: (e.__reduce__()[1], e.detect(SAMPLE)),
    ),
    "PiiVault": (filled_vault, lambda v: (v.to_json(), len(v), v.restore("{{AD_1}}'e {{AD_7}}"))),
    "Morphology": (
        loaded_morphology,
        lambda m: [m.analyze(w) for w in ("zorbiği", "fırtladım", "qlar", "kitaplar")],
    ),
    "Disambiguator": (_core.Disambiguator, lambda d: d.disambiguate(["Ali", "eve", "gitti", "."])),
    "CompoundDecomposer": (_core.CompoundDecomposer, lambda d: d.decompose("hanımeli")),
    "SyntacticMorphology": (_core.SyntacticMorphology, lambda m: [m.analyze(w) for w in ("gelmek", "evdekiler")]),
    "DependencyParser": (_core.DependencyParser, lambda p: p.parse_conllu(["Ali", "okula", "gitti", "."])),
    "SpellChecker": (checker_with_words, lambda s: [s.is_correct(w) for w in ("zorbik", "fırtlak", "zorbk")]),
    "Embeddings": (_core.Embeddings, lambda m: (m.embed("Kedi bahçede."), m.dimension)),
    "SentenceChunker": (
        lambda: _core.SentenceChunker(chunk_size=12, chunk_overlap=4, min_sentences_per_chunk=2),
        lambda c: [x.to_dict() for x in c.chunk(" ".join(PROMPTS[:5]))],
    ),
    "SemanticChunker": (
        lambda: _core.SemanticChunker(chunk_size=40, threshold_mode="percentile", threshold_value=0.6,
                                      similarity_window=2, min_chunk_size=3, use_smoothing=False),
        lambda c: [x.to_dict() for x in c.chunk(" ".join(PROMPTS[:6]))],
    ),
    "SDPMChunker": (
        lambda: _core.SDPMChunker(chunk_size=40, threshold=0.4, merge_threshold=0.7, min_chunk_size=2),
        lambda c: [x.to_dict() for x in c.chunk(" ".join(PROMPTS[:6]))],
    ),
    "GrammarChecker": (
        _core.GrammarChecker,
        lambda g: (json.loads(g.check_json("Sen gelecekmisin?"))["findings"], g.correct("yada")),
    ),
    "Chunk": (
        lambda: _core.chunk_sentences("Birinci cümle. İkinci cümle! Üçüncü çok uzun bir cümle?", chunk_size=8)[1],
        lambda c: (c.to_dict(), repr(c)),
    ),
}


@pytest.mark.parametrize("name", list(PICKLED))
def test_pickle_round_trip(name):
    make, observe = PICKLED[name]
    original = make()
    expected = observe(original)
    for protocol in (0, pickle.DEFAULT_PROTOCOL, pickle.HIGHEST_PROTOCOL):
        back = pickle.loads(pickle.dumps(original, protocol))
        assert type(back) is type(original) and back is not original
        assert observe(back) == expected
    assert observe(copy.deepcopy(original)) == expected


def test_a_pickled_copy_is_independent():
    m = loaded_morphology()
    clone = pickle.loads(pickle.dumps(m))
    clone.load_dictionary_str("blorkan blorkan Noun\n")
    assert clone.analyze("blorkanlar")[0]["lemma"] == "blorkan"
    assert m.analyze("blorkanlar")[0]["score"] < 1  # only a guess in the original
    assert pickle.loads(pickle.dumps(m)).analyze("blorkanlar") == m.analyze("blorkanlar")


def test_an_unchanged_morphology_pickles_small():
    assert len(pickle.dumps(_core.Morphology())) < 200
    assert len(pickle.dumps(loaded_morphology())) < 400


@pytest.mark.parametrize(
    "cls,state,exc,message",
    [
        (_core.PiiVault, "{}", ValueError, "^Invalid vault JSON: missing key"),
        (_core.PiiVault, 3, TypeError, "^argument 'state': expected str"),
        (_core.TurkishPiiEngine, (False, True), TypeError, "expected a sequence of 3 items"),
        (_core.Morphology, [("a", "a", "Noun", "None", ["Glowing"])], ValueError, "unknown root attribute"),
        (_core.Morphology, [("a", "a", "Nown", "None", [])], ValueError, "unknown primary part of speech"),
        (_core.Chunk, ("t", [], 0, 1, 1, 0), TypeError, "expected a sequence of 7 items"),
        (_core.SemanticChunker, (40, 9, 0.5, 1, 2, 1, True), ValueError, "unknown threshold mode 9"),
        (_core.SDPMChunker, (40, 7, 0.5, 0.5, 1, 2), ValueError, "unknown threshold mode 7"),
    ],
)
def test_bad_pickle_state(cls, state, exc, message):
    with pytest.raises(exc, match=message):
        cls._from_state(state)


# The public methods and properties each class may have.
PUBLIC = {
    "SpellChecker": "add_word is_correct suggest",
    "Morphology": "analyze generate load_dictionary_file load_dictionary_str",
    "CompoundDecomposer": "decompose",
    "Disambiguator": "disambiguate",
    "SyntacticMorphology": "analyze",
    "DependencyParser": "parse_conllu",
    "Embeddings": "embed embed_packed_2bit embed_packed_1bit embed_batch_packed_2bit embed_batch_packed_1bit "
    "sparse_embed hybrid_embed embed_hybrid embed_batch_hybrid similarity_packed_2bit distance_packed_2bit "
    "distance_packed_1bit distance_hybrid tokenize embed_batch similarity similarity_vectors dimension",
    "Chunk": "text start_index end_index token_count sentences to_dict",
    "SentenceChunker": "chunk chunk_batch",
    "SemanticChunker": "chunk chunk_batch",
    "SDPMChunker": "chunk chunk_batch",
    "GrammarChecker": "check_json correct",
    "PiiVault": "restore to_json from_json to_dict get_mapping restore_with_mapping",
    "TurkishPiiEngine": "disable_type enable_type set_type_enabled is_type_enabled detect mask mask_with_vault "
    "restore restore_response",
}


@pytest.mark.parametrize("name", sorted(PUBLIC))
def test_pickling_adds_no_public_names(name):
    cls = getattr(_core, name)
    public = {n for n in vars(cls) if not n.startswith("_")}
    assert public <= set(PUBLIC[name].split()), public - set(PUBLIC[name].split())
    assert "__reduce__" in vars(cls) and "_from_state" in vars(cls)


# --------------------------------------------------------------------------
# Worker processes


def test_objects_travel_to_a_process_pool():
    engine = configured_engine()
    morphology = loaded_morphology()
    texts = PROMPTS[:12]
    vaults = [_core.PiiVault() for _ in texts]
    ctx = multiprocessing.get_context("spawn")
    with ctx.Pool(2) as pool:
        masked = pool.starmap_async(_core.TurkishPiiEngine.mask_with_vault, [(engine, t, v) for t, v in zip(texts, vaults)])
        analyses = pool.starmap_async(_core.Morphology.analyze, [(morphology, "zorbiği"), (morphology, "fırtladım")])
        chunks = pool.map_async(_core.chunk_sentences, texts[:4])
        masked, analyses, chunks = masked.get(120), analyses.get(120), chunks.get(120)
    assert [r["masked_text"] for r in masked] == [engine.mask(t)["masked_text"] for t in texts]
    # Each result carries a copy of its vault; the vaults sent stay as they were here.
    assert [r["vault"].restore(r["masked_text"]) for r in masked] == texts
    assert all(len(v) == 0 for v in vaults)
    assert analyses == [morphology.analyze("zorbiği"), morphology.analyze("fırtladım")]
    assert [[c.to_dict() for c in cs] for cs in chunks] == [[c.to_dict() for c in _core.chunk_sentences(t)] for t in texts[:4]]


def test_protect_and_restore_batches():
    out = protect_batch(PROMPTS, configured_engine())
    assert list(out) == ["masked_text", "vault", "vector"]
    assert out["masked_text"] == [configured_engine().mask(t)["masked_text"] for t in PROMPTS]
    assert out["vector"] == _core.embed_batch_packed_2bit(out["masked_text"])
    assert restore_batch(out["masked_text"], out["vault"]) == PROMPTS
    assert protect_batch(PROMPTS[:2], vectors="1bit")["vector"] == _core.embed_batch_packed_1bit(
        protect_batch(PROMPTS[:2], vectors=None)["masked_text"]
    )
    with pytest.raises(ValueError, match="unknown vector form"):
        protect_batch(PROMPTS, vectors="3bit")
    with pytest.raises(ValueError, match="2 answers but 1 vaults"):
        restore_batch(["a", "b"], out["vault"][:1])

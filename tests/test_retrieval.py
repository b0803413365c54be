"""Sparse morphological vectors, 128-byte hybrid vectors with their distance
and exported metric, the process-wide alpha, reciprocal rank fusion, the
zero-copy matrix form of embed_batch, and the retrieval commands of the CLI."""

import ctypes
import json
import random
import struct
import threading

import pytest

METRIC = ctypes.CFUNCTYPE(ctypes.c_float, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t)

DOCS = [
    "Kedi bahçede güneşleniyor.",
    "Borsa İstanbul günü düşüşle kapattı.",
    "Yarın İzmir'de kuvvetli yağmur bekleniyor.",
    "Merkez Bankası faiz oranını değiştirmedi.",
    "Köpek parkta top oynuyor.",
    "Kitaplarımızı kütüphaneden aldık.",
]


@pytest.fixture()
def alpha(core):
    """Restores the process-wide alpha after a test that changes it."""
    saved = core.get_hybrid_metric_alpha()
    yield
    core.set_hybrid_metric_alpha(saved)


def slots(vector):
    """The used sparse slots of a hybrid vector: (index, q)."""
    out = []
    for k in range(16):
        b = vector[64 + 4 * k:68 + 4 * k]
        index = int.from_bytes(b[:3], "big")
        if index == 0:
            break
        out.append((index, b[3]))
    return out


def fnv_index(term):
    h = 0xCBF29CE484222325
    for byte in term.encode():
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    h ^= (h >> 24) ^ (h >> 48)
    return (h & 0xFFFFFF) or 1


# --- sparse vectors --------------------------------------------------------------


@pytest.mark.parametrize("text", ["", "   ", "ve ile ama ki", "... !? ,"])
def test_sparse_of_text_without_content_words(core, text):
    assert core.sparse_embed(text) == {"indices": [], "values": [], "terms": []}


def test_sparse_vector_shape_and_indices(core):
    v = core.sparse_embed("Kitaplarımızı kütüphaneden aldık, kitap okumayı seviyoruz.")
    assert list(v) == ["indices", "values", "terms"]
    assert len(v["indices"]) == len(v["values"]) == len(v["terms"]) > 0
    assert v["indices"] == sorted(v["indices"])
    for index, term in zip(v["indices"], v["terms"]):
        assert index == fnv_index(term)
        assert term == core.to_turkish_lower(term)
    assert "kitap" in v["terms"]
    # Stable across calls and instances.
    assert core.Embeddings().sparse_embed("Kitaplarımızı kütüphaneden aldık, kitap okumayı seviyoruz.") == v


def test_sparse_weights_saturate_with_the_count(core):
    def weight(text, term):
        v = core.sparse_embed(text)
        return v["values"][v["terms"].index(term)]

    once = weight("Masa", "masa")
    twice = weight("Masa masa", "masa")
    many = weight(" ".join(["masa"] * 200), "masa")
    assert twice == pytest.approx(once * (4.4 / 3.2) / (2.2 / 2.2), rel=1e-5)
    assert once < twice < many < once * 2.2 + 1e-5
    # The weight of the first occurrence is kept.
    assert weight("masa", "masa") == pytest.approx(once)


def test_proper_nouns_and_nouns_outweigh_function_words(core):
    v = core.sparse_embed("Ankara güzel")
    weights = dict(zip(v["terms"], v["values"]))
    assert weights["ankara"] > weights["güzel"]


# --- hybrid vectors ---------------------------------------------------------------


def test_hybrid_vector_layout(core):
    h = core.hybrid_embed(DOCS[5])
    assert isinstance(h, bytes) and len(h) == core.HYBRID_VECTOR_BYTES == 128
    assert h[:64] == core.embed_packed_2bit(DOCS[5])
    used = slots(h)
    assert 0 < len(used) <= 16
    assert [i for i, _ in used] == sorted(i for i, _ in used)
    assert h[64 + 4 * len(used):] == bytes(128 - 64 - 4 * len(used))
    sparse = core.sparse_embed(DOCS[5])
    strongest = sorted(zip(sparse["values"], sparse["indices"]), key=lambda p: -p[0])[:16]
    expected = sorted((i, max(1, min(255, int(w * 0.25 * 255)))) for w, i in strongest)
    assert used == expected


def test_hybrid_names_and_batches_agree(core):
    model = core.Embeddings()
    one = [core.hybrid_embed(d) for d in DOCS]
    assert [core.embed_hybrid(d) for d in DOCS] == one
    assert core.embed_batch_hybrid(DOCS) == one
    assert model.embed_batch_hybrid(DOCS) == one
    assert model.hybrid_embed(DOCS[0]) == model.embed_hybrid(DOCS[0]) == one[0]
    assert core.hybrid_embed("")[:64] == b"\xaa" * 64 and core.hybrid_embed("")[64:] == bytes(64)


def test_distance_hybrid(core):
    model = core.Embeddings()
    a, b = core.hybrid_embed(DOCS[1]), core.hybrid_embed(DOCS[3])
    dense = model.distance_packed_2bit(a[:64], b[:64])
    assert model.distance_hybrid(a, b, 0.0) == pytest.approx(dense)
    assert model.distance_hybrid(a, b, -1.0) == pytest.approx(dense)
    sparse = model.distance_hybrid(a, b, 1.0)
    assert model.distance_hybrid(a, b, 5.0) == sparse
    assert model.distance_hybrid(a, b) == pytest.approx(0.5 * dense + 0.5 * sparse)
    assert model.distance_hybrid(a, b, 0.25) == pytest.approx(0.75 * dense + 0.25 * sparse)
    assert model.distance_hybrid(a, a, 1.0) == pytest.approx(0.0, abs=1e-6)
    # No sparse terms on either side: the sparse distance is 1.
    bare = a[:64] + bytes(64)
    assert model.distance_hybrid(bare, bare) == pytest.approx(0.5)


@pytest.mark.parametrize("a,b", [(bytes(127), bytes(128)), (bytes(128), bytes(129)), (b"", b"")])
def test_distance_hybrid_length(core, a, b):
    with pytest.raises(ValueError, match="^hybrid vectors must be exactly 128 bytes$"):
        core.Embeddings().distance_hybrid(a, b)


def test_distance_hybrid_absent_alpha_is_one_half_not_the_global(core, alpha):
    model = core.Embeddings()
    a, b = core.hybrid_embed(DOCS[0]), core.hybrid_embed(DOCS[4])
    core.set_hybrid_metric_alpha(0.9)
    assert model.distance_hybrid(a, b) == model.distance_hybrid(a, b, 0.5)


# --- alpha and the exported metric -----------------------------------------------------


@pytest.mark.parametrize("value,stored", [(3.0, 1.0), (-2, 0.0), (0.3, 0.30000001192092896), (1, 1.0)])
def test_alpha_is_clamped(core, alpha, value, stored):
    assert core.set_hybrid_metric_alpha(value) is None
    assert core.get_hybrid_metric_alpha() == stored


def test_metric_pointer_sets_alpha_only_when_given(core, alpha):
    core.set_hybrid_metric_alpha(0.2)
    p = core.get_usearch_metric_pointer_hybrid()
    assert core.get_hybrid_metric_alpha() == pytest.approx(0.2)
    assert core.get_usearch_metric_pointer_hybrid(0.7) == p
    assert core.get_hybrid_metric_alpha() == pytest.approx(0.7)
    assert core.get_usearch_metric_pointer_hybrid(None) == p
    assert core.get_hybrid_metric_alpha() == pytest.approx(0.7)
    lib = ctypes.CDLL(core.__file__)
    assert ctypes.cast(lib.selvo_usearch_metric_hybrid, ctypes.c_void_p).value == p


def test_metric_uses_the_current_alpha(core, alpha):
    model = core.Embeddings()
    metric = METRIC(core.get_usearch_metric_pointer_hybrid())
    a, b = core.hybrid_embed(DOCS[1]), core.hybrid_embed(DOCS[3])
    for w in (0.0, 0.4, 1.0):
        core.set_hybrid_metric_alpha(w)
        assert metric(a, b, 128) == pytest.approx(model.distance_hybrid(a, b, w))
    assert metric(a, b, 127) == 1.0
    assert metric(None, b, 128) == 1.0
    assert metric(a, a + b, 256) == pytest.approx(model.distance_hybrid(a, a, 1.0))  # only 128 bytes read


def hybrid_index(core, np, usearch_index, vectors):
    metric = usearch_index.CompiledMetric(
        pointer=core.get_usearch_metric_pointer_hybrid(),
        kind=usearch_index.MetricKind.Hamming,
        signature=usearch_index.MetricSignature.ArrayArraySize,
    )
    index = usearch_index.Index(ndim=1024, metric=metric, dtype="b1", expansion_search=256)
    # One thread builds the graph, so that it is the same graph on every run.
    index.add(np.arange(len(vectors)), np.frombuffer(b"".join(vectors), np.uint8).reshape(len(vectors), 128),
              threads=1)
    return index


def corpus_texts(n, seed=11):
    rng = random.Random(seed)
    words = (
        "ev araba kitap okul deniz güneş yağmur şehir köy dağ orman kedi köpek çocuk anne baba "
        "öğretmen doktor hastane yol tren uçak para banka borsa maç takım gol film müzik şarkı "
        "Ankara İzmir İstanbul Trabzon"
    ).split()
    return [" ".join(rng.choice(words) for _ in range(rng.randint(2, 7))) for _ in range(n)]


def test_usearch_with_the_hybrid_metric_agrees_with_brute_force(core, alpha):
    np = pytest.importorskip("numpy")
    usearch_index = pytest.importorskip("usearch.index")
    model = core.Embeddings()
    texts = corpus_texts(2000)
    vectors = core.embed_batch_hybrid(texts)
    index = hybrid_index(core, np, usearch_index, vectors)
    for w in (0.0, 0.5, 1.0):
        core.set_hybrid_metric_alpha(w)
        for q in texts[:8]:
            qv = core.hybrid_embed(q)
            brute = sorted(model.distance_hybrid(v, qv, w) for v in vectors)[:10]
            exact = index.search(np.frombuffer(qv, np.uint8), 10, exact=True)
            assert list(exact.distances) == pytest.approx(brute, abs=1e-6)
            for key, d in zip(exact.keys, exact.distances):
                assert d == pytest.approx(model.distance_hybrid(vectors[key], qv, w), abs=1e-6)


def test_usearch_threads_search_while_alpha_changes(core, alpha):
    np = pytest.importorskip("numpy")
    usearch_index = pytest.importorskip("usearch.index")
    model = core.Embeddings()
    texts = corpus_texts(1500, seed=5)
    vectors = core.embed_batch_hybrid(texts)
    index = hybrid_index(core, np, usearch_index, vectors)
    queries = np.frombuffer(b"".join(vectors[:64]), np.uint8).reshape(64, 128)
    core.set_hybrid_metric_alpha(0.25)
    stop = threading.Event()

    def flip():
        i = 0
        while not stop.is_set():
            core.set_hybrid_metric_alpha(0.25 if i % 2 else 0.75)
            i += 1

    flipper = threading.Thread(target=flip)
    flipper.start()
    try:
        for _ in range(5):
            # USearch runs the batch on its own threads, calling our metric
            # while the Python thread writes alpha.
            found = index.search(queries, 5, threads=2, exact=True)
            for row, q in enumerate(vectors[:64]):
                for key, d in zip(found.keys[row], found.distances[row]):
                    low = model.distance_hybrid(vectors[key], q, 0.25)
                    high = model.distance_hybrid(vectors[key], q, 0.75)
                    assert min(low, high) - 1e-6 <= d <= max(low, high) + 1e-6
    finally:
        stop.set()
        flipper.join()


# --- rank fusion -------------------------------------------------------------------


def test_rank_fusion(core):
    assert core.reciprocal_rank_fusion([(7, 0.9)], []) == [(7, pytest.approx(1 / 61))]
    fused = core.reciprocal_rank_fusion([(1, 0.9), (2, 0.5)], [(1, 3.0), (3, 1.0)])
    assert fused[0] == (1, pytest.approx(2 / 61))
    assert {fused[1][0], fused[2][0]} == {2, 3}
    assert fused[1][1] == pytest.approx(1 / 62)
    assert core.reciprocal_rank_fusion([], []) == []
    # alpha weighs the sparse list only; its ids stay, with score 0.
    assert core.reciprocal_rank_fusion([(1, 0)], [(9, 0)], alpha=0.0) == [(1, pytest.approx(1 / 61)), (9, 0.0)]
    assert core.reciprocal_rank_fusion([(1, 0)], [(1, 0)], k=0.0, alpha=2.0) == [(1, pytest.approx(3.0))]
    # Sequences of any kind, scores ignored.
    assert core.reciprocal_rank_fusion(([5, 0.0],), ((6, 100.0),)) == [
        (5, pytest.approx(1 / 61)),
        (6, pytest.approx(1 / 61)),
    ]


@pytest.mark.parametrize(
    "dense,error",
    [([(-1, 0.5)], OverflowError), ([(1,)], TypeError), ([(1, "x")], TypeError), ("ab", TypeError), ([5], TypeError)],
)
def test_rank_fusion_argument_errors(core, dense, error):
    with pytest.raises(error):
        core.reciprocal_rank_fusion(dense, [])


def test_rank_fusion_error_names_the_argument(core):
    with pytest.raises(TypeError, match="argument 'sparse_results'"):
        core.reciprocal_rank_fusion([], [(1, 2, 3)])


# --- matrix form ------------------------------------------------------------------------


def test_embed_matrix_equals_embed_batch(core):
    np = pytest.importorskip("numpy")
    import selvo

    texts = DOCS + ["", "ｆｕｌｌｗｉｄｔｈ"]
    m = selvo.embed_matrix(texts)
    assert isinstance(m, np.ndarray)
    assert m.shape == (len(texts), 256) and m.dtype == np.float32 and m.flags.c_contiguous
    assert m.flags.writeable
    assert m.tolist() == core.embed_batch(texts)
    model = core.Embeddings()
    assert selvo.embed_matrix(texts, model).tolist() == model.embed_batch(texts)
    assert selvo.embed_matrix([]).shape == (0, 256)


def test_embed_matrix_without_numpy_is_a_memoryview(core):
    import selvo

    view = selvo.embed_matrix(DOCS[:3], numpy=False)
    assert isinstance(view, memoryview)
    assert view.format == "f" and view.shape == (3, 256) and not view.readonly
    flat = struct.unpack(f"{3 * 256}f", view.tobytes())
    assert [list(flat[i * 256:(i + 1) * 256]) for i in range(3)] == core.embed_batch(DOCS[:3])
    assert selvo.embed_matrix([], numpy=False).nbytes == 0


def test_embed_matrix_refuses_what_embed_batch_refuses():
    import selvo

    with pytest.raises(TypeError, match="argument 'texts'"):
        selvo.embed_matrix("a string")
    with pytest.raises(TypeError):
        selvo.embed_matrix(["ok", 3])


# --- CLI -----------------------------------------------------------------------------


def test_cli_sparse_and_hybrid(core, capsys):
    from selvo.cli import main

    text = "Kitaplarımızı kütüphaneden aldık."
    assert main(["--json", "sparse", text]) == 0
    assert json.loads(capsys.readouterr().out) == core.sparse_embed(text)
    assert main(["sparse", text]) == 0
    lines = capsys.readouterr().out.strip().splitlines()
    v = core.sparse_embed(text)
    assert len(lines) == len(v["terms"])
    index, value, term = lines[0].split("\t")
    assert float(value) == pytest.approx(max(v["values"]), abs=1e-4)
    assert int(index) == v["indices"][v["terms"].index(term)]
    assert main(["embed", "--hybrid", text]) == 0
    assert bytes.fromhex(capsys.readouterr().out.strip()) == core.hybrid_embed(text)
    with pytest.raises(SystemExit):
        main(["embed", "--hybrid", "--packed", "2bit", text])

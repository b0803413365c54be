#!/usr/bin/env python3
"""Builds the detector of machine-written Turkish: core/data/ai_detector/
model.json (tree ensemble, inputs, calibration, thresholds, phrase patterns,
token list) and core/data/ai_detector/tokens.bin.zz (token bigram counts).

    python tools/train_ai_detector.py            # writes both files
    python tools/train_ai_detector.py --check    # rebuilds into a temporary
                                                 # directory, compares bytes

Run it with a Python that has lightgbm and numpy (a virtual environment
outside the repository, e.g. /work/peers/aitrain); the library never needs
LightGBM: it reads the exported JSON document. The inputs are computed by
tools/cpp/ai_detector_tool (built here with CMake when missing), the same
code the library runs, so training sees exactly the run-time inputs.

Steps (documents and split: tools/ai_detector_data.py):

1. Cross-validation over the eight folds (a held-out topic file of the
   answers and held-out stretches of every human source). For each fold the
   phrase patterns and the token model are mined on the training folds only,
   the 75 inputs computed, a LightGBM model trained, and the held-out
   documents scored: these out-of-fold scores are honest.
2. Platt calibration fitted on the out-of-fold scores; the thresholds chosen
   on the calibrated out-of-fold probabilities: "ai" from the probability at
   which at most 1 % of human documents would be called machine-written
   (but not below 0.5), "human" below the probability under which at most
   2 % of the answers fall.
3. The shipped model: patterns, token model and trees from all documents.

Everything is deterministic (fixed seeds, one thread, sorted outputs), so
a rerun reproduces both files byte for byte.
"""

from __future__ import annotations

import argparse
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ai_detector_data as data  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT_DIR = os.path.join(ROOT, "core", "data", "ai_detector")
TOOL_BUILD = os.path.join(ROOT, "build", "tools")

# LightGBM settings: 500 trees of 15 leaves.
LGB_PARAMS = {
    "objective": "binary",
    "num_leaves": 15,
    "learning_rate": 0.03,
    "min_data_in_leaf": 20,
    "feature_fraction": 0.7,
    "bagging_fraction": 0.8,
    "bagging_freq": 1,
    "lambda_l2": 2.0,
    "max_bin": 127,
    "seed": 7,
    "bagging_seed": 7,
    "feature_fraction_seed": 7,
    "data_random_seed": 7,
    "deterministic": True,
    "force_row_wise": True,
    "num_threads": 1,
    "verbosity": -1,
}
NUM_TREES = 500
MIN_WORDS = 65
LM_LAMBDA = 0.7
LM_MIN_COUNT = 2
FPR_TARGET = 0.01   # human documents called "ai" at the threshold
MIN_THRESHOLD = 0.5
MISS_TARGET = 0.02  # answers called "human" below uncertain_low

# ---------------------------------------------------------------------------
# The 75 inputs: key, Turkish name, Turkish description.

INPUTS = [
    ("commas_per_sentence", "Cümle başına virgül", "Bir cümlede ortalama kaç virgül var."),
    ("semicolons_per_100w", "Noktalı virgül", "Yüz kelimede kaç noktalı virgül var."),
    ("questions_per_100s", "Soru cümleleri", "Yüz cümlenin kaçında soru işareti var."),
    ("exclamations_per_100s", "Ünlem cümleleri", "Yüz cümlenin kaçında ünlem işareti var."),
    ("colons_per_100w", "Cümle içi iki nokta", "Yüz kelimede, kısa bir etiketten sonra gelmeyen kaç iki nokta var."),
    ("sent_len_mean", "Ortalama cümle uzunluğu", "Bir cümlede ortalama kaç kelime var."),
    ("sent_len_cv", "Cümle uzunluğu çeşitliliği", "Cümle uzunlukları ortalamaya göre ne kadar değişiyor."),
    ("long_sent_share", "Uzun cümleler", "Otuzdan fazla kelimeli cümlelerin payı."),
    ("mattr_50", "Kelime çeşitliliği", "Art arda elli kelimelik pencerelerde farklı kelimelerin ortalama payı."),
    ("hapax_ratio", "Bir kez geçen kelimeler", "Metinde yalnızca bir kez geçen kelimelerin farklı kelimelere oranı."),
    ("yules_k", "Kelime tekrarı (Yule K)", "Aynı kelimelerin ne kadar tekrarlandığını ölçen Yule K değeri."),
    ("mean_word_len", "Ortalama kelime uzunluğu", "Bir kelimede ortalama kaç harf var."),
    ("lexical_density", "İçerik kelimesi payı", "Bağlaç, edat ve zamir dışındaki kelimelerin payı."),
    ("ai_lex_per_100w", "AI'a özgü kelimeler", "Yüz kelimede AI metinlerinde sık görülen kelimelerden (sürdürülebilir, vurgulamak, kritik...) kaç tane var."),
    ("human_lex_per_100w", "İnsana özgü kelimeler", "Yüz kelimede insan metinlerinde sık görülen kelimelerden (yani, zaten, hatta, diye...) kaç tane var."),
    ("ve_per_100w", "\"ve\" sıklığı", "Yüz kelimede kaç \"ve\" var."),
    ("ile_per_100w", "\"ile\" sıklığı", "Yüz kelimede kaç \"ile\" var."),
    ("cliche_per_100w", "Resmî klişeler", "Yüz kelimede kaç kalıp resmî ifade (kritik bir rol oynamaktadır...) var."),
    ("mis_per_100w", "-mış'lı fiiller", "Yüz kelimede -mış ekiyle kurulmuş kaç kelime var."),
    ("makta_per_100w", "-makta'lı fiiller", "Yüz kelimede resmî -makta/-mekte ekiyle kurulmuş kaç kelime var."),
    ("dik_per_100w", "-dık ortaçları", "Yüz kelimede -dığı, -dikçe, -dıktan gibi eklerle kurulmuş kaç kelime var."),
    ("passive_per_100w", "Edilgen fiiller", "Yüz kelimede kaç edilgen fiil var."),
    ("oov_rate", "Sözlükte olmayan kelimeler", "Sözlükte bulunmayan kelimelerin payı."),
    ("log_words", "Metin uzunluğu", "Kelime sayısının logaritması."),
    ("aorist_ratio", "Geniş zaman payı", "Yüklemi geniş ya da şimdiki zamanda olan cümlelerde geniş zamanın payı."),
    ("fw_icin", "\"için\" sıklığı", "Yüz kelimede kaç \"için\" var."),
    ("fw_gore", "\"göre\" sıklığı", "Yüz kelimede kaç \"göre\" var."),
    ("fw_gibi", "\"gibi\" sıklığı", "Yüz kelimede kaç \"gibi\" var."),
    ("fw_kadar", "\"kadar\" sıklığı", "Yüz kelimede kaç \"kadar\" var."),
    ("fw_ama", "\"ama\" sıklığı", "Yüz kelimede kaç \"ama\" var."),
    ("fw_fakat", "\"fakat\" sıklığı", "Yüz kelimede kaç \"fakat\" var."),
    ("fw_cunku", "\"çünkü\" sıklığı", "Yüz kelimede kaç \"çünkü\" var."),
    ("fw_ancak", "\"ancak\" sıklığı", "Yüz kelimede kaç \"ancak\" var."),
    ("fw_ki", "\"ki\" sıklığı", "Yüz kelimede kaç \"ki\" var."),
    ("fw_ise", "\"ise\" sıklığı", "Yüz kelimede kaç \"ise\" var."),
    ("fw_ya", "\"ya\" sıklığı", "Yüz kelimede kaç \"ya\" var."),
    ("fw_veya", "\"veya\" sıklığı", "Yüz kelimede kaç \"veya\" var."),
    ("fw_hem", "\"hem\" sıklığı", "Yüz kelimede kaç \"hem\" var."),
    ("fw_ne", "\"ne\" sıklığı", "Yüz kelimede kaç \"ne\" var."),
    ("fw_degil", "\"değil\" sıklığı", "Yüz kelimede kaç \"değil\" var."),
    ("fw_var", "\"var\" sıklığı", "Yüz kelimede kaç \"var\" var."),
    ("fw_yok", "\"yok\" sıklığı", "Yüz kelimede kaç \"yok\" var."),
    ("fw_bu", "\"bu\" sıklığı", "Yüz kelimede kaç \"bu\" var."),
    ("fw_su", "\"şu\" sıklığı", "Yüz kelimede kaç \"şu\" var."),
    ("fw_o", "\"o\" sıklığı", "Yüz kelimede kaç \"o\" var."),
    ("fw_bir", "\"bir\" sıklığı", "Yüz kelimede kaç \"bir\" var."),
    ("fw_her", "\"her\" sıklığı", "Yüz kelimede kaç \"her\" var."),
    ("fw_daha", "\"daha\" sıklığı", "Yüz kelimede kaç \"daha\" var."),
    ("fw_en", "\"en\" sıklığı", "Yüz kelimede kaç \"en\" var."),
    ("fw_cok", "\"çok\" sıklığı", "Yüz kelimede kaç \"çok\" var."),
    ("fw_ben", "\"ben\" sıklığı", "Yüz kelimede kaç \"ben\" var."),
    ("fw_biz", "\"biz\" sıklığı", "Yüz kelimede kaç \"biz\" var."),
    ("fw_sen", "\"sen\" sıklığı", "Yüz kelimede kaç \"sen\" var."),
    ("fw_siz", "\"siz\" sıklığı", "Yüz kelimede kaç \"siz\" var."),
    ("fw_kendi", "\"kendi\" sıklığı", "Yüz kelimede kaç \"kendi\" var."),
    ("fw_de", "\"de/da\" sıklığı", "Yüz kelimede ayrı yazılan kaç \"de\" ya da \"da\" var."),
    ("fw_mi", "Soru eki \"mi\"", "Yüz kelimede soru eki \"mi\" kaç kez geçiyor."),
    ("lower_start_share", "Küçük harfle başlayan cümleler", "Küçük harfle başlayan cümlelerin payı."),
    ("short_word_share", "Kısa kelimeler", "Üç harf ya da daha kısa kelimelerin payı."),
    ("long_word_share", "Uzun kelimeler", "Dokuz harften uzun kelimelerin payı."),
    ("multi_excl", "Çoklu ünlem", "Yüz cümlede kaç kez \"!!\" gibi art arda ünlem var."),
    ("interrobang", "Soru-ünlem", "Yüz cümlede kaç kez \"?!\" var."),
    ("ellipsis", "Üç nokta", "Yüz cümlede kaç üç nokta var."),
    ("multi_q", "Çoklu soru işareti", "Yüz cümlede kaç kez \"??\" var."),
    ("word_entropy", "Kelime dağılımı (entropi)", "Kelimelerin metne ne kadar dengeli dağıldığı."),
    ("heaps_exponent", "Yeni kelime hızı", "Metin ilerledikçe yeni kelimelerin ne hızla geldiği (Heaps üssü)."),
    ("compression_ratio", "Sıkıştırma oranı", "Metnin sıkıştırıldığında ne kadar küçüldüğü; tekrar çoksa küçük."),
    ("atesman_readability", "Okunabilirlik (Ateşman)", "Ateşman okunabilirlik puanı; yüksekse metin kolay."),
    ("pat_opener", "AI giriş kalıbı", "Metin AI cevaplarına özgü bir girişle mi başlıyor."),
    ("pat_closer", "AI kapanış kalıbı", "Metin AI cevaplarına özgü bir kelimeyle mi bitiyor."),
    ("pat_sent_start_n", "AI cümle başları", "AI cevaplarına özgü cümle başlangıçlarının sayısı."),
    ("pat_phrase_n", "AI kalıp ifadeleri", "AI cevaplarına özgü kalıp ifadelerin sayısı."),
    ("pat_evidence", "AI kalıplarının ağırlığı", "Bulunan AI kalıplarının toplam ağırlığı."),
    ("wordlm_llr_mean", "Kelime geçişleri: AI benzerliği", "Her token (kelime ya da ek parçası) geçişi AI metinlerindeki alışkanlığa mı insanınkine mi benziyor; ortalama."),
    ("wordlm_ai_share", "Kelime geçişleri: AI payı", "Token geçişlerinin kaçta kaçı AI metinlerinde daha olası."),
]
assert len(INPUTS) == 75

# Pattern mining: places, the longest pattern looked up at each, and how
# many are kept.
PLACES = {"opener": (4, 8), "closer": (5, 12), "sent_start": (3, 40), "phrase": (4, 300)}
PATTERN_MIN_DOCS = 6       # answers containing a pattern, at least
PATTERN_MIN_TOPICS = 3     # distinct topic files among them, at least
PATTERN_MIN_WEIGHT = 1.0   # log odds of containing it, machine over human


# ---------------------------------------------------------------------------
# The feature tool


def tool_path() -> str:
    exe = os.path.join(TOOL_BUILD, "ai_detector_tool")
    if not os.path.exists(exe):
        subprocess.run(["cmake", "-S", ROOT, "-B", TOOL_BUILD, "-G", "Ninja", "-DSELVO_BUILD_EXTENSION=OFF",
                        "-DSELVO_BUILD_TOOLS=ON"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", TOOL_BUILD, "-j2", "--target", "ai_detector_tool"], check=True,
                       stdout=subprocess.DEVNULL)
    return exe


def run_tool(mode: str, docs: list, *files: str) -> dict:
    feed = "".join(json.dumps({"id": d.id, "text": d.text}, ensure_ascii=False) + "\n" for d in docs)
    res = subprocess.run([tool_path(), mode, *files], input=feed.encode("utf-8"), capture_output=True, check=False)
    if res.returncode != 0:
        raise RuntimeError(res.stderr.decode("utf-8", "replace"))
    out = {}
    for line in res.stdout.decode("utf-8").splitlines():
        r = json.loads(line)
        out[r["id"]] = r
    return out


# ---------------------------------------------------------------------------
# Phrase patterns


def place_candidates(prep: dict) -> set[tuple[str, str]]:
    """Every (place, words) that the library's pattern lookup tries for a
    document: its first 1-4 words, last 1-5 words, the first 1-3 words of
    each sentence (one fewer than the sentence has) and its 2-4-word runs."""
    words = prep["words"]
    c = set()
    for n in range(1, min(PLACES["opener"][0], len(words)) + 1):
        c.add(("opener", " ".join(words[:n])))
    for n in range(1, min(PLACES["closer"][0], len(words)) + 1):
        c.add(("closer", " ".join(words[-n:])))
    for s in prep["starts"]:
        for n in range(1, min(PLACES["sent_start"][0], len(s)) + 1):
            c.add(("sent_start", " ".join(s[:n])))
    for n in range(2, PLACES["phrase"][0] + 1):
        for i in range(len(words) - n + 1):
            c.add(("phrase", " ".join(words[i:i + n])))
    return c


def mine_patterns(train: list, cands: dict) -> list[dict]:
    """Patterns of each place found in enough answers of enough topics and
    much more often in answers than in human documents (`cands`: the
    candidate set of each document, see place_candidates)."""
    ai = [d for d in train if d.label == 1]
    hu = [d for d in train if d.label == 0]
    ai_df, hu_df, topics = Counter(), Counter(), defaultdict(set)
    for d in ai:
        ai_df.update(cands[d.id])
        for key in cands[d.id]:
            topics[key].add(d.source)
    for d in hu:
        hu_df.update(key for key in cands[d.id] if key in ai_df)
    out = []
    for place, (_, keep) in PLACES.items():
        rows = []
        for (pl, t), a in ai_df.items():
            if pl != place or a < PATTERN_MIN_DOCS or len(topics[(pl, t)]) < PATTERN_MIN_TOPICS:
                continue
            h = hu_df[(pl, t)]
            weight = math.log((a + 0.5) / (len(ai) + 1)) - math.log((h + 0.5) / (len(hu) + 1))
            if weight < PATTERN_MIN_WEIGHT:
                continue
            rows.append((-weight, t, a, h, weight))
        rows.sort()
        for _, t, a, h, weight in rows[:keep]:
            out.append({"kind": place, "pattern": t, "ai_rate": a / len(ai), "human_rate": h / len(hu),
                        "weight": round(weight, 6)})
    out.sort(key=lambda p: (p["kind"], p["pattern"]))
    return out


# ---------------------------------------------------------------------------
# Token language model


def build_lm(train: list, prep: dict) -> tuple[dict, bytes, list]:
    counts = Counter()
    for d in train:
        counts.update(prep[d.id]["lm"])
    tokens = sorted(t for t, c in counts.items() if c >= LM_MIN_COUNT)
    cls = {t: i + 2 for i, t in enumerate(tokens)}
    V = len(tokens) + 2
    blocks = []
    counts_by_model = []
    for label in (0, 1):
        uni = [0] * V
        bi = Counter()
        total = 0
        for d in train:
            if d.label != label:
                continue
            p = 0
            for t in prep[d.id]["lm"]:
                c = cls.get(t, 1)
                uni[c] += 1
                total += 1
                if p != 0:
                    bi[p * V + c] += 1
                p = c
        keys = sorted(bi)
        counts_by_model.append((uni, total, dict(bi)))
        blob = struct.pack("<Q", total) + struct.pack(f"<{V}I", *uni) + struct.pack("<I", len(keys))
        blob += struct.pack(f"<{len(keys)}I", *keys) + struct.pack(f"<{len(keys)}I", *(bi[k] for k in keys))
        blocks.append(blob)
    raw = b"SVLM3" + struct.pack("<I", V) + blocks[0] + blocks[1]
    spec = {"tokenizer": "selvo", "lambda": LM_LAMBDA, "vocab_size": V, "tokens": tokens}
    return spec, zlib.compress(raw, 9), counts_by_model


class TokenScorer:
    """The library's token-transition inputs (style/ai_detector/tokens.cpp),
    computed here with the same floating-point operations in the same
    order, so that the values equal the library's."""

    def __init__(self, spec, counts):
        self.cls = {t: i + 2 for i, t in enumerate(spec["tokens"])}
        self.V = spec["vocab_size"]
        self.lam = spec["lambda"]
        self.models = counts  # [(unigram, total, bigram dict)] for human, machine

    def logprob(self, model, p, c):
        uni, total, bi = self.models[model]
        q = (uni[c] + 1.0) / float(total + self.V)
        if p != 0 and uni[p] != 0:
            b = float(bi.get(p * self.V + c, 0))
            q = self.lam * b / float(uni[p]) + (1.0 - self.lam) * q
        return math.log(q)

    def features(self, ids):
        if not ids:
            return 0.0, 0.0
        total, more, p = 0.0, 0, 0
        for t in ids:
            c = self.cls.get(t, 1)
            d = self.logprob(1, p, c) - self.logprob(0, p, c)
            total += d
            if d > 0:
                more += 1
            p = c
        return total / len(ids), more / len(ids)


# ---------------------------------------------------------------------------
# Model document


def document(version, stats, calibration, threshold, low, patterns, trees, lm) -> dict:
    features = []
    for (key, name, desc), st in zip(INPUTS, stats):
        features.append({"key": key, "name": name, "desc": desc, "mean": st[0], "scale": st[1],
                         "ai_mean": st[2], "human_mean": st[3]})
    return {
        "model_version": version,
        "features": features,
        "calibration": {"kind": "platt", "a": calibration[0], "b": calibration[1]},
        "threshold": threshold,
        "uncertain_low": low,
        "min_words": MIN_WORDS,
        "patterns": patterns,
        "trees": trees,
        "lm": lm,
    }


def dump(doc: dict) -> bytes:
    return (json.dumps(doc, ensure_ascii=False, separators=(",", ":")) + "\n").encode("utf-8")


def export_trees(booster) -> list[dict]:
    trees = []
    for info in booster.dump_model()["tree_info"]:
        root = info["tree_structure"]
        if "leaf_value" in root and "split_feature" not in root:
            trees.append({"split_feature": [], "threshold": [], "left": [], "right": [], "internal_value": [],
                          "leaf_value": [root["leaf_value"]]})
            continue
        sf, th, left, right, iv = [], [], [], [], []
        leaves = {}

        def visit(node) -> int:
            if "leaf_index" in node:
                leaves[node["leaf_index"]] = node["leaf_value"]
                return ~node["leaf_index"]
            assert node["decision_type"] == "<=", node["decision_type"]
            i = len(sf)
            sf.append(node["split_feature"])
            th.append(node["threshold"])
            iv.append(node["internal_value"])
            left.append(0)
            right.append(0)
            left[i] = visit(node["left_child"])
            right[i] = visit(node["right_child"])
            return i

        visit(root)
        trees.append({"split_feature": sf, "threshold": th, "left": left, "right": right, "internal_value": iv,
                      "leaf_value": [leaves[k] for k in range(len(leaves))]})
    return trees


def input_stats(X, y, rows):
    import numpy as np
    Xs = X[rows]
    ys = y[rows]
    stats = []
    for j in range(X.shape[1]):
        col = Xs[:, j]
        mean = float(col.mean())
        std = float(col.std())
        scale = std if std > 1e-12 else 1.0
        stats.append((mean, scale, float(col[ys == 1].mean()), float(col[ys == 0].mean())))
    return stats


def standardise(X, stats):
    import numpy as np
    mean = np.array([s[0] for s in stats])
    scale = np.array([s[1] for s in stats])
    return (X - mean) / scale


def fit_platt(scores, labels) -> tuple[float, float]:
    """Platt's fit of P(machine | score) = sigmoid(a * score + b): logistic
    regression by Newton's method on his smoothed targets (N+ + 1) / (N+ + 2)
    and 1 / (N- + 2), which keep the fit finite when the scores separate the
    classes."""
    n_pos = sum(1 for t in labels if t == 1)
    n_neg = len(labels) - n_pos
    hi, lo = (n_pos + 1) / (n_pos + 2), 1 / (n_neg + 2)
    targets = [hi if t == 1 else lo for t in labels]
    def loss(a, b):
        total = 0.0
        for s, t in zip(scores, targets):
            z = a * s + b
            # -t log p - (1 - t) log (1 - p), computed stably
            total += max(z, 0.0) - t * z + math.log1p(math.exp(-abs(z)))
        return total

    a, b = 1.0, 0.0
    current = loss(a, b)
    for _ in range(200):
        ga = gb = haa = hab = hbb = 0.0
        for s, t in zip(scores, targets):
            p = sigmoid(a * s + b)
            w = p * (1 - p)
            ga += (p - t) * s
            gb += p - t
            haa += w * s * s
            hab += w * s
            hbb += w
        haa += 1e-9
        hbb += 1e-9
        det = haa * hbb - hab * hab
        da = (hbb * ga - hab * gb) / det
        db = (haa * gb - hab * ga) / det
        step = 1.0
        while step > 1e-10:
            na, nb = a - step * da, b - step * db
            new = loss(na, nb)
            if new <= current:
                break
            step /= 2
        if step <= 1e-10 or current - new < 1e-12:
            a, b = (na, nb) if new <= current else (a, b)
            break
        a, b, current = na, nb, new
    return a, b


def sigmoid(x):
    if x >= 0:
        return 1.0 / (1.0 + math.exp(-x))
    e = math.exp(x)
    return e / (1.0 + e)


# ---------------------------------------------------------------------------
# Training


class Context:
    """Phrase patterns and token model mined on a set of training documents,
    and the 7 inputs they give a document."""

    def __init__(self, train, prep, cands):
        self.patterns = mine_patterns(train, cands)
        self.lm_spec, self.lm_blob, counts = build_lm(train, prep)
        self.scorer = TokenScorer(self.lm_spec, counts)
        self.by_key = {(p["kind"], p["pattern"]): p for p in self.patterns}

    def inputs(self, doc_id, prep, cands) -> list[float]:
        found = sorted(key for key in cands[doc_id] if key in self.by_key)
        opener = 1.0 if any(k == "opener" for k, _ in found) else 0.0
        closer = 1.0 if any(k == "closer" for k, _ in found) else 0.0
        starts = float(sum(1 for k, _ in found if k == "sent_start"))
        phrases = float(sum(1 for k, _ in found if k == "phrase"))
        evidence = 0.0
        for key in found:
            evidence += self.by_key[key]["weight"]
        llr, share = self.scorer.features(prep[doc_id]["lm"])
        return [opener, closer, starts, phrases, evidence, llr, share]


def cross_fitted_inputs(docs, rows, folds, prep, cands, content):
    """The 75 inputs of docs[rows]: the 7 pattern and token inputs of a
    document in fold j come from patterns and a token model mined on the
    documents of `folds` other than j, never on the document itself."""
    values = {}
    for j in sorted({docs[i].fold for i in rows}):
        ctx = Context([d for d in docs if d.fold in folds and d.fold != j], prep, cands)
        for i in rows:
            if docs[i].fold == j:
                values[i] = content[docs[i].id] + ctx.inputs(docs[i].id, prep, cands)
    return values


def train_booster(X, y):
    import lightgbm as lgb
    ds = lgb.Dataset(X, label=y, params={"max_bin": LGB_PARAMS["max_bin"], "verbosity": -1})
    return lgb.train(LGB_PARAMS, ds, num_boost_round=NUM_TREES)


def prepare(docs, workdir):
    prep = run_tool("prepare", docs)
    feats = run_tool("features", docs)
    content = {d.id: feats[d.id]["content"] for d in docs}
    cands = {d.id: place_candidates(prep[d.id]) for d in docs}
    return prep, cands, content


def cross_validate(docs, prep, cands, content, log=print):
    """Out-of-fold raw scores: for each held-out fold, the trees are trained
    on cross-fitted inputs of the other folds, and the held-out documents get
    the inputs of patterns and a token model mined on all other folds."""
    import numpy as np
    y = np.array([d.label for d in docs], dtype=float)
    oof = np.zeros(len(docs))
    all_folds = set(range(data.FOLDS))
    for k in range(data.FOLDS):
        train_rows = [i for i, d in enumerate(docs) if d.fold != k]
        test_rows = [i for i, d in enumerate(docs) if d.fold == k]
        train_values = cross_fitted_inputs(docs, train_rows, all_folds - {k}, prep, cands, content)
        ctx = Context([docs[i] for i in train_rows], prep, cands)
        X_train = np.array([train_values[i] for i in train_rows])
        X_test = np.array([content[docs[i].id] + ctx.inputs(docs[i].id, prep, cands) for i in test_rows])
        stats = input_stats(X_train, y[train_rows], list(range(len(train_rows))))
        booster = train_booster(standardise(X_train, stats), y[train_rows])
        oof[test_rows] = booster.predict(standardise(X_test, stats), raw_score=True)
        log(f"fold {k} ({data.TOPICS[k]}): {len(test_rows)} held out, {len(ctx.patterns)} patterns, "
            f"V={ctx.lm_spec['vocab_size']}")
    return oof


def auc(scores, labels) -> float:
    """ROC AUC by the rank-sum formula (ties count half)."""
    pairs = sorted(zip(scores, labels))
    ranks, i = [0.0] * len(pairs), 0
    while i < len(pairs):
        j = i
        while j + 1 < len(pairs) and pairs[j + 1][0] == pairs[i][0]:
            j += 1
        for k in range(i, j + 1):
            ranks[k] = (i + j) / 2 + 1
        i = j + 1
    n_pos = sum(1 for _, t in pairs if t == 1)
    n_neg = len(pairs) - n_pos
    rank_sum = sum(r for r, (_, t) in zip(ranks, pairs) if t == 1)
    return (rank_sum - n_pos * (n_pos + 1) / 2) / (n_pos * n_neg)


def choose_thresholds(probs, labels) -> tuple[float, float]:
    human = sorted(p for p, t in zip(probs, labels) if t == 0)
    ai = sorted(p for p, t in zip(probs, labels) if t == 1)
    # "ai": at most FPR_TARGET of the human documents at or above it, and
    # never below an even chance.
    k = int(math.floor(FPR_TARGET * len(human)))
    threshold = human[len(human) - 1 - k] if k < len(human) else 1.0
    threshold = max(MIN_THRESHOLD, float(threshold + 1e-9))
    # "human": at most MISS_TARGET of the answers below it.
    m = int(math.floor(MISS_TARGET * len(ai)))
    low = float(ai[m]) if m < len(ai) else 0.0
    low = min(low, threshold)
    return threshold, low


def build(out_dir: str, workdir: str, log=print) -> dict:
    import numpy as np
    docs = data.load_all(workdir)
    prep, cands, content = prepare(docs, workdir)
    y = np.array([d.label for d in docs], dtype=float)

    oof = cross_validate(docs, prep, cands, content, log)
    log(f"out-of-fold ROC AUC {auc(list(oof), list(y)):.4f}")
    a, b = fit_platt(list(oof), list(y))
    probs = [sigmoid(a * s + b) for s in oof]
    threshold, low = choose_thresholds(probs, list(y))
    log(f"calibration a={a:.4f} b={b:.4f}; threshold {threshold:.4f}, uncertain_low {low:.4f}")

    rows = list(range(len(docs)))
    values = cross_fitted_inputs(docs, rows, set(range(data.FOLDS)), prep, cands, content)
    X = np.array([values[i] for i in rows])
    stats = input_stats(X, y, rows)
    booster = train_booster(standardise(X, stats), y)
    trees = export_trees(booster)
    shipped = Context(docs, prep, cands)
    n_ai = int(y.sum())
    n_h = len(docs) - n_ai
    version = (f"selvo-ai-detector 1: LightGBM {NUM_TREES} trees x 15 leaves over 75 inputs, Platt scaling; "
               f"trained on {n_ai} Turkish answers of an AI chat assistant (8 topics, 12 genres) and {n_h} human "
               f"documents (news, translated news, essays, biographies, instructions, popular culture, hotel "
               f"reviews, manual pages); \"ai\" at 1% human false alarms in topic-held-out validation, "
               f"not below 0.5")
    doc = document(version, stats, (a, b), threshold, low, shipped.patterns, trees, shipped.lm_spec)
    os.makedirs(out_dir, exist_ok=True)
    model_path = os.path.join(out_dir, "model.json")
    tokens_path = os.path.join(out_dir, "tokens.bin.zz")
    with open(model_path, "wb") as f:
        f.write(dump(doc))
    with open(tokens_path, "wb") as f:
        f.write(shipped.lm_blob)

    # The library must compute the inputs computed here, and its trees must
    # score as LightGBM's.
    rows_out = run_tool("detect", docs, model_path, tokens_path)
    ours = np.array([rows_out[d.id]["values"] for d in docs])
    here = np.array([content[d.id] + shipped.inputs(d.id, prep, cands) for d in docs])
    diff_inputs = float(np.max(np.abs(ours - here)))
    raw_lib = np.array([rows_out[d.id]["raw"] for d in docs])
    raw_lgb = booster.predict(standardise(ours, stats), raw_score=True)
    diff_raw = float(np.max(np.abs(raw_lib - raw_lgb)))
    log(f"library vs this script: inputs differ by at most {diff_inputs:.3g}, raw scores by {diff_raw:.3g}")
    if diff_inputs > 1e-9 or diff_raw > 1e-9:
        raise SystemExit("the library does not reproduce the training inputs or scores")
    return {"docs": docs, "oof": oof, "calibration": (a, b), "threshold": threshold, "uncertain_low": low}


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="rebuild into a temporary directory and compare")
    ap.add_argument("--workdir", default=os.path.join(tempfile.gettempdir(), "selvo-ai-detector"))
    args = ap.parse_args()
    os.makedirs(args.workdir, exist_ok=True)
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            build(tmp, args.workdir, log=lambda *_: None)
            same = True
            for name in ("model.json", "tokens.bin.zz"):
                with open(os.path.join(tmp, name), "rb") as f1, open(os.path.join(OUT_DIR, name), "rb") as f2:
                    if f1.read() != f2.read():
                        print(f"{name}: differs from a fresh build", file=sys.stderr)
                        same = False
            if not same:
                return 1
            print("core/data/ai_detector: up to date")
            return 0
    build(OUT_DIR, args.workdir)
    return 0


if __name__ == "__main__":
    sys.exit(main())

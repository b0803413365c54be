"""Training documents of the detector of machine-written Turkish.

Machine-written side: the 400 answers of ``ai-corpus/train-*.jsonl`` (eight
topic files, twelve genres, about a third in Markdown).

Human side: documents assembled from the shared corpora, each of
consecutive sentences of one source where the source keeps its order, with
lengths drawn from the lengths of the machine-written answers:

* ``ner``     -- ner-news.txt (news, original case; name markup removed, the
  tokenizer's spaces around punctuation undone, short lines kept as headings)
* ``penn``    -- the Penn treebank in Turkish (translated news articles)
* ``boun-*``  -- the five sections of the BOUN treebank (essays, news,
  biographies, instructions, popular culture); its sentences are not in text
  order, so a document joins sentences of one section
* ``tourism`` -- the Tourism treebank (hotel reviews, often in capitals)
* ``man``     -- Turkish manual pages of Debian's manpages-tr (technical
  prose written and translated by people), with their headings and option
  lists written as Markdown

IMST and imst2 are never used here (their licence allows evaluation only).

So that a model does not learn "Markdown = machine", a share of the human
documents gets a Markdown-like layout: a heading, a bulleted or numbered
list of some of its sentences, or a bold label.

The split. Every document belongs to one of eight folds: an answer to the
fold of its topic file (culture, daily, education, finance, health,
science, tech, travel in that order), a human document to the fold of its
position in its source (each source is cut into eight contiguous blocks,
so neighbouring sentences never straddle two folds). Cross-validation
holds out one fold at a time: a topic that was not seen and human text of
stretches of every source that were not seen.

Everything is deterministic: sources are read in a fixed order and the
random choices come from one seeded generator.
"""

from __future__ import annotations

import glob
import gzip
import json
import os
import random
import re
import subprocess
import tempfile
from dataclasses import dataclass, field

SHARED = os.environ.get("SELVO_SHARED_DATA", os.path.join(os.path.dirname(__file__), "..", "..", "shared", "data"))
TOPICS = ["culture", "daily", "education", "finance", "health", "science", "tech", "travel"]
FOLDS = len(TOPICS)
SEED = 20240611


@dataclass
class Doc:
    id: str
    text: str
    label: int  # 1 machine-written, 0 human
    fold: int
    source: str  # topic file for answers, source name for human documents
    genre: str
    markdown: bool = False
    extra: dict = field(default_factory=dict)


def shared_path(*parts: str) -> str:
    return os.path.normpath(os.path.join(SHARED, *parts))


# ---------------------------------------------------------------------------
# Machine-written answers


def load_ai_docs() -> list[Doc]:
    docs = []
    for fold, topic in enumerate(TOPICS):
        with open(shared_path("ai-corpus", f"train-{topic}.jsonl"), encoding="utf-8") as f:
            for line in f:
                r = json.loads(line)
                text = r["text"]
                md = bool(re.search(r"(?m)^\s*(#{1,6}\s|[-*]\s|\d+[.)]\s)|\*\*", text))
                docs.append(Doc(r["id"], text, 1, fold, topic, r["genre"], md))
    return docs


# ---------------------------------------------------------------------------
# Human sources, each a list of units (sentences, or headings marked with a
# leading "# ") in source order


_PUNCT_ATTACH = re.compile(r"\s+([.,;:!?%)\]}…])")
_OPEN_ATTACH = re.compile(r"([(\[{])\s+")
_APOS_ATTACH = re.compile(r"\s+(['’])\s*(?=\w)")


def detokenize(s: str) -> str:
    """Undoes the spaces a tokenizer put around punctuation and before an
    apostrophe suffix ("Şenliği 'ne" -> "Şenliği'ne")."""
    s = _APOS_ATTACH.sub(r"\1", s)
    s = _PUNCT_ATTACH.sub(r"\1", s)
    s = _OPEN_ATTACH.sub(r"\1", s)
    # Straight double quotes: attach to the quoted words, alternately.
    out, opening = [], True
    parts = s.split(' " ')
    if len(parts) > 1:
        buf = parts[0]
        for p in parts[1:]:
            buf += (' "' if opening else '" ') + p
            opening = not opening
        s = buf
    return re.sub(r"\s+", " ", s).strip()


def conllu_texts(path: str) -> list[tuple[str, str]]:
    out, sid = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# sent_id"):
                sid = line.split("=", 1)[1].strip()
            elif line.startswith("# text =") and sid is not None:
                out.append((sid, line.split("=", 1)[1].strip()))
                sid = None
    return out


def ner_units() -> list[str]:
    units = []
    with open(shared_path("corpora", "ner-news.txt"), encoding="utf-8") as f:
        for line in f:
            line = re.sub(r'<b_enamex TYPE="[A-Z]+">', "", line)
            line = line.replace("<e_enamex>", "")
            line = detokenize(line)
            if not line:
                continue
            if len(line.split()) < 6:
                continue  # headlines and bylines
            else:
                if line[-1] not in ".!?…:\"'":
                    line += "."
                units.append(line)
    return units


def penn_units() -> list[str]:
    rows = conllu_texts(shared_path("ud-turkish", "tr_penn-ud-train.conllu"))
    return [detokenize(t) for _, t in rows]


def boun_units(section: str) -> list[str]:
    rows = []
    for split in ("train", "dev"):
        rows += [(sid, t) for sid, t in conllu_texts(shared_path("ud-turkish", f"tr_boun-ud-{split}.conllu"))
                 if sid.startswith(section + "_")]
    rows.sort(key=lambda r: int(r[0].rsplit("_", 1)[1]))
    return [t for _, t in rows]


def tourism_units() -> list[str]:
    rows = conllu_texts(shared_path("ud-turkish", "tr_tourism-ud-train.conllu"))
    return [detokenize(t) for _, t in rows]


_ROFF_FONT = re.compile(r"\\f[BIRP]|\\f\(..|\\f\[[^\]]*\]")


def tr_lower(s: str) -> str:
    return s.replace("I", "ı").replace("İ", "i").lower()


def roff_to_units(src: str) -> list[str]:
    """A manual page as units: headings ("# NAME"), list items ("- ...") and
    paragraph sentences."""
    units, para = [], []
    skip = False
    item = False

    def flush():
        nonlocal para, item
        text = " ".join(para).strip()
        para = []
        if not text:
            return
        text = re.sub(r"\s+", " ", text)
        if item:
            units.append("- " + text)
        else:
            units.append(text)
        item = False

    for raw in src.splitlines():
        line = raw.rstrip()
        if line.startswith(".ig"):
            skip = True
            continue
        if skip:
            if line.startswith(".."):
                skip = False
            continue
        if line.startswith('.\\"') or line.startswith("'\\\""):
            continue
        if line.startswith("."):
            req = line[1:].split(None, 1)
            name = req[0] if req else ""
            arg = req[1] if len(req) > 1 else ""
            if name in ("SH", "SS"):
                flush()
                heading = arg.strip().strip('"')
                if heading:
                    units.append("# " + heading[:1] + tr_lower(heading[1:]))
            elif name in ("TP", "IP"):
                flush()
                item = True
                if name == "IP" and arg:
                    para.append(_ROFF_FONT.sub("", arg.split()[0]))
            elif name in ("sp", "PP", "LP", "P", "br", "RS", "RE", "nf", "fi", "EX", "EE"):
                flush()
            elif name in ("B", "I", "BR", "IR", "RB", "BI", "IB", "RI"):
                para.append(_ROFF_FONT.sub("", arg.replace('"', "")))
            continue
        text = _ROFF_FONT.sub("", line)
        text = text.replace("\\-", "-").replace("\\(aq", "'").replace("\\(dq", '"').replace("\\e", "\\")
        text = re.sub(r"\\[&|^]", "", text)
        para.append(text)
    flush()
    return units


def man_units(deb_dir: str) -> list[list[str]]:
    """The manual pages of manpages-tr, one unit list per page, in path order."""
    pages = []
    for path in sorted(glob.glob(os.path.join(deb_dir, "usr", "share", "man", "tr", "man*", "*.gz"))):
        with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
            units = roff_to_units(f.read())
        if sum(len(u.split()) for u in units) >= 80:
            pages.append(units)
    return pages


def fetch_manpages(workdir: str) -> str:
    """Unpacks Debian's manpages-tr into `workdir` (apt-get download)."""
    target = os.path.join(workdir, "manpages-tr")
    if os.path.isdir(os.path.join(target, "usr")):
        return target
    os.makedirs(target, exist_ok=True)
    subprocess.run(["apt-get", "download", "manpages-tr"], cwd=workdir, check=True, capture_output=True)
    deb = sorted(glob.glob(os.path.join(workdir, "manpages-tr_*.deb")))[-1]
    subprocess.run(["dpkg-deb", "-x", deb, target], check=True)
    return target


# ---------------------------------------------------------------------------
# Documents


def words(s: str) -> int:
    return len(s.split())


def layout(units: list[str], rng: random.Random) -> tuple[str, bool]:
    """Joins units into a document; headings become "## ..." lines. Some
    documents get a Markdown-like list or a bold label."""
    body = [u for u in units]
    style = rng.random()
    md = any(u.startswith("# ") or u.startswith("- ") for u in body)
    if style < 0.12 and len(body) >= 6:
        # A bulleted or numbered list of 3-6 consecutive sentences.
        k = rng.randint(3, min(6, len(body) - 2))
        at = rng.randint(1, len(body) - k)
        numbered = rng.random() < 0.4
        for j in range(k):
            u = body[at + j]
            if u.startswith("# ") or u.startswith("- "):
                continue
            body[at + j] = (f"{j + 1}. " if numbered else "- ") + u
        md = True
    elif style < 0.20 and len(body) >= 4:
        # A heading made of the first words of the first sentence.
        first = body[0].lstrip("#- ").split()
        body.insert(0, "# " + " ".join(first[: rng.randint(2, 5)]).rstrip(".,:;"))
        md = True
    elif style < 0.26 and len(body) >= 3:
        # A bold label before one sentence.
        i = rng.randrange(len(body))
        u = body[i]
        if not (u.startswith("# ") or u.startswith("- ")):
            w = u.split()
            if len(w) > 4:
                body[i] = "**" + " ".join(w[:2]).rstrip(".,:;") + ":** " + " ".join(w[2:])
                md = True
    lines, para = [], []
    for u in body:
        if u.startswith("# "):
            if para:
                lines.append(" ".join(para))
                para = []
            lines.append("## " + u[2:])
        elif u.startswith("- ") or re.match(r"\d+\. ", u):
            if para:
                lines.append(" ".join(para))
                para = []
            lines.append(u)
        else:
            para.append(u)
            if len(para) >= rng.randint(3, 6):
                lines.append(" ".join(para))
                para = []
    if para:
        lines.append(" ".join(para))
    # Paragraphs and headings are separated by blank lines; list items by
    # single line feeds.
    out = []
    for i, line in enumerate(lines):
        if i:
            prev_item = re.match(r"(- |\d+\. )", lines[i - 1]) is not None
            this_item = re.match(r"(- |\d+\. )", line) is not None
            out.append("\n" if prev_item and this_item else "\n\n")
        out.append(line)
    return "".join(out), md


def cut_documents(units: list[str], lengths: list[int], rng: random.Random, limit: int) -> list[list[str]]:
    """Consecutive units grouped into documents whose word counts follow
    `lengths`; at most `limit` documents, spread over the whole source."""
    groups, i = [], 0
    n = len(units)
    while i < n:
        target = lengths[rng.randrange(len(lengths))]
        doc, count = [], 0
        while i < n and count < target:
            doc.append(units[i])
            count += words(units[i])
            i += 1
        if count >= 0.6 * target and sum(1 for u in doc if not u.startswith("# ")) >= 3:
            groups.append(doc)
    if len(groups) > limit:
        step = len(groups) / limit
        groups = [groups[int(k * step)] for k in range(limit)]
    return groups


def load_human_docs(ai_lengths: list[int], workdir: str) -> list[Doc]:
    rng = random.Random(SEED)
    sources: list[tuple[str, str, list[list[str]]]] = []
    sources.append(("ner", "news", cut_documents(ner_units(), ai_lengths, rng, 320)))
    sources.append(("penn", "news (translated)", cut_documents(penn_units(), ai_lengths, rng, 260)))
    for section, genre in (("ess", "essay"), ("news", "news"), ("bio", "biography"), ("ins", "instructions"),
                           ("pop", "popular culture")):
        sources.append((f"boun-{section}", genre, cut_documents(boun_units(section), ai_lengths, rng, 90)))
    sources.append(("tourism", "reviews", cut_documents(tourism_units(), ai_lengths, rng, 120)))
    pages = man_units(fetch_manpages(workdir))
    man_docs = []
    for units in pages:
        man_docs += cut_documents(units, ai_lengths, rng, 3)
    sources.append(("man", "manual pages", man_docs[:240]))

    docs = []
    for name, genre, groups in sources:
        n = len(groups)
        for k, units in enumerate(groups):
            text, md = layout(units, rng)
            fold = min(FOLDS - 1, k * FOLDS // max(n, 1))
            docs.append(Doc(f"{name}-{k}", text, 0, fold, name, genre, md))
    return docs


def load_all(workdir: str | None = None) -> list[Doc]:
    ai = load_ai_docs()
    lengths = sorted(words(d.text) for d in ai)
    workdir = workdir or os.path.join(tempfile.gettempdir(), "selvo-ai-detector")
    os.makedirs(workdir, exist_ok=True)
    return ai + load_human_docs(lengths, workdir)


# ---------------------------------------------------------------------------
# Texts never used for training, for the benchmark's generalisation checks


def imst_docs(ai_lengths: list[int], limit: int = 150) -> list[Doc]:
    """Human documents of the IMST treebank (evaluation only): an unseen
    source. Its sentences keep their order in the file."""
    rng = random.Random(SEED + 1)
    rows = conllu_texts(shared_path("ud-turkish", "tr_imst-ud-train.conllu"))
    units = [detokenize(t) for _, t in rows]
    groups = cut_documents(units, ai_lengths, rng, limit)
    docs = []
    for k, g in enumerate(groups):
        text, md = layout(g, rng)
        docs.append(Doc(f"imst-{k}", text, 0, -1, "imst", "news and fiction (unseen)", md))
    return docs

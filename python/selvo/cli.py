"""The ``selvo`` command-line tool.

Each subcommand reads its text from the command line or, when none is given
(or it is ``-``), from standard input, and prints plain text, or JSON with
``--json``.
"""

from __future__ import annotations

import argparse
import json
import os
import sys
import tempfile
from typing import Any, Callable

from . import _core

Handler = Callable[[argparse.Namespace], Any]


def _read_text(args: argparse.Namespace, attr: str = "text") -> str:
    value = getattr(args, attr, None)
    if isinstance(value, list):
        value = " ".join(value)
    if value is None or value == "-" or value == "":
        data = sys.stdin.read()
        return data[:-1] if data.endswith("\n") else data
    return value


def _words(args: argparse.Namespace) -> list[str]:
    words = args.words or _read_text(args, "words").split()
    return words


class _Printer:
    """Prints a result: JSON with --json, otherwise a plain rendering."""

    def __init__(self, as_json: bool) -> None:
        self.as_json = as_json

    def emit(self, result: Any, plain: Callable[[Any], str] | None = None) -> None:
        if self.as_json:
            print(json.dumps(result, ensure_ascii=False))
        else:
            print(plain(result) if plain else result)


def _case(args: argparse.Namespace, out: _Printer) -> None:
    fn = {"lower": _core.to_turkish_lower, "upper": _core.to_turkish_upper, "title": _core.to_turkish_title}
    out.emit(fn[args.mapping](_read_text(args)))


def _harmony(args: argparse.Namespace, out: _Printer) -> None:
    rows = [
        {
            "word": w,
            "major": _core.check_major_vowel_harmony(w),
            "minor": _core.check_minor_vowel_harmony(w),
        }
        for w in _words(args)
    ]
    out.emit(rows, lambda rs: "\n".join(f"{r['word']}\tmajor={r['major']}\tminor={r['minor']}" for r in rs))


def _syllables(args: argparse.Namespace, out: _Printer) -> None:
    rows = [{"word": w, "syllables": _core.syllabify(w), "count": _core.count_syllables(w)} for w in _words(args)]
    out.emit(rows, lambda rs: "\n".join("-".join(r["syllables"]) for r in rs))


def _hyphenate(args: argparse.Namespace, out: _Printer) -> None:
    out.emit([_core.hyphenate(w, args.delimiter) for w in _words(args)], "\n".join)


def _number(args: argparse.Namespace, out: _Printer) -> None:
    fn = _core.ordinal_to_words if args.ordinal else _core.number_to_words
    out.emit(fn(args.n))


def _currency(args: argparse.Namespace, out: _Printer) -> None:
    out.emit(_core.currency_to_words(args.amount, args.currency))


def _read_number(args: argparse.Namespace, out: _Printer) -> None:
    out.emit(_core.words_to_number(_read_text(args)))


def _tokens(args: argparse.Namespace, out: _Printer) -> None:
    rows = [
        {"text": text, "start": start, "end": end, "kind": kind}
        for text, start, end, kind in _core._tokens(_read_text(args))
    ]
    out.emit(rows, lambda rs: "\n".join(f"{r['start']}\t{r['end']}\t{r['kind']}\t{r['text']}" for r in rs))


def _sentences(args: argparse.Namespace, out: _Printer) -> None:
    rows = [{"text": text, "start": start, "end": end} for text, start, end in _core._sentences(_read_text(args))]
    out.emit(rows, lambda rs: "\n".join(r["text"] for r in rs))


def _analyze(args: argparse.Namespace, out: _Printer) -> None:
    morph = _core.Morphology()
    rows = [{"word": w, "analyses": morph.analyze(w)} for w in _words(args)]

    def plain(rs: list[dict[str, Any]]) -> str:
        lines = []
        for r in rs:
            if not r["analyses"]:
                lines.append(f"{r['word']}\t(no analysis)")
            for a in r["analyses"]:
                lines.append(f"{r['word']}\t{a['formatted']}\t{a['score']:.2f}")
        return "\n".join(lines)

    out.emit(rows, plain)


def _stem(args: argparse.Namespace, out: _Printer) -> None:
    rows = [{"word": w, "stem": _core.stem(w)} for w in _words(args)]
    out.emit(rows, lambda rs: "\n".join(f"{r['word']}\t{r['stem']}" for r in rs))


def _disambiguate(args: argparse.Namespace, out: _Printer) -> None:
    tokens = _core.tokenize_words(_read_text(args))
    # Always JSON: one analysis per token.
    print(json.dumps(_core.Disambiguator().disambiguate(tokens), ensure_ascii=False))


def _parse(args: argparse.Namespace, out: _Printer) -> None:
    # Always CoNLL-U: one block per sentence, each after its sent_id and text
    # comments and followed by a blank line, as the format requires.
    parser = _core.DependencyParser()
    blocks = []
    for number, (text, _start, _end) in enumerate(_core._sentences(_read_text(args)), 1):
        conllu = parser.parse_conllu(_core.tokenize_words(text))
        text_line = " ".join(text.split())
        blocks.append(f"# sent_id = {number}\n# text = {text_line}\n{conllu}\n\n")
    sys.stdout.write("".join(blocks))


def _doc(args: argparse.Namespace, out: _Printer) -> None:
    # Always JSON: sentences, tokens, chosen analyses and dependency trees.
    print(_core.analyze_document_json(_read_text(args)))


def _deasciify(args: argparse.Namespace, out: _Printer) -> None:
    out.emit(_core.deasciify(_read_text(args)))


def _normalize(args: argparse.Namespace, out: _Printer) -> None:
    out.emit(_core.normalize_informal(_read_text(args)))


def _spell(args: argparse.Namespace, out: _Printer) -> None:
    checker = _core.SpellChecker()
    rows = [
        {
            "word": w,
            "correct": checker.is_correct(w),
            "suggestions": checker.suggest(w, args.max_distance, args.max_suggestions),
        }
        for w in _words(args)
    ]

    def plain(rs):
        lines = []
        for r in rs:
            if r["correct"]:
                lines.append(f"{r['word']}\tcorrect")
            else:
                found = ", ".join(f"{s['word']} ({s['distance']})" for s in r["suggestions"])
                lines.append(f"{r['word']}\t{found or 'no suggestions'}")
        return "\n".join(lines)

    out.emit(rows, plain)


def _check(args: argparse.Namespace, out: _Printer) -> None:
    text = _read_text(args)
    report = _core.check_grammar_json(text)
    if out.as_json:
        print(report)  # the library's compact JSON, offsets in bytes
        return
    result = json.loads(report)
    data = text.encode("utf-8")
    lines = []
    for f in result["findings"]:
        # Offsets are bytes; the line and column shown are in characters.
        before = data[: f["start_offset"]].decode("utf-8", errors="replace")
        line = before.count("\n") + 1
        column = len(before) - (before.rfind("\n") + 1) + 1
        lines.append(
            f"{line}:{column}\t{f['category']}\t{f['original_text']!r} -> {f['replacement']!r}\t{f['message_tr']}"
        )
    if not lines:
        lines.append("no findings")
    lines.append("")
    lines.append(result["corrected"])
    print("\n".join(lines))


def _embed(args: argparse.Namespace, out: _Printer) -> None:
    text = _read_text(args)
    if args.hybrid:
        hybrid = _core.hybrid_embed(text)
        print(json.dumps(hybrid.hex()) if args.json else hybrid.hex())
    elif args.packed:
        packed = _core.embed_packed_1bit(text) if args.packed == "1bit" else _core.embed_packed_2bit(text)
        print(json.dumps(packed.hex()) if args.json else packed.hex())
    else:
        # Always JSON: the 256 floats of the unit vector.
        print(json.dumps(_core.embed(text)))


def _chunk(args: argparse.Namespace, out: _Printer) -> None:
    text = _read_text(args)
    semantic_only = {
        "--threshold": args.threshold,
        "--threshold-mode": args.threshold_mode,
        "--min-chunk-size": args.min_chunk_size,
    }
    if args.semantic:
        if args.overlap:
            raise ValueError("--overlap applies to the sentence chunker only")
        if args.merge_threshold is not None:
            raise ValueError("--merge-threshold needs --sdpm")
        chunks = _core.chunk_semantic(
            text,
            chunk_size=args.size,
            threshold=args.threshold,
            threshold_mode=args.threshold_mode,
            min_chunk_size=args.min_chunk_size,
            min_sentences_per_chunk=args.min_sentences,
        )
    elif args.sdpm:
        if args.overlap or args.min_sentences is not None:
            raise ValueError("--overlap and --min-sentences apply to the sentence and semantic chunkers only")
        chunks = _core.chunk_sdpm(
            text,
            chunk_size=args.size,
            threshold=args.threshold,
            threshold_mode=args.threshold_mode,
            merge_threshold=args.merge_threshold,
            min_chunk_size=args.min_chunk_size,
        )
    else:
        given = [name for name, value in semantic_only.items() if value is not None]
        if args.merge_threshold is not None:
            given.append("--merge-threshold")
        if given:
            raise ValueError(f"{', '.join(given)} need --semantic or --sdpm")
        chunks = _core.chunk_sentences(text, args.size, args.overlap, args.min_sentences)
    # Always JSON: one object per chunk, offsets in characters.
    print(json.dumps([c.to_dict() for c in chunks], ensure_ascii=False))


def _sparse(args: argparse.Namespace, out: _Printer) -> None:
    vector = _core.sparse_embed(_read_text(args))
    rows = [
        {"index": i, "value": v, "term": t} for i, v, t in zip(vector["indices"], vector["values"], vector["terms"])
    ]
    if out.as_json:
        out.emit(vector)
    else:
        rows.sort(key=lambda r: (-r["value"], r["term"]))
        print("\n".join(f"{r['index']}\t{r['value']:.4f}\t{r['term']}" for r in rows))


def _pii_engine(args: argparse.Namespace) -> Any:
    return _core.TurkishPiiEngine(
        use_embeddings=args.embeddings,
        preserve_corporate_emails=not args.report_corporate_emails,
        disabled_types=args.disable or None,
    )


def _write_atomically(path: str, text: str) -> None:
    """Replaces the file at ``path`` with ``text`` so that the old content is
    never lost: the text goes to a temporary file in the same directory, is
    flushed to the disk, and is renamed over the target in one step. A kill
    or a full disk during the write leaves the previous file as it was."""
    target = os.path.realpath(path)  # through a symbolic link, as open() writes
    directory = os.path.dirname(target)
    fd, tmp = tempfile.mkstemp(prefix=f".{os.path.basename(target)}.", suffix=".tmp", dir=directory)
    try:
        with open(fd, "w", encoding="utf-8") as f:
            try:
                # The replacement keeps the permissions of the file it
                # replaces; a new vault stays private to its owner (mkstemp
                # creates it with mode 0600).
                os.chmod(tmp, os.stat(target).st_mode & 0o7777)
            except FileNotFoundError:
                pass
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, target)
    except BaseException:
        try:
            os.unlink(tmp)
        except FileNotFoundError:
            pass
        raise
    # Make the rename itself durable where the platform allows it.
    try:
        dir_fd = os.open(directory, os.O_RDONLY | getattr(os, "O_DIRECTORY", 0))
    except OSError:
        return
    try:
        os.fsync(dir_fd)
    except OSError:
        pass
    finally:
        os.close(dir_fd)


def _mask(args: argparse.Namespace, out: _Printer) -> None:
    engine = _pii_engine(args)
    vault = _core.PiiVault()
    if args.vault and args.append:
        try:
            with open(args.vault, encoding="utf-8") as f:
                vault = _core.PiiVault.from_json(f.read())
        except FileNotFoundError:
            pass
    result = engine.mask_with_vault(_read_text(args), vault, args.mode)
    if args.vault:
        _write_atomically(args.vault, vault.to_json())
    if out.as_json:
        out.emit({"masked_text": result["masked_text"], "mapping": result["mapping"], "entities": result["entities"]})
    else:
        print(result["masked_text"])


def _restore(args: argparse.Namespace, out: _Printer) -> None:
    with open(args.vault, encoding="utf-8") as f:
        vault = _core.PiiVault.from_json(f.read())
    out.emit(vault.restore(_read_text(args)))


def _detect(args: argparse.Namespace, out: _Printer) -> None:
    # Always JSON: one object per entity, offsets in characters.
    print(json.dumps(_pii_engine(args).detect(_read_text(args)), ensure_ascii=False))


_VERDICT_LABELS = {
    "ai": "AI",
    "uncertain": "emin değil",
    "human": "insan",
    "too_short": "çok kısa",
    "out_of_scope": "kapsam dışı",
}


def _percent(p: float) -> str:
    """A probability as the detector's report writes it (%84, %9,9)."""
    x = 100 * p
    if 0 < x < 0.1:
        return "%0,1'den az"
    if 99.5 < x < 100:
        return "%99'dan fazla"
    return "%" + (f"{x:.0f}" if x >= 10 or x == 0 else f"{x:.1f}").replace(".", ",")


def _detection_summary(d: dict[str, Any]) -> str:
    label = _VERDICT_LABELS.get(d["verdict"], d["verdict"])
    if d["ai_probability"] is not None:
        lines = [
            f"{label}: AI olasılığı {_percent(d['ai_probability'])} "
            f"(AI için eşik {_percent(d['threshold'])}, {_percent(d['uncertain_low'])} altı insan)"
        ]
    elif d["verdict"] == "too_short":
        lines = [
            f"{label}: {d['n_words']} kelime ({d['n_distinct_words']} farklı); en az {d['min_words']} kelime "
            f"ve {d['min_distinct_words']} farklı kelime gerekiyor"
        ]
    else:
        lines = [f"{label}: karar verilmedi"]
    if d["scope"]:
        lines.append("⚠ " + d["scope"]["message"])
    ai_like = [s["name"] for s in d["signals"] if s["contribution"] > 0][:3]
    human_like = [s["name"] for s in d["signals"] if s["contribution"] < 0][:3]
    if ai_like:
        lines.append("AI'a benzeyen: " + "; ".join(ai_like))
    if human_like:
        lines.append("İnsana benzeyen: " + "; ".join(human_like))
    if d["patterns"]:
        lines.append("Kalıplar: " + ", ".join(f"«{p['pattern']}»" for p in d["patterns"][:5]))
    return "\n".join(lines)


def _detect_ai(args: argparse.Namespace, out: _Printer) -> None:
    result = json.loads(_core._detect_ai_json(_read_text(args)))
    if args.report and not out.as_json:
        print(result["report"], end="")
    else:
        out.emit(result, _detection_summary)


def _place(text: str, start: int) -> str:
    """Where byte offset ``start`` of ``text`` lies, as line:column (both from
    1, the column counted in characters)."""
    data = text.encode("utf-8")
    before = data[:start].decode("utf-8", errors="replace")
    line = before.count("\n") + 1
    column = len(before) - (before.rfind("\n") + 1) + 1
    return f"{line}:{column}"


def _style_report(text: str, r: dict[str, Any]) -> str:
    d = r["ai_detection"]
    lines = [f"Stil skoru: {r['ai_score']:.1f} / 100 ({r['verdict']})", "Dedektör: " + _detection_summary(d).split("\n")[0]]
    if not r["findings"]:
        lines.append("Bulgu yok.")
    data = text.encode("utf-8")
    for f in r["findings"]:
        lines.append("")
        if f["end"] > f["start"]:
            passage = data[f["start"] : f["end"]].decode("utf-8", errors="replace")
            lines.append(f"[{f['severity']}] {f['category']} @ {_place(text, f['start'])} «{passage}»")
        else:
            lines.append(f"[{f['severity']}] {f['category']} (tüm metin)")
        lines.append(f"  {f['message']}")
        if f["suggestion"]:
            lines.append(f"  → {f['suggestion']}")
    return "\n".join(lines)


def _style(args: argparse.Namespace, out: _Printer) -> None:
    text = _read_text(args)
    report = json.loads(_core.audit_ai_style_json(text))
    out.emit(report, lambda r: _style_report(text, r))


def _humanize(args: argparse.Namespace, out: _Printer) -> None:
    prompt = _core.generate_humanizer_prompt(_read_text(args), args.register)
    if out.as_json:
        out.emit({"register": args.register or "blog", "prompt": prompt})
    else:
        print(prompt, end="")


def _serve(args: argparse.Namespace, out: _Printer) -> None:
    try:
        from . import serve
    except ImportError as exc:
        raise ValueError(f"'selvo serve' needs the optional extra: pip install 'selvo[guard]' ({exc.name} is missing)")
    upstream = args.upstream or os.environ.get("SELVO_UPSTREAM", "")
    if not upstream:
        raise ValueError("give --upstream URL (a base URL ending in /v1) or set SELVO_UPSTREAM")
    if not upstream.startswith(("http://", "https://")):
        raise ValueError(f"the upstream must be an http(s) URL, not {upstream!r}")
    env = serve.ServeConfig.from_env(upstream)
    config = serve.ServeConfig(
        upstream=upstream,
        max_body=args.max_body if args.max_body is not None else env.max_body,
        max_conversations=args.max_conversations if args.max_conversations is not None else env.max_conversations,
        max_age=args.max_age if args.max_age is not None else env.max_age,
        store=args.store or env.store,
        timeout=args.timeout if args.timeout is not None else env.timeout,
        use_embeddings=args.embeddings or env.use_embeddings,
        disabled_types=(args.disable or []) + env.disabled_types,
        preserve_corporate_emails=env.preserve_corporate_emails and not args.report_corporate_emails,
    )
    for name in ("max_body", "max_conversations"):
        if getattr(config, name) <= 0:
            raise ValueError(f"--{name.replace('_', '-')} must be positive")
    serve.run(host=args.host, port=args.port, workers=args.workers, config=config)
def _readability(args: argparse.Namespace, out: _Printer) -> None:
    report = json.loads(_core.analyze_readability_json(_read_text(args)))

    def plain(r: dict[str, Any]) -> str:
        s = r["statistics"]
        lines = [
            f"sentences {s['total_sentences']}, words {s['total_words']}, syllables {s['total_syllables']}",
            f"words per sentence {s['words_per_sentence']:.2f}, syllables per word {s['syllables_per_word']:.2f}",
            f"unfamiliar words {s['unfamiliar_words']} ({s['unfamiliar_word_ratio']:.1f} %), "
            f"roots used once {s['single_occurrence_words']} ({s['type_token_ratio']:.1f} %)",
            f"complex sentences {s['complex_sentences']} ({s['complex_sentence_ratio']:.1f} %), "
            f"verbal forms {s['total_fiilimsiler']}, polysyllabic words {s['polysyllabic_words']} "
            f"({s['polysyllabic_word_ratio']:.1f} %)",
            "",
        ]
        for group in ("kalyoncu", "legacy"):
            for f in r[group].values():
                lines.append(f"{f['score']:8.2f}  {f['grade_level']:<42}  {f['description']}")
        return "\n".join(lines)

    out.emit(report, plain)


def _keywords(args: argparse.Namespace, out: _Printer) -> None:
    rows = json.loads(_core.extract_keywords_json(_read_text(args), args.top_k))
    out.emit(rows, lambda rs: "\n".join(f"{r['score']:7.2f}  {r['keyword']}" for r in rs))


def _summarize(args: argparse.Namespace, out: _Printer) -> None:
    out.emit(_core.summarize(_read_text(args), args.sentences), "\n".join)


def _ner(args: argparse.Namespace, out: _Printer) -> None:
    rows = json.loads(_core.extract_entities_json(_read_text(args)))
    out.emit(rows, lambda rs: "\n".join(f"{r['label']:<8}{r['text']}\t({r['start']}-{r['end']})" for r in rs))


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="selvo", description="Turkish natural-language processing.")
    parser.add_argument("--json", action="store_true", help="print JSON instead of plain text")
    sub = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")

    def command(name: str, handler: Callable[[argparse.Namespace, _Printer], None], help_text: str):
        p = sub.add_parser(name, help=help_text, description=help_text)
        p.add_argument("--json", action="store_true", default=argparse.SUPPRESS, help=argparse.SUPPRESS)
        p.set_defaults(handler=handler)
        return p

    p = command("case", _case, "Turkish case mapping (I/ı and İ/i)")
    p.add_argument("mapping", choices=["lower", "upper", "title"])
    p.add_argument("text", nargs="*", help="text (default: standard input)")

    p = command("harmony", _harmony, "check major and minor vowel harmony of words")
    p.add_argument("words", nargs="*")

    p = command("syllables", _syllables, "split words into syllables")
    p.add_argument("words", nargs="*")

    p = command("hyphenate", _hyphenate, "hyphenate words")
    p.add_argument("words", nargs="*")
    p.add_argument("-d", "--delimiter", default=None, help='delimiter between syllables (default "-")')

    p = command("number", _number, "spell an integer in Turkish words")
    p.add_argument("n", type=int)
    p.add_argument("--ordinal", action="store_true", help="spell the ordinal (dördüncü)")

    p = command("currency", _currency, "spell a money amount")
    p.add_argument("amount", type=float)
    p.add_argument("-c", "--currency", default=None, help="TL (default), USD, EUR, GBP, $, €, £")

    p = command("tokens", _tokens, "split text into tokens (byte offsets and kinds)")
    p.add_argument("text", nargs="*")

    p = command("sentences", _sentences, "split text into sentences (byte offsets)")
    p.add_argument("text", nargs="*")

    p = command("deasciify", _deasciify, "restore Turkish letters in text typed without them")
    p.add_argument("text", nargs="*")

    p = command("normalize", _normalize, "rewrite informal Turkish in the standard written form")
    p.add_argument("text", nargs="*")

    p = command("spell", _spell, "check words and suggest corrections")
    p.add_argument("words", nargs="*")
    p.add_argument("--max-distance", type=int, default=None, help="largest byte edit distance (default 2)")
    p.add_argument("--max-suggestions", type=int, default=None, help="at most this many suggestions (default 5)")

    p = command("check", _check, "grammar and orthography findings with the corrected text")
    p.add_argument("text", nargs="*", help="text (default: standard input)")

    p = command("read-number", _read_number, "read Turkish number words back into an integer")
    p.add_argument("text", nargs="*")

    p = command("analyze", _analyze, "morphological analyses of words")
    p.add_argument("words", nargs="*")

    p = command("stem", _stem, "stem words (root of the best analysis)")
    p.add_argument("words", nargs="*")

    p = command("disambiguate", _disambiguate, "one analysis per token of a sentence (JSON)")
    p.add_argument("text", nargs="*")

    p = command("parse", _parse, "dependency trees of the sentences of a text (CoNLL-U)")
    p.add_argument("text", nargs="*")

    p = command("doc", _doc, "whole-document analysis: sentences, tokens, analyses, trees (JSON)")
    p.add_argument("text", nargs="*")

    p = command("embed", _embed, "sentence embedding: 256 floats (JSON) or a packed form in hex")
    p.add_argument("text", nargs="*")
    form = p.add_mutually_exclusive_group()
    form.add_argument("--packed", choices=["1bit", "2bit"], default=None, help="print the packed form as hex")
    form.add_argument(
        "--hybrid", action="store_true", help="print the 128-byte hybrid vector (2-bit dense + 16 sparse terms) as hex"
    )

    p = command("sparse", _sparse, "morphological sparse vector: index, weight and term, strongest first")
    p.add_argument("text", nargs="*")

    p = command("chunk", _chunk, "cut text into chunks of whole sentences (JSON)")
    p.add_argument("text", nargs="*")
    method = p.add_mutually_exclusive_group()
    method.add_argument("--semantic", action="store_true", help="cut where the topic changes")
    method.add_argument("--sdpm", action="store_true", help="cut where the topic changes, then merge similar neighbours")
    p.add_argument("--size", type=int, default=None, help="token budget of a chunk (default 512)")
    p.add_argument("--overlap", type=int, default=None, help="tokens repeated from the previous chunk (default 0)")
    p.add_argument("--min-sentences", type=int, default=None, help="sentences per chunk at least (default 1)")
    p.add_argument("--threshold", type=float, default=None, help="similarity below which a cut is made")
    p.add_argument(
        "--threshold-mode",
        default=None,
        help="similarity, percentile (default), standard_deviation, interquartile or auto",
    )
    p.add_argument(
        "--min-chunk-size", type=int, default=None, help="tokens before a semantic cut (default 30; sdpm 20)"
    )
    p.add_argument(
        "--merge-threshold", type=float, default=None, help="sdpm: similarity of neighbours to merge (default 0.32)"
    )

    def pii_options(p: argparse.ArgumentParser) -> None:
        p.add_argument("--disable", action="append", metavar="TYPE", help="a category not to mask (repeatable)")
        p.add_argument(
            "--report-corporate-emails", action="store_true", help="also mask role addresses such as info@..."
        )
        p.add_argument(
            "--embeddings", action="store_true", help="confirm doubtful names, dates and health words by context"
        )

    p = command("mask", _mask, "mask personal data in a prompt; the vault is saved to --vault")
    p.add_argument("text", nargs="*", help="prompt (default: standard input)")
    p.add_argument("--vault", metavar="FILE", help="write the vault JSON to FILE")
    p.add_argument("--append", action="store_true", help="continue the vault already in --vault FILE")
    p.add_argument("--mode", default="placeholder", help="placeholder (default), tag, anonymize or surrogate")
    pii_options(p)

    p = command("restore", _restore, "put the original values back into a model's answer")
    p.add_argument("text", nargs="*", help="answer (default: standard input)")
    p.add_argument("--vault", metavar="FILE", required=True, help="the vault JSON written by 'selvo mask'")

    p = command("detect", _detect, "personal data found in a text (JSON, character offsets)")
    p.add_argument("text", nargs="*")
    pii_options(p)

    p = command("detect-ai", _detect_ai, "how likely a Turkish text is machine-written (--json: the whole result)")
    p.add_argument("text", nargs="*", help="text (default: standard input)")
    p.add_argument("--report", action="store_true", help="print the Markdown report in Turkish")

    p = command("style", _style, "style audit: score, verdict and findings with their places (--json: everything)")
    p.add_argument("text", nargs="*", help="text (default: standard input)")

    p = command("humanize", _humanize, "a prompt asking a language model to rewrite the text as natural Turkish")
    p.add_argument("text", nargs="*", help="text (default: standard input)")
    p.add_argument(
        "-r", "--register", default=None, help="hukuk, idari, akademik, kurumsal, haber, edebi or blog (default)"
    )

    p = command(
        "serve", _serve, "OpenAI-compatible proxy that masks personal data in requests and restores the answers"
    )
    p.add_argument("--upstream", metavar="URL", help="the provider's base URL, ending in /v1 (or SELVO_UPSTREAM)")
    p.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    p.add_argument("--port", type=int, default=8787, help="port to listen on (default 8787)")
    p.add_argument("--workers", type=int, default=1, help="worker processes (default 1)")
    p.add_argument("--store", metavar="FILE", help="keep vaults in this SQLite file (mode 0600) across restarts")
    p.add_argument("--max-body", type=int, default=None, help="largest request body in bytes (default 4 MiB)")
    p.add_argument("--max-conversations", type=int, default=None, help="vaults kept in memory (default 10000)")
    p.add_argument("--max-age", type=float, default=None, help="seconds a vault is kept after its last use (default 1 day)")
    p.add_argument("--timeout", type=float, default=None, help="seconds to wait for the upstream (default 120)")
    pii_options(p)

    p = command("readability", _readability, "readability statistics and the seven readability formulas")
    p.add_argument("text", nargs="*", help="text (default: standard input)")

    p = command("keywords", _keywords, "key phrases (RAKE, written as stems) with their scores")
    p.add_argument("text", nargs="*", help="text (default: standard input)")
    p.add_argument("-k", "--top-k", type=int, default=None, help="at most this many phrases (default 10)")

    p = command("summarize", _summarize, "the most central sentences of a text (TextRank), in text order")
    p.add_argument("text", nargs="*", help="text (default: standard input)")
    p.add_argument("-n", "--sentences", type=int, default=None, help="at most this many sentences (default 3)")

    p = command("ner", _ner, "named entities: persons, places, organisations, dates, amounts (byte offsets)")
    p.add_argument("text", nargs="*", help="text (default: standard input)")
    return parser


def main(argv: list[str] | None = None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    try:
        args.handler(args, _Printer(args.json))
    except (ValueError, OverflowError, OSError) as exc:
        print(f"selvo: error: {exc}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":  # pragma: no cover
    sys.exit(main())

"""Trains and runs a UDPipe 1 model (ufal.udpipe from PyPI) inside its own
interpreter, as the statistical baseline of bench_syntax.py.

Usage:
  python udpipe_runner.py train MODEL OUT.json TRAIN.conllu... [--every N]
      [--tagger-iterations N] [--parser-iterations N]
  python udpipe_runner.py parse MODEL IN.conllu OUT.conllu

train: reads the training treebanks, keeps every N-th sentence of each
(--every 1 keeps all), and trains a tagger and a parser (no tokenizer: the
baseline is given gold tokens, as selvo is). The tagger predicts the
universal part of speech only (no features, lemmas or language-specific
tags: with Turkish feature bundles as tags one training pass took longer
than this machine allows), and the parser reads forms and those tags. The
options and the training time go to OUT.json.
parse: tags and parses the sentences of IN.conllu on their gold tokens
(every column but ID and FORM is blanked before UDPipe sees it) and writes
the result.
"""

from __future__ import annotations

import json
import sys
import time


def strip_line(line: str, keep: tuple[int, ...]) -> str:
    """A CoNLL-U word line with every column but those in `keep` set to _."""
    if not line or line.startswith("#"):
        return line
    cols = line.split("\t")
    return "\t".join(c if i in keep else "_" for i, c in enumerate(cols))


def read_sentences(paths: list[str], every: int) -> str:
    """Every `every`-th sentence of the files, with ID, FORM, UPOS, HEAD and
    DEPREL kept: the lemmas and features are blanked so that the parser
    learns from what the tagger gives it at parse time, not from gold
    features it will never see."""
    blocks: list[str] = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        sentences = [b for b in text.split("\n\n") if b.strip()]
        for s in sentences[::every]:
            blocks.append("\n".join(strip_line(l, (0, 1, 3, 6, 7)) for l in s.strip("\n").split("\n")))
    return "\n\n".join(blocks) + "\n\n"


def train(argv: list[str]) -> None:
    from ufal.udpipe import Trainer, ProcessingError

    model_path, out_path = argv[0], argv[1]
    paths: list[str] = []
    every, tagger_iterations, parser_iterations = 1, 5, 5
    i = 2
    while i < len(argv):
        if argv[i] == "--every":
            every = int(argv[i + 1])
            i += 2
        elif argv[i] == "--tagger-iterations":
            tagger_iterations = int(argv[i + 1])
            i += 2
        elif argv[i] == "--parser-iterations":
            parser_iterations = int(argv[i + 1])
            i += 2
        else:
            paths.append(argv[i])
            i += 1
    data = read_sentences(paths, every)
    tokenizer = "none"
    tagger = (
        f"models=1;iterations={tagger_iterations};use_lemma=0;provide_lemma=0;use_xpostag=0;provide_xpostag=0;"
        "use_feats=0;provide_feats=0"
    )
    parser = f"iterations={parser_iterations};embedding_feats=0;embedding_lemma=0"
    from ufal.udpipe import InputFormat, Sentence, Sentences

    reader = InputFormat.newConlluInputFormat()
    reader.setText(data)
    sentences = Sentences()
    error = ProcessingError()
    sentence = Sentence()
    while reader.nextSentence(sentence, error):
        sentences.push_back(sentence)
        sentence = Sentence()
    if error.occurred():
        raise SystemExit(error.message)
    start = time.perf_counter()
    model = Trainer.train("morphodita_parsito", sentences, Sentences(), tokenizer, tagger, parser, error)
    seconds = time.perf_counter() - start
    if error.occurred():
        raise SystemExit(error.message)
    with open(model_path, "wb") as f:
        f.write(model)
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(
            {
                "sentences": len(sentences),
                "every": every,
                "tagger": tagger,
                "parser": parser,
                "train_seconds": seconds,
                "treebanks": paths,
            },
            f,
            indent=1,
        )


def parse(argv: list[str]) -> None:
    from ufal.udpipe import Model, Pipeline, ProcessingError

    model_path, in_path, out_path = argv
    model = Model.load(model_path)
    if model is None:
        raise SystemExit(f"cannot load {model_path}")
    pipeline = Pipeline(model, "conllu", Pipeline.DEFAULT, Pipeline.DEFAULT, "conllu")
    with open(in_path, encoding="utf-8") as f:
        # Only the gold tokens go in: ID and FORM.
        text = "\n".join(strip_line(l, (0, 1)) for l in f.read().split("\n"))
    error = ProcessingError()
    start = time.perf_counter()
    result = pipeline.process(text, error)
    seconds = time.perf_counter() - start
    if error.occurred():
        raise SystemExit(error.message)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(result)
    print(json.dumps({"parse_seconds": seconds}))


if __name__ == "__main__":
    {"train": train, "parse": parse}[sys.argv[1]](sys.argv[2:])

"""Runs the fuzzers in this directory (every fuzz_*.py) one after another and
prints executions per target.

    python tests/fuzz/run.py                  # 6 s a fuzzer (the CI run)
    python tests/fuzz/run.py --seconds 300    # a longer run by hand
    python tests/fuzz/run.py --only text --seconds 60

Seeds are read from corpus/<fuzzer>/<target>/ (and corpus/<fuzzer>/_all/,
which every target of the fuzzer gets); libFuzzer keeps what it finds in
build/fuzz/<fuzzer>/corpus and writes a failing input to
build/fuzz/<fuzzer>/crash-*. Exit status 1 if a fuzzer failed. A failing
input is replayed with
    python tests/fuzz/fuzz_<fuzzer>.py build/fuzz/<fuzzer>/crash-...

The installed selvo is fuzzed unless --extension-dir names a build directory
of the extension; one built with AddressSanitizer and
UndefinedBehaviorSanitizer also finds memory errors that do not crash:
    cmake -S . -B build/fuzz-asan -G Ninja -DSELVO_TEST_HOOKS=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
        "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined"
    cmake --build build/fuzz-asan -j2
    python tests/fuzz/run.py --extension-dir build/fuzz-asan --seconds 120
"""
from __future__ import annotations

import argparse
import importlib
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]


def seed_corpus(name: str, targets, work: Path) -> int:
    """Copies the committed seeds into the working corpus, each prefixed with
    the byte that routes it to its target."""
    work.mkdir(parents=True, exist_ok=True)
    base = HERE / "corpus" / name
    n = 0
    for index, target in enumerate(targets):
        for d in (base / target.name, base / "_all"):
            if not d.is_dir():
                continue
            for seed in sorted(d.iterdir()):
                out = work / f"seed-{target.name}-{d.name}-{seed.name}"
                out.write_bytes(bytes([index]) + seed.read_bytes())
                n += 1
    return n


def extension_env(build: Path) -> dict[str, str]:
    """An environment whose selvo is the package sources with the extension
    modules of `build`; the sanitizer runtime is preloaded when they need it."""
    pkg = ROOT / "build" / "fuzz" / "pkg" / "selvo"
    shutil.rmtree(pkg.parent, ignore_errors=True)
    pkg.mkdir(parents=True)
    for f in (ROOT / "python" / "selvo").iterdir():
        if f.suffix in (".py", ".pyi", ".typed"):
            (pkg / f.name).symlink_to(f)
    modules = sorted(build.resolve().glob("_*.so"))
    if not modules:
        sys.exit(f"run.py: no extension modules in {build}")
    for so in modules:
        (pkg / so.name).symlink_to(so)
    env = dict(os.environ, PYTHONPATH=str(pkg.parent))
    libs = subprocess.run(["ldd", str(modules[0])], capture_output=True, text=True).stdout
    preload = []
    for runtime in ("libasan.so", "libubsan.so"):
        m = re.search(rf"\s({runtime}\.\d+) => (\S+)", libs)
        if m:
            preload.append(m.group(2))
    if preload:
        env["LD_PRELOAD"] = ":".join(preload)
        # The interpreter's own allocations are not freed at exit.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    return env


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=int, default=6, help="fuzzing time of each fuzzer")
    ap.add_argument("--only", action="append", default=[], help="fuzzer name (repeatable)")
    ap.add_argument("--max-len", type=int, default=2048)
    ap.add_argument("--fresh", action="store_true", help="forget what earlier runs kept")
    ap.add_argument("--extension-dir", type=Path, help="fuzz the extension modules built there")
    args = ap.parse_args()
    env = extension_env(args.extension_dir) if args.extension_dir else dict(os.environ)

    sys.path.insert(0, str(HERE))
    names = sorted(p.stem[len("fuzz_"):] for p in HERE.glob("fuzz_*.py"))
    if args.only:
        names = [n for n in names if n in args.only]
    out_root = ROOT / "build" / "fuzz"
    failed = []
    rows = []
    started = time.monotonic()
    for name in names:
        targets = importlib.import_module(f"fuzz_{name}").TARGETS
        out = out_root / name
        if args.fresh:
            shutil.rmtree(out, ignore_errors=True)
        seeds = seed_corpus(name, targets, out / "corpus")
        counts = out / "counts.json"
        counts.unlink(missing_ok=True)
        cmd = [sys.executable, str(HERE / "harness.py"), f"fuzz_{name}", str(out / "corpus"),
               f"-max_total_time={args.seconds}", f"-max_len={args.max_len}", "-timeout=20",
               # The C++ code is not instrumented for coverage, so without
               # this libFuzzer would keep one seed and mutate only that.
               "-keep_seed=1",
               "-rss_limit_mb=3072", "-print_final_stats=1", f"-artifact_prefix={out}/"]
        t0 = time.monotonic()
        proc = subprocess.run(cmd, capture_output=True, text=True,
                              env=dict(env, SELVO_FUZZ_COUNTS=str(counts)))
        wall = time.monotonic() - t0
        log = proc.stdout + proc.stderr
        (out / "last.log").write_text(log)
        m = re.search(r"stat::number_of_executed_units:\s*(\d+)", log)
        total = int(m.group(1)) if m else 0
        per = json.loads(counts.read_text()) if counts.exists() else {}
        ok = proc.returncode == 0
        if not ok:
            failed.append(name)
            tail = "\n".join(log.strip().splitlines()[-40:])
            print(f"--- fuzz_{name} failed (exit {proc.returncode}); log in {out}/last.log\n{tail}\n")
        rows.append((name, wall, total, seeds, per, ok))

    print(f"{'fuzzer':<10} {'target':<28} {'executions':>11} {'per s':>8}")
    for name, wall, total, seeds, per, ok in rows:
        mark = "" if ok else "  FAILED"
        print(f"{name:<10} {'(all, ' + str(seeds) + ' seeds)':<28} {total:>11} {total / max(wall, 1e-9):>8.0f}{mark}")
        for target, n in per.items():
            print(f"{'':<10} {target:<28} {n:>11}")
    print(f"fuzzing took {time.monotonic() - started:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

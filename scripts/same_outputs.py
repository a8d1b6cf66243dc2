#!/usr/bin/env python3
"""Runs decks through `tarvex -b` and records a digest of every file each run writes,
so that two builds can be compared byte for byte (a change meant to keep every result).

  same_outputs.py run TARVEX OUT [DECK_OR_FOLDER ...] [--threads N] [--jobs N]
  (TARVEX may be build/bench/extended_batch, which runs the decks in extended precision)
  same_outputs.py compare OUT_A OUT_B

`run` copies each deck's folder into OUT/tree (so that includes and libraries beside a deck
are found), runs every deck there (by default every .cir, .net and .sp under tests/ and
examples/), and writes OUT/digests.txt: one line per output file, its path, size and SHA-256.
The run log's lines that hold the date, clock times or the Matrix Compiler's timings are left
out of its digest, and so is the waveform file's Date line; everything else counts.
`--threads N` adds `.options threads=N` to each deck (a second pass of the same decks).
`compare` prints the files whose digests differ and exits 1 when any do.
"""
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DECK_ENDINGS = (".cir", ".net", ".sp")
OUTPUT_ENDINGS = (".raw", ".log", ".fra", ".fft", ".imp", ".wav", ".nodeset")
# Log lines that change from run to run without any change of result.
VOLATILE = re.compile(r"^(Date:|Total elapsed time|Total FRA post-processing time|Matrix Compiler|.*\bseconds\b)")


def decode(data):
    if data[:2] == b"\xff\xfe" or (len(data) > 1 and data[1:2] == b"\x00"):
        return data.decode("utf-16-le", "replace")
    return data.decode("utf-8", "replace")


def digest(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".log"):
        lines = [l for l in decode(data).splitlines() if not VOLATILE.match(l.strip())]
        data = "\n".join(lines).encode("utf-8")
    elif path.endswith(".raw"):
        # The header is UTF-16LE (or 8-bit with -ascii); its Date line names the clock.
        for enc, nl in (("utf-16-le", "\n".encode("utf-16-le")), ("latin-1", b"\n")):
            marker = "Date:".encode(enc)
            at = data.find(marker)
            if 0 <= at < 4096:
                end = data.find(nl, at)
                if end > at:
                    data = data[:at] + data[end:]
                break
    return len(data), hashlib.sha256(data).hexdigest()


def find_decks(args):
    roots = args or [os.path.join(ROOT, "tests"), os.path.join(ROOT, "examples")]
    decks = []
    for r in roots:
        if os.path.isfile(r):
            decks.append(os.path.abspath(r))
            continue
        for folder, _, files in os.walk(r):
            decks += [os.path.join(folder, f) for f in files if f.lower().endswith(DECK_ENDINGS)]
    return sorted(decks)


def run_one(tarvex, tree, deck, threads):
    rel = os.path.relpath(deck, ROOT) if deck.startswith(ROOT) else deck.lstrip("/")
    src_dir = os.path.dirname(deck)
    dst_dir = os.path.join(tree, os.path.dirname(rel), "__" + os.path.basename(deck))
    shutil.copytree(src_dir, dst_dir, symlinks=True, dirs_exist_ok=True,
                    ignore=lambda d, names: [n for n in names if os.path.isdir(os.path.join(d, n))])
    target = os.path.join(dst_dir, os.path.basename(deck))
    if threads:
        with open(target, "rb") as f:
            text = f.read()
        first = text.find(b"\n")
        extra = ("\n.options threads=%d" % threads).encode()
        text = text[:first] + extra + text[first:] if first >= 0 else text + extra
        with open(target, "wb") as f:
            f.write(text)
    before = set(os.listdir(dst_dir))
    try:
        status = subprocess.run([tarvex, "-b", target], cwd=dst_dir, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, timeout=600).returncode
    except subprocess.TimeoutExpired:
        status = "timeout"
    rows = [f"{rel} status {status}"]
    for name in sorted(set(os.listdir(dst_dir)) - before):
        path = os.path.join(dst_dir, name)
        if os.path.isfile(path) and name.lower().endswith(OUTPUT_ENDINGS):
            size, sha = digest(path)
            rows.append(f"{rel} {name} {size} {sha}")
    return rows


def run(argv):
    threads, jobs, rest = 0, os.cpu_count() or 2, []
    it = iter(argv)
    for a in it:
        if a == "--threads":
            threads = int(next(it))
        elif a == "--jobs":
            jobs = int(next(it))
        else:
            rest.append(a)
    tarvex, out, paths = os.path.abspath(rest[0]), os.path.abspath(rest[1]), rest[2:]
    tree = os.path.join(out, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    decks = find_decks(paths)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda d: run_one(tarvex, tree, d, threads), decks))
    with open(os.path.join(out, "digests.txt"), "w") as f:
        for rows in results:
            f.write("\n".join(rows) + "\n")
    print(f"{len(decks)} decks, {sum(len(r) - 1 for r in results)} output files: {out}/digests.txt")


def compare(a, b):
    def load(p):
        with open(os.path.join(p, "digests.txt")) as f:
            return set(f.read().splitlines())
    left, right = load(a), load(b)
    differ = sorted(left ^ right)
    for line in differ:
        print(("- " if line in left else "+ ") + line)
    print(f"{len(left & right)} lines the same, {len(differ)} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "run":
        run(sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        print(__doc__)
        sys.exit(2)

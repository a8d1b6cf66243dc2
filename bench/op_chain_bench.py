#!/usr/bin/env python3
"""Operating point of long resistor chains: how Tarvex's batch run grows with the
circuit.

Writes one deck per size: a 1 V source into a chain of N resistors of 1 Ohm
closed by a 1 Ohm load, and `.op` with no `.save` card, so that the run saves
every node voltage and every device current (the default) and its waveform
file, operating-point listing and output set-up all scale with N. Runs each
deck as `tarvex -b deck.cir` and prints a Markdown table of the wall times (the
best of --repeat runs), the time per 10^5 resistors (flat while every stage is
linear), the engine's own "Total elapsed time", and the sizes of the deck, the
waveform file and the log. No other simulator is involved; the script needs
nothing but the Python standard library.
"""

import argparse
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import machine_line, read_text_auto, remove, run_timed, tarvex_failure

ELAPSED_RE = re.compile(r"Total elapsed time:\s*([0-9.eE+-]+) seconds")


def chain_deck(n):
    """V1 n0 0 1, R1 ... Rn from n0 to n<n>, Rload n<n> 0: V(n<k>) = 1 - k/(n+1)."""
    lines = [f"* chain of {n} resistors", "V1 n0 0 1"]
    lines += [f"R{k} n{k - 1} n{k} 1" for k in range(1, n + 1)]
    lines += [f"Rload n{n} 0 1", ".op", ".end", ""]
    return "\n".join(lines)


def write_deck(out_dir, n):
    path = os.path.join(out_dir, f"op_chain_{n}.cir")
    with open(path, "w") as f:
        f.write(chain_deck(n))
    return path


def engine_seconds(log_path):
    """The log's "Total elapsed time", read from its end (the log lists every value)."""
    try:
        with open(log_path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 65536) & ~1)
            tail = f.read()
    except OSError:
        return None
    hits = ELAPSED_RE.findall(tail.decode("utf-16-le", errors="replace"))
    return float(hits[-1]) if hits else None


def fmt_size(b):
    for unit, size in (("GiB", 1 << 30), ("MiB", 1 << 20), ("KiB", 1 << 10)):
        if b >= size:
            return f"{b / size:.1f} {unit}"
    return f"{b} B"


def run_deck(tarvex, deck_path, repeat, timeout):
    base = os.path.splitext(deck_path)[0]
    raw, log, out = base + ".raw", base + ".log", base + ".tarvex.out"
    best = None
    for _ in range(repeat):
        remove(raw, log)
        status, seconds = run_timed([tarvex, "-b", deck_path], os.path.dirname(deck_path), out, timeout)
        if status != 0:
            return {"error": tarvex_failure(status, log, out, timeout)}
        best = seconds if best is None else min(best, seconds)
    return {"wall": best, "engine": engine_seconds(log), "deck": os.path.getsize(deck_path),
            "raw": os.path.getsize(raw), "log": os.path.getsize(log)}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sizes", type=int, nargs="+", default=[10000, 100000, 1000000],
                    help="resistor counts (default 10^4 10^5 10^6)")
    ap.add_argument("--quick", action="store_true", help="10^3, 10^4 and 10^5 resistors, a smoke run")
    ap.add_argument("--decks-only", action="store_true", help="write the decks and run nothing")
    ap.add_argument("--out", help="folder for the decks and results (default: a new temporary folder)")
    ap.add_argument("--tarvex", default=os.path.join(os.path.dirname(here), "build", "app", "batch", "tarvex"),
                    help="the tarvex program (default: build/app/batch/tarvex)")
    ap.add_argument("--repeat", type=int, default=1, help="runs per deck; the best wall time counts")
    ap.add_argument("--timeout", type=float, default=1800.0, help="seconds one run may take (default 1800)")
    args = ap.parse_args(argv)
    sizes = [1000, 10000, 100000] if args.quick else args.sizes
    if any(n < 1 for n in sizes) or args.repeat < 1 or args.timeout <= 0:
        ap.error("sizes and --repeat must be at least 1, --timeout positive")
    if not args.decks_only and not (os.path.isfile(args.tarvex) and os.access(args.tarvex, os.X_OK)):
        print(f"op_chain_bench: the tarvex program was not found: {args.tarvex}", file=sys.stderr)
        return 1
    out_dir = os.path.abspath(args.out or tempfile.mkdtemp(prefix="tarvex_op_chain_"))
    os.makedirs(out_dir, exist_ok=True)

    decks = [(n, write_deck(out_dir, n)) for n in sizes]
    if args.decks_only:
        for _, path in decks:
            print(path)
        return 0

    tarvex = os.path.abspath(args.tarvex)
    print(f"Operating point of resistor chains; {machine_line()}; best of {args.repeat} run(s)\n")
    print("| Resistors | Tarvex wall (s) | Wall per 10^5 resistors (s) | Engine elapsed (s) | Deck | Waveform file | Log |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    failed = False
    for n, path in decks:
        r = run_deck(tarvex, path, args.repeat, args.timeout)
        if "error" in r:
            failed = True
            print(f"| {n} | failed: {r['error']} | | | | | |")
            continue
        engine = "?" if r["engine"] is None else f"{r['engine']:.3f}"
        print(f"| {n} | {r['wall']:.3f} | {r['wall'] * 1e5 / n:.3f} | {engine} | {fmt_size(r['deck'])} | "
              f"{fmt_size(r['raw'])} | {fmt_size(r['log'])} |", flush=True)
    print(f"\nDecks and results: {out_dir}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Operating point of 100-stage BSIM4 inverter chains: Tarvex against ngspice.

Three decks of 90 nm n/p pairs (the model cards of the BSIM4 reference decks,
tests/run/data/bsim4_reference/ring_oscillator.cir, read from there): an open
chain driven by a 0 V source; the chain closed on itself (100 stages, a latch
with two stable states and a balanced one that the first Newton iterations head
for); and a closed ring of 101 stages (--quick: 11), whose one operating point
has every stage balanced at its switching point, the hardest of the three. Each
deck is an `.op` with `.options acct` (and `pivrel` with --pivrel). The table gives the wall times (the best of
--repeat runs), their ratio, each program's Newton iterations (Tarvex's log:
"totiter = N"; ngspice's output: "Total iterations = N"), the methods the
operating point went through, and the largest difference between the two
programs' node voltages. ngspice serves only as a black-box program; the script
needs nothing but the Python standard library.
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_wall, finish_report, last_int, parse_bench_args, print_failures,
                        print_heading, read_raw, read_text_auto, run_both)

HERE = os.path.dirname(os.path.abspath(__file__))
CARDS = os.path.join(os.path.dirname(HERE), "tests", "run", "data", "bsim4_reference", "ring_oscillator.cir")

TARVEX_ITER_RE = re.compile(r"^\s*totiter\s*=\s*(\d+)", re.M)
NGSPICE_ITER_RE = re.compile(r"^\s*Total iterations\s*=\s*(\d+)", re.M)
# The stages the operating point went through and how each ended, in the log's order.
TARVEX_METHOD_RE = re.compile(r"^(Direct Newton|Gmin stepping|Source stepping|Pseudo Transient)\b.*?"
                              r"\b(succeeded|failed)", re.M)


def model_cards():
    with open(CARDS) as f:
        return [line.rstrip("\n") for line in f if line.startswith(".model")]


def chain_deck(name, stages, closed, pivrel=None):
    """Stage k drives node n<k+1> from n<k>; a closed deck has no source and its
    last stage drives n0. `pivrel` gives both programs that relative pivot
    threshold."""
    lines = [f"{stages}-stage 90 nm BSIM4 inverter " + ("ring" if closed else "chain"), "vdd vdd 0 1.0"]
    if not closed:
        lines.append("vin n0 0 0")
    for k in range(stages):
        out = f"n{(k + 1) % stages}" if closed else f"n{k + 1}"
        lines.append(f"mn{k} {out} n{k} 0 0 n90 l=90n w=1u ad=0.1p as=0.1p pd=1.2u ps=1.2u")
        lines.append(f"mp{k} {out} n{k} vdd vdd p90 l=90n w=2u ad=0.2p as=0.2p pd=2.4u ps=2.4u")
    options = ".options acct" + (f" pivrel={pivrel:g}" if pivrel else "")
    lines += model_cards() + [options, ".op", ".end", ""]
    return Deck(name, stages, "\n".join(lines), "n1", 0)


def node_voltages(path):
    """{node: voltage} of an operating-point waveform file (names lower case)."""
    names, columns = read_raw(path)[:2]
    return {n.lower(): c[0] for n, c in zip(names, columns) if n.lower().startswith("v(")}


def largest_difference(tarvex_raw, ngspice_raw):
    try:
        a, b = node_voltages(tarvex_raw), node_voltages(ngspice_raw)
    except Exception:  # noqa: BLE001 - a report cell, never a failure of the run
        return "—"
    common = [k for k in a if k in b]
    if not common:
        return "—"
    worst = max(common, key=lambda k: abs(a[k] - b[k]))
    return f"{abs(a[worst] - b[worst]):.2g} V at {worst}"


def main(argv):
    parsed = parse_bench_args(argv, "bsim4_chain_op_bench",
                              "Operating-point benchmark of Tarvex against ngspice (BSIM4 inverter chains).",
                              "tarvex-bsim4-chain-op-bench.", quick_help="an 11-stage ring in place of 101",
                              default_timeout=600.0,
                              extra_args=lambda ap: ap.add_argument(
                                  "--pivrel", type=float, help="the relative pivot threshold of both programs"))
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    ring = 11 if args.quick else 101
    decks = [chain_deck("chain_100", 100, False, args.pivrel), chain_deck("latch_100", 100, True, args.pivrel),
             chain_deck(f"ring_{ring}", ring, True, args.pivrel)]
    rows = []
    for deck in decks:
        t, n = run_both("bsim4_chain_op_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)
        base = os.path.join(out_dir, deck.name)
        log = read_text_auto(base + ".log")
        out = read_text_auto(base + ".ngspice.out")
        iters = (last_int(TARVEX_ITER_RE, log), last_int(NGSPICE_ITER_RE, out))
        methods = " / ".join(f"{m} {outcome}" for m, outcome in TARVEX_METHOD_RE.findall(log))
        diff = largest_difference(base + ".raw", base + ".ngspice.raw") if not (t.error or n.error) else "—"
        rows.append((deck, t, n, iters, methods, diff))

    print_heading("BSIM4 inverter chain operating point", tarvex, ngspice, args.repeat)
    print()
    print("| Deck | Stages | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice | Iterations Tarvex / ngspice "
          "| Tarvex's methods | Largest node difference |")
    print("|---|---:|---:|---:|---:|---:|---|---:|")
    for deck, t, n, (it, ig), methods, diff in rows:
        ratio = cell_ratio(t, n)
        print(f"| {deck.name} | {deck.sections} | {cell_wall(t)} "
              f"| {cell_wall(n)} | {ratio} | {it if it is not None else '?'} / "
              f"{ig if ig is not None else '?'} | {methods or '—'} | {diff} |")
    runs = [(deck, t, n) for deck, t, n, *_ in rows]
    print_failures(runs)
    return finish_report(runs, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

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

With --tran it runs three open chains in transient from their operating point
instead: the BSIM4 chain of 100 stages, 50 B3SOI stages (the cards of
tests/run/data/b3soi_reference/ring_oscillator.cir, given to ngspice as its
level 10) and 100 BSIM1 n-channel stages with resistive loads (the n-channel
card of tests/run/data/b1_reference/ring_oscillator.cir), each driven by a
pulse. Each deck runs twice: as written, where Tarvex's largest step is the
stop time / 1024 and ngspice's the print step, and with the print step given
to both as the largest step (`_tmax`). The table is tran_bench.py's.
"""

import datetime
import os
import re
import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_wall, finish_report, last_int, machine_line, ngspice_version,
                        parse_bench_args, print_failures, read_raw, read_text_auto, report, run_ngspice, run_tarvex,
                        write_deck)
from tran_bench import largest_difference as tran_largest_difference

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "tests", "run", "data")
CARDS = os.path.join(DATA, "bsim4_reference", "ring_oscillator.cir")

TARVEX_ITER_RE = re.compile(r"^\s*totiter\s*=\s*(\d+)", re.M)
NGSPICE_ITER_RE = re.compile(r"^\s*Total iterations\s*=\s*(\d+)", re.M)
# The stages the operating point went through and how each ended, in the log's order.
TARVEX_METHOD_RE = re.compile(r"^(Direct Newton|Gmin stepping|Source stepping|Pseudo Transient)\b.*?"
                              r"\b(succeeded|failed)", re.M)


def model_cards(path=CARDS):
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.startswith(".model")]


def chain_stages(stages, closed, stage_lines):
    """Stage k drives node n<k+1> from n<k> (a closed chain's last stage drives
    n0); stage_lines(k, inp, out) gives its lines."""
    lines = []
    for k in range(stages):
        lines += stage_lines(k, f"n{k}", f"n{(k + 1) % stages}" if closed else f"n{k + 1}")
    return lines


def bsim4_stage(k, inp, out):
    return [f"mn{k} {out} {inp} 0 0 n90 l=90n w=1u ad=0.1p as=0.1p pd=1.2u ps=1.2u",
            f"mp{k} {out} {inp} vdd vdd p90 l=90n w=2u ad=0.2p as=0.2p pd=2.4u ps=2.4u"]


def chain_deck(name, stages, closed, pivrel=None):
    """An open chain driven by a 0 V source, or a closed one without it.
    `pivrel` gives both programs that relative pivot threshold."""
    lines = [f"{stages}-stage 90 nm BSIM4 inverter " + ("ring" if closed else "chain"), "vdd vdd 0 1.0"]
    if not closed:
        lines.append("vin n0 0 0")
    lines += chain_stages(stages, closed, bsim4_stage)
    options = ".options acct" + (f" pivrel={pivrel:g}" if pivrel else "")
    lines += model_cards() + [options, ".op", ".end", ""]
    return Deck(name, stages, "\n".join(lines), "n1", 0)


# The transient chains: (name, stages, title, supply and input lines, stage lines, model cards, print step,
# stop time). The input pulse starts after the operating point and comes back before the end.
TRAN_CHAINS = (
    ("bsim4_chain_100", 100, "100-stage 90 nm BSIM4 inverter chain",
     ["vdd vdd 0 1.0", "vin n0 0 pulse(0 1 0.1n 20p 20p 1n 2n)"], bsim4_stage,
     lambda: model_cards(), "5p", 4e-9),
    ("b3soi_chain_50", 50, "50-stage B3SOI inverter chain",
     ["vdd dd 0 2.0", "ve e 0 0", "vin n0 0 pulse(0 2 0.1n 20p 20p 2n 4n)"],
     lambda k, inp, out: [f"mn{k} {out} {inp} 0 e 0 sn l=0.35u w=2u", f"mp{k} {out} {inp} dd e dd sp l=0.35u w=4u",
                          f"c{k} {out} 0 20f"],
     lambda: model_cards(os.path.join(DATA, "b3soi_reference", "ring_oscillator.cir")), "5p", 8e-9),
    ("bsim1_chain_100", 100, "100-stage BSIM1 NMOS inverter chain",
     ["vdd vdd 0 5", "vin n0 0 pulse(0 5 0.2n 0.2n 0.2n 10n 20n)"],
     lambda k, inp, out: [f"mn{k} {out} {inp} 0 0 nb1 l=1.2u w=4u ad=8p as=8p pd=12u ps=12u",
                          f"rl{k} vdd {out} 20k", f"c{k} {out} 0 10f"],
     lambda: [c for c in model_cards(os.path.join(DATA, "b1_reference", "ring_oscillator.cir")) if " nb1 " in c],
     "20p", 40e-9),
)


def tran_chain_decks():
    """Each transient chain as written, with its print step as the largest step of both programs, and the
    reference: Tarvex's run with tight tolerances and a tenth of the print step as its largest step."""
    decks = []
    for name, stages, title, sources, stage, cards, tstep, tstop in TRAN_CHAINS:
        body = [title] + sources + chain_stages(stages, False, stage) + cards() + [f".save V(n{stages})"]
        options = ".options acct plotwinsize=0 numdgt=7"
        step = float(tstep[:-1]) * {"p": 1e-12, "n": 1e-9}[tstep[-1]]
        runs = [Deck(name + suffix, stages, "\n".join(body + [options, tran, ".end", ""]), f"n{stages}", tstop)
                for suffix, tran in (("", f".tran {tstep} {tstop:g}"),
                                     ("_tmax", f".tran {tstep} {tstop:g} 0 {tstep}"))]
        reference = Deck(name + "_reference", stages,
                         "\n".join(body + [options + " reltol=1e-7 abstol=1e-15 vntol=1e-10",
                                            f".tran {tstep} {tstop:g} 0 {step / 10:g}", ".end", ""]),
                         f"n{stages}", tstop)
        decks.append((runs, reference))
    return decks


def reference_distance(run, reference):
    """A run's largest distance from the reference waveform, as a table cell."""
    d = tran_largest_difference(reference.wave, run.wave) if run.wave and reference.wave else None
    return "—" if d is None else f"{d[0] * 1e3:.3g} mV at {d[1] * 1e9:.4g} ns"


def run_tran_chains(args, tarvex, ngspice, out_dir):
    rows, distances = [], []
    for runs, reference in tran_chain_decks():
        print(f"bsim4_chain_op_bench: {reference.name}: tarvex ...", file=sys.stderr, flush=True)
        ref = run_tarvex(tarvex, write_deck(reference, out_dir), reference, 1, args.timeout)
        for deck in runs:
            rows.append(run_tran_chain(args, tarvex, ngspice, out_dir, deck))
            distances.append((rows[-1], ref))
    report(rows, tarvex, ngspice, args.repeat)
    print()
    print("Largest distance of the far end from the reference (Tarvex, reltol=1e-7, a tenth of the print step as "
          "the largest step):")
    print()
    print("| Deck | Tarvex | ngspice |")
    print("|---|---:|---:|")
    for (deck, t, n), ref in distances:
        print(f"| {deck.name} | {reference_distance(t, ref)} | {reference_distance(n, ref)} |")
    return finish_report(rows, out_dir)


def run_tran_chain(args, tarvex, ngspice, out_dir, deck):
    """One transient chain in both programs: (deck, Tarvex's result, ngspice's result)."""
    path = write_deck(deck, out_dir)
    # ngspice's SOI model of these cards is its level 10 (see the B3SOI reference script).
    ng_deck = Deck(deck.name, deck.sections, re.sub(r"\blevel=9\b", "level=10", deck.text), deck.probe, deck.tstop)
    ng_path = write_deck(ng_deck, out_dir, ".ngspice_deck") if ng_deck.text != deck.text else path
    print(f"bsim4_chain_op_bench: {deck.name}: ngspice ...", file=sys.stderr, flush=True)
    n = run_ngspice(ngspice, ng_path, deck, args.repeat, args.timeout)
    print(f"bsim4_chain_op_bench: {deck.name}: tarvex ...", file=sys.stderr, flush=True)
    t = run_tarvex(tarvex, path, deck, args.repeat, args.timeout)
    return deck, t, n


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
    def extra(ap):
        ap.add_argument("--pivrel", type=float, help="the relative pivot threshold of both programs")
        ap.add_argument("--tran", action="store_true",
                        help="transient chains of BSIM4, B3SOI and BSIM1 stages instead of the operating points")

    parsed = parse_bench_args(argv, "bsim4_chain_op_bench",
                              "Operating-point benchmark of Tarvex against ngspice (BSIM4 inverter chains).",
                              "tarvex-bsim4-chain-op-bench.", quick_help="an 11-stage ring in place of 101",
                              default_timeout=600.0,
                              extra_args=extra)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    if args.tran:
        return run_tran_chains(args, tarvex, ngspice, out_dir)
    ring = 11 if args.quick else 101
    decks = [chain_deck("chain_100", 100, False, args.pivrel), chain_deck("latch_100", 100, True, args.pivrel),
             chain_deck(f"ring_{ring}", ring, True, args.pivrel)]
    rows = []
    for deck in decks:
        path = os.path.join(out_dir, deck.name + ".cir")
        with open(path, "w") as f:
            f.write(deck.text)
        print(f"bsim4_chain_op_bench: {deck.name}: ngspice ...", file=sys.stderr, flush=True)
        n = run_ngspice(ngspice, path, deck, args.repeat, args.timeout)
        print(f"bsim4_chain_op_bench: {deck.name}: tarvex ...", file=sys.stderr, flush=True)
        t = run_tarvex(tarvex, path, deck, args.repeat, args.timeout)
        base = os.path.splitext(path)[0]
        log = read_text_auto(base + ".log")
        out = read_text_auto(base + ".ngspice.out")
        iters = (last_int(TARVEX_ITER_RE, log), last_int(NGSPICE_ITER_RE, out))
        methods = " / ".join(f"{m} {outcome}" for m, outcome in TARVEX_METHOD_RE.findall(log))
        diff = largest_difference(base + ".raw", base + ".ngspice.raw") if not (t.error or n.error) else "—"
        rows.append((deck, t, n, iters, methods, diff))

    print(f"BSIM4 inverter chain operating point, {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
    print(f"Machine: {machine_line()}")
    print(f"Tarvex: {tarvex}; ngspice {ngspice_version(ngspice)}; wall times are the best of {args.repeat} run(s).")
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

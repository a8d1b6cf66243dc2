#!/usr/bin/env python3
"""Bipolar amplifier AC benchmark: Tarvex against ngspice on a chain of
common-emitter stages.

Each stage is an NPN (Gummel-Poon: rb, rc, re, cje, cjc, tf, vaf, ikf, ise)
biased by a divider from a 10 V supply, with 1.2 kOhm at the collector and an
unbypassed 1 kOhm at the emitter (a gain of about -1), coupled to the next by
1 uF. The decks (a bias point alone, then an AC sweep of 800 points from 10 Hz
to 1 GHz of the last collector; for 100 stages, and for a chain of 3, also one of
10,001 points) run
in both simulators (ngspice only as a black-box program); the table gives wall times, their ratio (also net of the
bias-point run), and the largest relative difference of the last collector's
voltage. bench/bjt_amplifier_bench.sh installs ngspice and builds tarvex first;
this script needs nothing but the Python standard library.
"""

import sys

sys.dont_write_bytecode = True  # importing the other benchmarks must not leave a cache in bench/
from ac_noise_bench import Deck, report, run_deck
from tran_bench import parse_bench_args

MODEL = (".model qamp npn(is=1e-16 bf=120 vaf=60 ikf=20m ise=5e-15 ne=1.6 br=3 rb=100 rc=15 re=2 "
         "cje=1p cjc=0.6p tf=0.2n)")
SWEEP = "dec 100 10 1g"
LONG_SWEEP = "dec 1250 10 1g"  # 10,001 points


def chain_lines(stages):
    lines = [f"Common-emitter chain, {stages} stages", "vcc vcc 0 10", "vin o0 0 dc 0 ac 1", MODEL]
    for k in range(1, stages + 1):
        lines += [
            f"cc{k} o{k - 1} b{k} 1u",
            f"ra{k} vcc b{k} 47k",
            f"rb{k} b{k} 0 10k",
            f"rc{k} vcc o{k} 1.2k",
            f"re{k} e{k} 0 1k",
            f"q{k} o{k} b{k} e{k} qamp",
        ]
    return lines


def op_deck(stages):
    lines = chain_lines(stages) + [f".save V(o{stages})", ".op", ".end", ""]
    return Deck(f"bjt_chain_op_{stages}", "op", stages, "\n".join(lines), f"o{stages}")


def ac_deck(stages, sweep=SWEEP, suffix=""):
    lines = chain_lines(stages) + [f".save V(o{stages})", ".options numdgt=7", f".ac {sweep}", ".end", ""]
    return Deck(f"bjt_chain_ac_{stages}{suffix}", "ac", stages, "\n".join(lines), f"o{stages}")


def main(argv):
    parsed = parse_bench_args(argv, "bjt_amplifier_bench",
                              "AC benchmark of Tarvex against ngspice (chains of common-emitter stages).",
                              "tarvex-bjt-amplifier-bench.")
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    sizes = (10, 100) if args.quick else (100, 1000)
    rows = []
    decks = [maker(n) for n in sizes for maker in (op_deck, ac_deck)]
    if not args.quick:
        decks.insert(2, ac_deck(100, LONG_SWEEP, "_10k"))  # the sweep itself outweighing start-up and bias point
        decks.insert(0, ac_deck(3, LONG_SWEEP, "_10k"))  # the sweep alone: a small circuit at many frequencies
    for deck in decks:
        rows.append((deck, *run_deck("bjt_amplifier_bench", tarvex, ngspice, deck, out_dir, args.repeat,
                                     args.timeout)))
    report(rows, tarvex, ngspice, args.repeat, "Bipolar amplifier AC benchmark", "Stages")
    print()
    print(f"Decks, waveform files and logs: {out_dir}")
    return 1 if any(t.error or n.error for _, t, n in rows) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

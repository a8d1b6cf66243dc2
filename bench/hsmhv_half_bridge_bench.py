#!/usr/bin/env python3
"""LDMOS half-bridge benchmark: Tarvex against ngspice on one deck.

Two HiSIM-HV LDMOS switches (level 73, drift resistances) switching a 10 uH,
100 Ohm load to half of a 20 V supply at 2 MHz with a dead time between the
gates, 20 us (40 periods) with a largest step of 1 ns in both (ngspice only
as a black-box program). The model card is that of the half bridge of the
HiSIM-HV reference decks (tests/run/data/hsmhv_reference/half_bridge.cir),
which gives the parameters whose defaults differ between the model version
the card names and the one ngspice evaluates: without them the two programs
would simulate different devices. The table is tran_bench.py's: wall times, their
ratio, accepted and rejected time points and the largest difference of the
switching node between the two runs. Needs nothing but the Python standard
library; tarvex and ngspice as bench/ring_oscillator_bench.sh prepares them.
"""

import os
import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import Deck, finish_report, parse_bench_args, report, run_both

TSTOP = 20e-6

CARDS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "run", "data",
                     "hsmhv_reference", "half_bridge.cir")

DECK = """LDMOS half bridge
.options acct reltol=1e-4 plotwinsize=0 numdgt=7
{model}
vdd vdd 0 20
vgl gl 0 pulse(0 5 0 10n 10n 230n 500n)
vgh ctl 0 pulse(0 5 250n 10n 10n 230n 500n)
egh gh out ctl 0 1
mh vdd gh out out nld l=2u w=200u m=50
ml out gl 0 0 nld l=2u w=200u m=50
lload out mid 10u
rload mid hv 100
vhalf hv 0 10
.save V(out)
.tran 1n 20u 0 1n
.end
"""


def main(argv):
    parsed = parse_bench_args(argv, "hsmhv_half_bridge_bench",
                              "Transient benchmark of Tarvex against ngspice (LDMOS half bridge, HiSIM-HV).",
                              "tarvex-half-bridge-bench.")
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    with open(CARDS) as f:
        model = next(line.rstrip("\n") for line in f if line.startswith(".model nld "))
    deck = Deck("half_bridge", 2, DECK.format(model=model), "out", TSTOP)
    t, n = run_both("hsmhv_half_bridge_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)
    report([(deck, t, n)], tarvex, ngspice, args.repeat)
    return finish_report([(deck, t, n)], out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

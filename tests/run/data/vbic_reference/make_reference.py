#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the VBIC transistor decks
beside this script, computed by Debian's ngspice run as a black box
(`ngspice -b -r`).

The decks are the ones the tests run. ngspice knows the same VBIC model as its
level 4, so it reads a copy whose model cards say level=4 instead of level=9.
The model takes its thermal voltage with physical constants of its own in both
programs, so the copy runs at the deck's temperatures themselves: its .temp is
set so that the shared script's scaling (scaled_celsius in
../ngspice_reference.py) gives it back, and its models carry tnom=27, which
the scaling does not reach. Away from tnom ngspice's VBIC takes the thermal
voltage of its junction exponentials at the nominal temperature, not at the
device's, so the decks at other temperatures (temperature_*.cir) bias every
junction in reverse, where those exponentials vanish. Every line of
reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa 0 for an operating point, else the sweep value (V), the
frequency (Hz) or the time (s), and the value with 10 significant digits.
Quantities are trace names as this program writes them: V(node), I(source);
an AC trace gives mag(trace) and ph(trace) (degrees); a noise deck gives
V(onoise), the output noise density (V/sqrt(Hz)).

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared module must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
from ngspice_reference import (  # noqa: E402
    CELSIUS_TO_KELVIN, VT_PER_K_NGSPICE, VT_PER_K_OURS, reference_main, run_ngspice, trace_rows)

# (case, kind, traces); the deck is <case>.cir
CASES = [
    ("gummel", "dc", ["I(vbe)", "I(vce)", "I(vs)"]),
    ("output", "dc", ["I(vbe)", "I(vce)", "I(vs)"]),
    ("op_mirror", "op", ["V(b)", "V(c)", "V(e)", "I(vcc)", "I(vs)", "V(pb)", "V(pc)", "V(pe)", "I(vee)",
                         "I(vps)"]),
    ("ac_yparams", "ac", ["I(vb)", "I(vc)", "I(vb2)", "I(vc2)"]),
    ("noise_stage", "noise", ["V(onoise)"]),
    ("temperature_reverse", "dc", ["I(vc1)", "I(vb1)", "I(vs1)", "I(vc2)", "I(vb2)", "I(vs2)"]),
    ("temperature_ac", "ac", ["I(vc1)", "I(vb1)", "I(vs1)", "I(vc2)", "I(vb2)", "I(vs2)"]),
]


def unscaled_celsius(celsius):
    """The .temp that the shared scaling turns into `celsius`."""
    return (celsius + CELSIUS_TO_KELVIN) * VT_PER_K_NGSPICE / VT_PER_K_OURS - CELSIUS_TO_KELVIN


def level4_deck(source, target):
    temp, lines = 27.0, []
    with open(source) as f:
        for line in f:
            words = line.split()
            if words and words[0].lower() == ".temp":
                temp = float(words[1])
                continue
            if words and words[0].lower() == ".end":
                lines.append(f".temp {unscaled_celsius(temp):.15g}\n")
            lines.append(line.replace("level=9", "level=4 tnom=27"))
    with open(target, "w") as f:
        f.writelines(lines)


def run_case(ngspice, workdir, case, kind, traces):
    deck = os.path.join(workdir, case + ".level4.cir")
    level4_deck(os.path.join(HERE, case + ".cir"), deck)
    names, _, columns = run_ngspice(ngspice, workdir, deck, case)
    if kind == "noise":
        # ngspice's first noise plot: frequency, onoise_spectrum, inoise_spectrum.
        names = ["v(onoise)" if n == "onoise_spectrum" else n for n in names]
        kind = "dc"
    return trace_rows(case, kind, traces, names, columns)


if __name__ == "__main__":
    sys.exit(reference_main(sys.argv[1:], __doc__, HERE, "VBIC transistor reference numbers", CASES, run_case))

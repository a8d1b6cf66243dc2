#!/usr/bin/env python3
"""Writes the HiSIM-HV reference numbers of Debian's ngspice run as a black box
(`ngspice -b`, its first-generation HiSIM-HV, which takes version=1.2 as its
1.24), for one NMOS (level 73, default card with nsubc=1e17 and no drift
resistances, l=2u w=10u):

reference.txt, the drain current and its conductances at the operating points
of POINTS, one line each:

    <vds> <vgs> <vbs> <ids> <gm> <gds> <gmbs>

paths.txt, the substrate and gate currents of the cards of PATHS (impact
ionization, the drain extension's share of the substrate current, gate
tunnelling, gate-induced drain and source leakage) at their points:

    <path> <vds> <vgs> <vbs> <ids> <isub> <igidl> <igisl> <igd> <igs> <igb>

sweep.txt, the terminal currents of a drain sweep (`.dc vd 2 20 6`, vg = 5 V,
source and bulk at 0) for the substrate-current cards of SWEEPS:

    <path> <vd> <I(vd)> <I(vb)>

The parameters whose defaults differ between the two versions are given on
the cards. Standard library only. Usage: make_reference.py [--ngspice PATH]
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
POINTS = [(0.1, 2, 0), (1, 3, 0), (5, 5, 0), (0.5, 4, -1), (3, 1.5, 0)]
DECK = """hisimhv operating point
.model h1 nmos level=73 version=1.2 corsrd=0 nsubc=1e17
vd d 0 {vds}
vg g 0 {vgs}
vb b 0 {vbs}
m1 d g 0 b h1 l=2u w=10u
.control
op
print @m1[ids] @m1[gm] @m1[gds] @m1[gmbs]
.endc
.end
"""


BASE = "level=73 version=1.2 corsrd=0 nsubc=1e17"
IMPACT = ("coisub=1 sub1=0.05 sub2=20 svgs=0.8 svbs=0.5 svds=0.8 slg=3e-8 sub1l=0.0025 sub1lp=1 sub2l=2e-6 "
          "svgsl=0 svgslp=1 svgsw=0 svgswp=1 svbsl=0 svbslp=1")
PATHS = [
    ("impact", IMPACT, [(5, 5, 0), (10, 3, 0), (20, 5, 0), (10, 3, -1), (3, 1.5, 0)]),
    ("ldd", "coisub=1 sub1=0 subld1=0.1 subld2=0", [(5, 5, 0), (10, 3, 0), (20, 5, 0), (10, 3, -1)]),
    ("gate", "coiigs=1", [(1, 3, 0), (5, 5, 0), (0.5, 4, -1), (3, 1.5, 0)]),
    ("gidl", "cogidl=1 gidl1=2 gidl2=3e6 gidl3=0.9 gidl4=0.9 gidl5=0.2",
     [(5, 0, 0), (10, 0, 0), (10, -1, 0), (5, -2, -1), (3, 0, -2)]),
]
SWEEPS = [("impact", IMPACT), ("ldd", "coisub=1 sub1=0 subld1=0.1 subld2=0")]
QUANTITIES = ("ids", "isub", "igidl", "igisl", "igd", "igs", "igb")
PATH_DECK = """hisimhv currents
.model h1 nmos {base} {card}
vd d 0 {vds}
vg g 0 {vgs}
vb b 0 {vbs}
m1 d g 0 b h1 l=2u w=10u
.control
op
print {prints}
.endc
.end
"""
SWEEP_DECK = """hisimhv drain sweep
.model h1 nmos {base} {card}
vd d 0 2
vg g 0 5
vb b 0 0
m1 d g 0 b h1 l=2u w=10u
.control
dc vd 2 20 6
print i(vd) i(vb)
.endc
.end
"""


def run(ngspice, work, text):
    deck = os.path.join(work, "deck.cir")
    with open(deck, "w") as f:
        f.write(text)
    # ngspice -b exits 1 after a control block without an analysis line; its output is complete.
    return subprocess.run([ngspice, "-b", deck], capture_output=True, text=True).stdout


def paths(ngspice, work):
    lines = []
    prints = " ".join("@m1[%s]" % q for q in QUANTITIES)
    for name, card, points in PATHS:
        for vds, vgs, vbs in points:
            out = run(ngspice, work, PATH_DECK.format(base=BASE, card=card, vds=vds, vgs=vgs, vbs=vbs,
                                                      prints=prints))
            values = [re.search(r"@m1\[%s\] = (\S+)" % q, out).group(1) for q in QUANTITIES]
            lines.append(" ".join([name, str(vds), str(vgs), str(vbs)] + values))
    return lines


def sweeps(ngspice, work):
    lines = []
    for name, card in SWEEPS:
        out = run(ngspice, work, SWEEP_DECK.format(base=BASE, card=card))
        for row in re.findall(r"^\d+\s+(\S+)\s+(\S+)\s+(\S+)\s*$", out, re.M):
            lines.append(" ".join((name,) + row))
    return lines


def main(argv):
    ngspice = argv[argv.index("--ngspice") + 1] if "--ngspice" in argv else "/usr/bin/ngspice"
    lines = []
    with tempfile.TemporaryDirectory() as work:
        for vds, vgs, vbs in POINTS:
            deck = os.path.join(work, "op.cir")
            with open(deck, "w") as f:
                f.write(DECK.format(vds=vds, vgs=vgs, vbs=vbs))
            # ngspice -b exits 1 after a control block without an analysis line; its output is complete.
            out = subprocess.run([ngspice, "-b", deck], capture_output=True, text=True).stdout
            values = [re.search(r"@m1\[%s\] = (\S+)" % q, out).group(1) for q in ("ids", "gm", "gds", "gmbs")]
            lines.append(" ".join([str(vds), str(vgs), str(vbs)] + values))
        extra = {"paths.txt": paths(ngspice, work), "sweep.txt": sweeps(ngspice, work)}
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    for name, rows in extra.items():
        with open(os.path.join(HERE, name), "w") as f:
            f.write("\n".join(rows) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

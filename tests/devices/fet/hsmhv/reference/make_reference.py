#!/usr/bin/env python3
"""Writes reference.txt: the drain current and its conductances of one HiSIM-HV
NMOS (level 73, default card with nsubc=1e17 and no drift resistances, l=2u
w=10u) at the operating points of POINTS, computed by Debian's ngspice run as a
black box (`ngspice -b`, its first-generation HiSIM-HV, which takes version=1.2 as its
1.24). Every line is

    <vds> <vgs> <vbs> <ids> <gm> <gds> <gmbs>

Standard library only. Usage: make_reference.py [--ngspice PATH]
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
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

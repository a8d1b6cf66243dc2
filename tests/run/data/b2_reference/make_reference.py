#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the BSIM2 decks beside this
script, computed by Debian's ngspice (its level 5 is BSIM2) run as a black box
(`ngspice -b -r`), with the cases and quantities of ../b1_reference/make_reference.py.
The model cards in the decks (a 1.2 um process, n and p) were written for these
decks; they give vdd, vgg and vbb (the programs' defaults of vbb differ).

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared modules must not leave a cache beside the decks
_spec = importlib.util.spec_from_file_location(
    "b1_make_reference", os.path.join(os.path.dirname(HERE), "b1_reference", "make_reference.py"))
b1 = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(b1)

if __name__ == "__main__":
    sys.exit(b1.reference_main(sys.argv[1:], __doc__, HERE, "BSIM2 reference numbers",
                               b1.cases(["output", "transfer", "transfer_sat"]), b1.case_runner(HERE)))

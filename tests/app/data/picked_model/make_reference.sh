#!/usr/bin/env bash
# Runs amp_ngspice.cir through the Debian ngspice (a black box) and writes the
# collector and base currents it finds into reference.txt. The tests read no
# ngspice output; they compare with the numbers written down from this file.
set -eu
cd "$(dirname "$0")"
ngspice -b amp_ngspice.cir 2>/dev/null | grep -E '^@q1\[(ic|ib)\]' >reference.txt
cat reference.txt

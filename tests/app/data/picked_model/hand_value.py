#!/usr/bin/env python3
"""The collector current of TVN1 (Is=10f Bf=200 Br=4 Vaf=80 Rb=20 Rc=1 Re=0.2)
with 0.65 V from base to ground and 5 V from collector to ground at 27 degC, by
the Gummel-Poon transport equations with the ohmic drops, solved by iteration:
  Icc = Is (exp(Vbe/Vt) - exp(Vbc/Vt)) / qb,  qb = 1 / (1 - Vbc/Vaf)
  Ic  = Icc - Is/Br (exp(Vbc/Vt) - 1),  Ib = Is/Bf (exp(Vbe/Vt) - 1) + Is/Br (exp(Vbc/Vt) - 1)
with Vbe, Vbc the internal junction voltages after Ib*Rb, Ic*Rc and (Ib+Ic)*Re."""
import math

k, q, T = 1.380649e-23, 1.602176634e-19, 300.15
vt = k * T / q
Is, Bf, Br, Vaf, Rb, Rc, Re = 10e-15, 200.0, 4.0, 80.0, 20.0, 1.0, 0.2
ib, ic = 4e-6, 8e-4
for _ in range(500):
    vb = 0.65 - ib * Rb
    ve = (ib + ic) * Re
    vc = 5.0 - ic * Rc
    vbe, vbc = vb - ve, vb - vc
    qb = 1.0 / (1.0 - vbc / Vaf)
    icc = Is * (math.exp(vbe / vt) - math.exp(vbc / vt)) / qb
    ic_new = icc - Is / Br * (math.exp(vbc / vt) - 1.0)
    ib_new = Is / Bf * (math.exp(vbe / vt) - 1.0) + Is / Br * (math.exp(vbc / vt) - 1.0)
    ic, ib = 0.5 * (ic + ic_new), 0.5 * (ib + ib_new)
print(f"Ic = {ic:.6e} A, Ib = {ib:.6e} A")

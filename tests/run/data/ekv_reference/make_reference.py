#!/usr/bin/env python3
"""Writes reference.txt: the drain currents of the EKV decks beside this script
(ekv_*.cir) by the published EKV equations. Debian's ngspice has no EKV model,
so the reference is the model's own equations, written out here once more,
independently of the program, in double precision.

The steps (voltages referred to the bulk, drain and source exchanged when the
drain is below the source): the effective gate voltage VG' with the reverse
short-channel shift and its smoothing VG''; the pinch-off voltage VP through
the body factor with its short- and narrow-channel corrections; the forward
and reverse normalised currents F((VP - VS)/vt), F((VP - VD)/vt), with F the
interpolation function ln^2(1 + e^(v/2)) (ekvint = 1) or the charge relation
i = q (q + 1), 2 q + ln q = v, solved here to convergence (ekvint = 0); the
saturation voltage, channel-length modulation and velocity saturation; the
mobility reduction by the vertical field (e0) or theta; the slope factor
and I = 2 n beta vt^2 (if - ir'); and the impact-ionization current, which
the drain carries as well. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

With --caps it prints instead the intrinsic gate capacitances C1 = -dQG/dVS,
C2 = -dQG/dVD and C3 = dQG/dVG - C1 - C2 of the charge model (by central
differences of the gate charge QG = -(QI + QB)) at the bias points of the
device test tests/devices/fet/ekv/ekv_test.cpp, which keeps them in a table.

Standard library only. Usage: make_reference.py [--caps]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
VT = 300.15 * 1.3806503e-23 / 1.602176462e-19
EPS_SI = 1.03594314e-10

# The decks' models (with the program's defaults for what a card leaves out).
DEFAULTS = dict(ekvint=0, vto=0.5, kp=5e-5, gamma=1.0, phi=0.7, cox=7e-4, xj=1e-7, theta=0, e0=1e12, ucrit=1e8,
                dw=0, dl=0, lam=0.5, weta=0.25, leta=0.1, iba=0, ibb=3e8, ibn=1.0, q0=0, lk=2.9e-7, type=1)
MODELS = {
    "ne": dict(DEFAULTS, ekvint=1, vto=0.6, kp=1e-4, gamma=0.6, phi=0.8, cox=3e-3, xj=0.15e-6, ucrit=2e6, lam=0.4,
               weta=0.2, leta=0.3, dl=-0.1e-6, dw=-0.2e-6),
    "nq": dict(DEFAULTS, vto=0.55, kp=1.2e-4, gamma=0.7, phi=0.75, cox=3e-3, xj=0.15e-6, ucrit=3e6, lam=0.3,
               iba=2e8, ibb=2.5e8, ibn=0.8, q0=2e-5, lk=0.3e-6, e0=0),
    "pe": dict(DEFAULTS, type=-1, vto=-0.65, kp=3e-5, gamma=0.5, phi=0.8, cox=3e-3, xj=0.15e-6, ucrit=5e6,
               lam=0.3, theta=0.05),
}


def interpolation(v):
    x = v / 2
    if x > 20:
        return x * x
    return math.log1p(math.exp(x)) ** 2


def charge_relation(v):
    q = 0.5 if v > 0 else math.exp(v)
    for _ in range(100):
        q = q - (2 * q + math.log(q) - v) / (2 + 1 / q)
        q = max(q, 1e-300)
    return q * (q + 1)


def drain_current(m, w, l, vd, vg, vs, vb):
    p = m["type"]
    vd, vg, vs, vb = p * vd, p * vg, p * vs, p * vb
    sign = 1.0
    if vd < vs:
        vd, vs, sign = vs, vd, -1.0
    F = interpolation if m["ekvint"] else charge_relation
    VG, VS, VD = vg - vb, vs - vb, vd - vb
    phi, gamma, cox = m["phi"], m["gamma"], m["cox"]
    eps = EPS_SI / cox
    leff, weff = l + m["dl"], w + m["dw"]
    vc = m["ucrit"] * leff
    lc = math.sqrt(eps * m["xj"])
    eta = 0.5 if p == 1 else 1 / 3
    dvr = 0.0
    if m["q0"] != 0:
        xi = 0.28 * (leff / m["lk"] - 0.1)
        dvr = (2 * m["q0"] / cox) / (1 + 0.5 * (xi + math.sqrt(xi * xi + 0.001936))) ** 2
    vp = pinch_off(m, VG, VS, VD, leff, weff, dvr)[3]
    i_f, i_r = F((vp - VS) / VT), F((vp - VD) / VT)
    lam = m["lam"]
    vdss = vc * (math.sqrt(0.25 + VT * math.sqrt(i_f) / vc) - 0.5)
    dv2 = 16 * VT * VT * (lam * (math.sqrt(i_f) - vdss / VT) + 1 / 64)
    vds = (VD - VS) / 2
    vip = math.sqrt(vdss * vdss + dv2) - math.sqrt((vds - vdss) ** 2 + dv2)
    vdssp = (vc * (math.sqrt(0.25 + VT * (math.sqrt(i_f) - 0.75 * math.log(i_f)) / vc) - 0.5)
             + VT * (math.log(vc / (2 * VT)) - 1))
    i_rp = F((vp - vds - VS - math.sqrt(vdssp ** 2 + dv2) + math.sqrt((vds - vdssp) ** 2 + dv2)) / VT)
    dl = lam * lc * math.log(1 + (vds - vip) / (lc * m["ucrit"]))
    lp = leff - dl + (vds + vip) / m["ucrit"]
    leq = 0.5 * (lp + math.sqrt(lp * lp + (0.1 * leff) ** 2))
    xf, xr = math.sqrt(0.25 + i_f), math.sqrt(0.25 + i_r)
    sq = math.sqrt(vp + phi + 1e-6)
    nq = 1 + gamma / (2 * sq)
    qi = -nq * VT * ((4 / 3) * (xf * xf + xf * xr + xr * xr) / (xf + xr) - 1)
    if m["e0"] != 0:
        e = m["e0"] * eps
        qb = -gamma * sq - (gamma / (gamma + 2 * sq)) * qi
        beta = m["kp"] * weff * (1 + gamma * math.sqrt(phi) / e) / (leq * (1 + abs(qb + eta * qi) / e))
    else:
        beta = m["kp"] * weff / (leq * (1 + m["theta"] * 0.5 * (vp + math.sqrt(vp * vp + 2 * VT * VT))))
    n = 1 + gamma / (2 * math.sqrt(vp + phi + 4 * VT))
    ids = 2 * n * beta * VT * VT * (i_f - i_rp)
    vib = (vd - vs) - 2 * m["ibn"] * vdss
    isub = 0.0
    if vib > 0 and m["iba"] / m["ibb"] > 0:
        isub = (m["iba"] / m["ibb"]) * vib * math.exp(-m["ibb"] * lc / vib) * ids
    # The drain's current: ids + isub forward; reversed, the channel's alone.
    return p * sign * (ids + isub if sign > 0 else ids)


def pinch_off(m, VG, VS, VD, leff, weff, dvr=0.0):
    """VG', VG'', gamma' and VP of the model at the bulk-referenced voltages, VG'
    lowered by the reverse short-channel shift `dvr`."""
    phi, gamma = m["phi"], m["gamma"]
    eps = EPS_SI / m["cox"]
    vgp = VG - m["type"] * m["vto"] - dvr + phi + gamma * math.sqrt(phi)
    vgpp = 0.5 * (vgp + math.sqrt(vgp * vgp + 32 * VT * VT))
    vp0 = vgpp - phi - gamma * (math.sqrt(vgpp + gamma * gamma / 4) - gamma / 2)
    def smooth(v):
        return 0.5 * ((v + phi) + math.sqrt((v + phi) ** 2 + 16 * VT * VT))
    g0 = (gamma - eps * (m["leta"] / leff) * (math.sqrt(smooth(VS)) + math.sqrt(smooth(VD)))
          + 3 * eps * (m["weta"] / weff) * math.sqrt(vp0 + phi + 0.1 * VT))
    gp = 0.5 * (g0 + math.sqrt(g0 * g0 + 0.1 * VT))
    vp = vgpp - phi - gp * (math.sqrt(vgpp + gp * gp / 4) - gp / 2)
    return vgp, vgpp, gp, vp


def gate_charge(m, w, l, VG, VS, VD):
    leff, weff = l + m["dl"], w + m["dw"]
    c = m["cox"] * weff * leff
    F = interpolation if m["ekvint"] else charge_relation
    vgp, vgpp, gp, vp = pinch_off(m, VG, VS, VD, leff, weff)
    i_f, i_r = F((vp - VS) / VT), F((vp - VD) / VT)
    nqc = 1 + gp / (2 * math.sqrt(vp / 2 + m["phi"]))
    xf, xr = math.sqrt(0.25 + i_f), math.sqrt(0.25 + i_r)
    qi = -c * VT * nqc * ((4 / 3) * (xf * xf + xf * xr + xr * xr) / (xf + xr) - 1)
    qb = -c * gp * math.sqrt(vp + m["phi"] + 1e-6) - ((nqc - 1) / nqc) * qi + c * (vgpp - vgp)
    return -(qi + qb)


# (vds, vbs, vgs) of the device test.
CAP_BIASES = [(1.0, -0.2, 0.4), (1.0, -0.2, 0.9), (0.1, -0.2, 2.5), (2.5, -0.5, 1.8), (0.0, 0.0, 2.0),
              (0.5, 0.0, -1.5)]


def print_caps():
    m, w, l, h = MODELS["ne"], 10e-6, 1e-6, 1e-5
    for vds, vbs, vgs in CAP_BIASES:
        VG, VS, VD = vgs - vbs, -vbs, vds - vbs
        def d(k):
            up = [VG, VS, VD]
            down = [VG, VS, VD]
            up[k] += h
            down[k] -= h
            return (gate_charge(m, w, l, *up) - gate_charge(m, w, l, *down)) / (2 * h)
        c1, c2 = -d(1), -d(2)
        c3 = d(0) - c1 - c2
        print(f"    {{{vds}, {vbs}, {vgs}, {c1:.9e}, {c2:.9e}, {c3:.9e}}},")


def sweep(a, b, step):
    count = int(round((b - a) / step))
    return [a + k * step for k in range(count + 1)]


def main():
    rows = []
    ne, nq, pe = MODELS["ne"], MODELS["nq"], MODELS["pe"]
    for vg in sweep(0, 3, 0.05):
        # A source's current is the current into the device's drain, reversed.
        rows.append(("ekv_transfer", "I(vdlo)", vg, -drain_current(ne, 10e-6, 1e-6, 0.05, vg, 0, -0.5)))
        rows.append(("ekv_transfer", "I(vdhi)", vg, -drain_current(ne, 10e-6, 1e-6, 2, vg, 0, -0.5)))
        rows.append(("ekv_transfer", "I(vdp)", vg, -drain_current(pe, 20e-6, 1e-6, -2, -vg, 0, 0.5)))
    for vd in sweep(-0.4, 3, 0.05):
        for k, vg in ((1, 0.7), (2, 1.2), (3, 2.5)):
            rows.append(("ekv_output", f"I(vm{k})", vd, drain_current(ne, 10e-6, 1e-6, vd, vg, 0, -0.5)))
        rows.append(("ekv_output", "I(vm4)", vd, drain_current(nq, 10e-6, 0.8e-6, vd, 1.5, 0, 0)))
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("# EKV reference numbers from the published equations, written by make_reference.py.\n")
        f.write("# case quantity abscissa value\n")
        for case, quantity, x, value in rows:
            f.write(f"{case} {quantity} {x:.9e} {value:.9e}\n")
    print(f"wrote {len(rows)} values")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--caps"]:
        print_caps()
        sys.exit(0)
    sys.exit(main())

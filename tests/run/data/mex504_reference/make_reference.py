#!/usr/bin/env python3
"""Writes reference.txt: the DC reference numbers of the Mextram 504 decks beside
this script, computed from the model's published equations by this script alone.

Debian's ngspice (version 39) offers no Mextram model: a level=6 card is refused
("Unable to find definition of given model"), level=504 is replaced by level 1
("Level must be < 99") and level=2 is a Gummel-Poon transistor. So the decks are
solved here: the transistor's DC currents are written out from the equations of
the model (the level-504 form with the emitter-base Zener current, the split
buried-layer resistance and the extended avalanche model, without self-heating),
and the circuit of each deck (sources straight at the terminals) is solved for
the internal nodes by Newton's method with a numerical Jacobian, in double
precision. The decks run at the reference temperature (tref = 27 C, the circuit's
temperature), so that every temperature law reduces to its smoothing, except
gummel_hot.cir, which runs at 85 C. Every line
of reference.txt is

    <case> <quantity> <abscissa> <value>

with the sweep value as abscissa and 10 significant digits; quantities are the
source currents as Tarvex writes them (I(vbe), I(vce), I(vs): the current into
the source's positive terminal through the source).

Standard library only. Usage: make_reference.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
KQ = 8.617086918058125e-5
GMIN = 1e-15
GMAX = 1e12

# The card of the decks (gummel.cir, output.cir): every other parameter has its default.
CARD = dict(exavl=1, re=2, rbc=10, rbv=20, rcc=8, rcblx=3, rcbli=4, rcv=60, scrcv=400, ihc=3e-3, ik=20e-3,
            iss=4e-17, iks=2e-4, ibf=1e-15, ibr=2e-16, xibi=0.1, xrec=0.1, izeb=0, deg=0, wavl=0.8e-6,
            vavl=2.5, sfh=0.3, tref=27)
DEFAULTS = dict(is_=2.2e-17, ik=0.1, ver=2.5, vef=44, bf=215, ibf=2.7e-15, mlf=2, xibi=0, izeb=0, nzeb=22,
                bri=7, ibr=1e-15, vlr=0.2, xext=0.63, wavl=1.1e-6, vavl=3, sfh=0.3, re=5, rbc=23, rbv=18,
                rcc=12, rcblx=0, rcbli=0, rcv=150, scrcv=1250, ihc=4e-3, axi=0.3, cje=7.3e-14, vde=0.95,
                pe=0.4, xcje=0.4, cbeo=0, cjc=7.8e-14, vdc=0.68, pc=0.5, xp=0.35, mc=0.5, xcjc=0.032, cbco=0,
                mtau=1, taue=2e-12, taub=4.2e-12, tepi=4.1e-11, taur=5.2e-10, deg=0, xrec=0, aqbo=0.3, ae=0,
                ab=1, dais=0, aepi=2.5, aex=0.62, ac=2, acbl=2, dvgbf=0.05, dvgbr=0.045, vgb=1.17, vgc=1.18,
                vgj=1.15, vgzeb=1.15, avgeb=4.73e-4, tvgeb=636, dvgte=0.05, iss=0, iks=1e-12, vds=0.05,
                ps=0.01, vgs=0.1, as_=0, cjs=0, af=2, kf=2e-11, kfn=2e-11, kavl=0, exmod=1, exphi=1, exavl=0, tref=25)


def smooth_max_log(x, x0, a):
    if x < x0:
        return x0 + a * math.log1p(math.exp((x - x0) / a))
    return x + a * math.log1p(math.exp((x0 - x) / a))


def smooth_min_log(x, x0, a):
    if x < x0:
        return x - a * math.log1p(math.exp((x - x0) / a))
    return x0 - a * math.log1p(math.exp((x0 - x) / a))


def hyp_max(x, eps):
    return (x + math.sqrt(x * x + 4 * eps * eps)) / 2


def ext_exp(x):
    if x > 87.4237:
        e = math.exp(87.4237)
        return e * (1 + x - 87.4237)
    return math.exp(x)


def spow(b, e):
    if b > 0:
        return b ** e
    if b == 0:
        return 1.0 if e == 0 else 0.0
    r = (-b) ** e
    return -r if e == int(e) and int(e) % 2 else r


def diode(i_s, v, vt):
    """i_s (e^(v/vt) - 1), its conductance capped at gmax."""
    if i_s <= 0:
        return 0.0
    e = math.exp(min(v / vt, 700))
    if v / vt <= 700 and i_s * e / vt <= GMAX:
        return i_s * (e - 1)
    v0 = vt * math.log(GMAX * vt / i_s)
    return i_s * (math.exp(v0 / vt) - 1) + GMAX * (v - v0)


class Mextram:
    def __init__(self, card, temp_c):
        p = dict(DEFAULTS)
        for k, v in card.items():
            p[{"is": "is_", "as": "as_"}.get(k, k)] = v
        self.p = p
        tk, tr = temp_c + 273.15, p["tref"] + 273.15
        tn = tk / tr
        vt = KQ * tk
        dv = 1 / vt - 1 / (KQ * tr)
        self.vt = vt

        def diffusion(v, vg):
            return smooth_max_log(-3 * vt * math.log(tn) + v * tn + vg * (1 - tn), 0.05, vt)

        self.vde = diffusion(p["vde"], p["vgb"])
        self.vdc = diffusion(p["vdc"], p["vgc"])
        r_e = (p["vde"] / self.vde) ** p["pe"]
        yc = p["xp"] + (1 - p["xp"]) * (p["vdc"] / self.vdc) ** p["pc"]
        self.xp = p["xp"] / yc
        self.ver = p["ver"] * tn ** p["aqbo"] / r_e
        self.vef = p["vef"] * tn ** p["aqbo"] / yc
        self.bf = p["bf"] * tn ** (p["ae"] - p["ab"] - p["aqbo"]) * math.exp(-p["dvgbf"] * dv)
        self.bri = p["bri"] * math.exp(-p["dvgbr"] * dv)
        self.i_s = p["is_"] * tn ** (4 - p["ab"] - p["aqbo"] + p["dais"]) * math.exp(-p["vgb"] * dv)
        self.ik = p["ik"] * tn ** (1 - p["ab"])
        self.ibf = p["ibf"] * tn ** (6 - 2 * p["mlf"]) * math.exp(-p["vgj"] * dv / p["mlf"])
        self.ibr = p["ibr"] * tn ** 2 * math.exp(-0.5 * p["vgc"] * dv)
        self.iss = p["iss"] * tn ** (4 - p["as_"]) * math.exp(-p["vgs"] * dv)
        self.iks = p["iks"] * tn ** (1 - p["as_"])
        if p["is_"] != 0 and self.iss != 0:
            self.iks *= (self.i_s / p["is_"]) * (p["iss"] / self.iss)
        self.re = p["re"] * tn ** p["ae"]
        self.rbc = p["rbc"] * tn ** p["aex"]
        self.rbv = p["rbv"] * tn ** (p["ab"] - p["aqbo"])
        self.rcc = p["rcc"] * tn ** p["ac"]
        self.rcblx = p["rcblx"] * tn ** p["acbl"]
        self.rcbli = p["rcbli"] * tn ** p["acbl"]
        self.rcv = p["rcv"] * tn ** p["aepi"]
        self.vfe = self.vde * (1 - 3 ** (-1 / p["pe"]))
        self.bjc = (2 - self.xp) / (1 - self.xp)
        self.vfc = self.vdc * (1 - self.bjc ** (-1 / p["pc"]))
        self.axi_norm = 1 / (1 + p["axi"] * math.log1p(math.exp(-1 / p["axi"])))
        self.xd0 = p["wavl"] * math.sqrt(self.vdc / p["vavl"])
        self.avl_slope = 2 * p["vavl"] / p["wavl"] ** 2
        self.sfh_factor = (1 + p["sfh"]) / (1 + 2 * p["sfh"])
        self.vds = diffusion(p["vds"], p["vgs"])
        self.cje = p["cje"] * r_e
        self.cjc = p["cjc"] * yc
        self.cjs = p["cjs"] * (p["vds"] / self.vds) ** p["ps"]
        self.vfs = self.vds * (1 - 2 ** (-1 / p["ps"]))
        taub = p["taub"] * tn ** (p["aqbo"] + p["ab"] - 1)
        tepi = p["tepi"] * tn ** (p["aepi"] - 1)
        taur = p["taur"] * (taub + tepi) / (p["taub"] + p["tepi"])
        taue = p["taue"] * tn ** (p["ab"] - 2) * math.exp(-p["dvgte"] * dv)
        self.qe0 = taue * self.ik * (self.i_s / self.ik) ** (1 / p["mtau"])
        self.qb0 = taub * self.ik
        self.qepi0 = 4 * tepi * vt / self.rcv
        self.taur_ratio = taur / (taub + tepi)
        d = tk - 300
        bn_factor = 1.081 if d >= 225 else 1 + 7.2e-4 * d - 1.6e-6 * d * d
        self.an, self.bn = 7.03e7, 1.23e8 * bn_factor

    def currents(self, v):
        """Branch currents (from, to, value) at the node voltages v (a dict)."""
        p, vt = self.p, self.vt
        vb2c1, vb2c2, vb2e1 = v["b2"] - v["c1"], v["b2"] - v["c2"], v["b2"] - v["e1"]
        vb1e1, vb1b2, vb1c4 = v["b1"] - v["e1"], v["b1"] - v["b2"], v["b1"] - v["c4"]
        vbc3, vsc1 = v["b"] - v["c3"], v["s"] - v["c1"]
        i_s, ihc, rcv, scrcv, vdc = self.i_s, p["ihc"], self.rcv, p["scrcv"], self.vdc
        # Main current terms and the epilayer (Kull).
        i_f = diode(i_s, vb2e1, vt)
        ife = i_s + i_f
        ew, e0 = ext_exp((vb2c1 - vdc) / vt), ext_exp((vb2c2 - vdc) / vt)
        kw, k0 = math.sqrt(1 + 4 * ew), math.sqrt(1 + 4 * e0)
        pw = 2 * ew / (1 + kw)
        ec = vt * (k0 - kw - math.log((k0 + 1) / (kw + 1)))
        vc1c2 = vb2c2 - vb2c1
        ic1c2 = (ec + vc1c2) / rcv
        if ic1c2 > 0:
            vqs = hyp_max(vdc + 2 * vt * math.log(1 + ic1c2 * rcv / (2 * vt)) - vb2c1, 0.1 * vdc)
            iqs = vqs * (vqs + ihc * scrcv) / scrcv / (vqs + ihc * rcv)
            alpha = smooth_max_log(ic1c2 / iqs, 1, p["axi"]) * self.axi_norm
            vyi = vqs / ihc / scrcv
            yi = (1 + math.sqrt(1 + 4 * alpha * vyi * (1 + vyi))) / (2 * alpha * (1 + vyi))
            xiw = 1 - yi / (1 + pw * yi)
            gp0 = xiw * ic1c2 * rcv / (2 * vt)
            g = (gp0 - 1) / 2
            s = 2 * gp0 + pw * (pw + gp0 + 1)
            p0 = g + math.sqrt(g * g + s) if g > 0 else s / (math.sqrt(g * g + s) - g)
            if p0 < math.exp(-40):
                p0 = 0.0
            eb2c2 = math.exp(vdc / vt) * p0 * (p0 + 1)
            icap = min(ic1c2 * ihc / (ihc + ic1c2), 0.9999 * ihc)
        else:
            p0 = 2 * e0 / (k0 + 1)
            eb2c2 = math.exp(vdc / vt) * e0
            if abs(vc1c2) / vt < 1e-5 or abs(ec) / vt < (kw + k0) * math.exp(-40):
                pav = (p0 + pw) / 2
                xiw = pav / (1 + pav)
            else:
                xiw = ec / (ec + vc1c2)
            icap = ic1c2
        i_r = i_s * eb2c2
        # Depletion and the Early factors.
        pe, pc = p["pe"], p["pc"]
        vje = smooth_min_log(vb2e1, self.vfe, 0.1 * self.vde)
        vte = self.vde / (1 - pe) * (1 - spow(1 - vje / self.vde, 1 - pe)) + 3 * (vb2e1 - vje)
        if ic1c2 > 0:
            b1 = 0.5 * scrcv * (ic1c2 - ihc)
            vxi0 = b1 + math.sqrt(b1 * b1 + scrcv * rcv * ihc * ic1c2)
            vch = vdc * (0.1 + 2 * ic1c2 / (ic1c2 + iqs))
        else:
            vxi0 = vc1c2
            vch = 0.1 * vdc
        vjunc = vb2c1 + vxi0
        fi = spow(1 - icap / ihc, p["mc"])
        vjc = smooth_min_log(vjunc, self.vfc, vch)
        vcv = vdc / (1 - pc) * (1 - fi * spow(1 - vjc / vdc, 1 - pc)) + fi * self.bjc * (vjunc - vjc)
        vtc = (1 - self.xp) * vcv + self.xp * vb2c1
        q1 = hyp_max(1 + vte / self.ver + vtc / self.vef, 0.05)
        f = 4 * i_s / self.ik * math.exp(vb2e1 / vt)
        n0 = f / (1 + math.sqrt(1 + f))
        f2 = 4 * i_s / self.ik * eb2c2
        nb = f2 / (1 + math.sqrt(1 + f2))
        qb = q1 * (1 + (n0 + nb) / 2)
        i_n = (ife - i_r) / qb
        gbv = q1 * (1 + (n0 + nb) / 2) / (3 * self.rbv)
        u = vb1b2 / vt
        eb1 = math.exp(u) if u <= 20 else math.exp(20) * (u - 19)
        ib1b2 = gbv * (2 * vt * (eb1 - 1) + vb1b2)
        # Avalanche, extended.
        iavl = gem = 0.0
        if ic1c2 > 0 and vb2c1 < vdc:
            wavl = p["wavl"]
            weff = wavl * (1 - xiw / 2) ** 2 if p["exavl"] else wavl
            xd = self.xd0 * math.sqrt(1 - vb2c1 / vdc) / math.sqrt(1 - icap / ihc)
            wd = xd * weff / math.sqrt(xd * xd + weff * weff)
            eav = (vdc - vb2c1) / wd
            e0f = eav + 0.5 * wd * self.avl_slope * (1 - icap / ihc)
            em = e0f
            if p["exavl"]:
                shw = 1 + 2 * p["sfh"] * (1 + 2 * xiw)
                efi = self.sfh_factor - ic1c2 / ihc / shw
                ew_ = eav - 0.5 * wd * self.avl_slope * efi
                em = (ew_ + e0f + math.sqrt((ew_ - e0f) ** 2 + 0.1 * eav * eav * icap / ihc)) / 2
            if eav < 0.9999999 * em:
                lam = 0.5 * wd * em / (em - eav)
                gem = self.an / self.bn * em * lam * (math.exp(-self.bn / em) -
                                                     math.exp(-self.bn / em * (1 + weff / lam)))
            else:
                gem = self.an * weff * math.exp(-self.bn / em)
            gmax = (vt * gbv / ic1c2 + self.re * gbv) / (1 + self.rbc * gbv) + qb / self.bf
            iavl = ic1c2 * gem / (gem + gem / gmax + 1)
        # Base currents.
        xibi, xrec = p["xibi"], p["xrec"]
        ib1 = (1 - xibi) / self.bf * ((1 - xrec) * i_f + xrec * (ife + i_r - 2 * i_s) * (1 + vtc / self.vef))
        ibs = diode(xibi * i_s / self.bf, vb1e1, vt)
        ib2 = diode(self.ibf, vb2e1, p["mlf"] * vt)
        eh = math.exp(vb1c4 / (2 * vt))
        ib3 = self.ibr * (eh * eh - 1) / (eh + math.exp(0.5 * p["vlr"] / vt))

        def density(vv):
            ff = 4 * i_s / self.ik * math.exp(vv / vt)
            return ff / (1 + math.sqrt(1 + ff))

        def substrate(vv):
            e = math.exp(vv / vt)
            return 2 * self.iss * (e - 1) / (1 + math.sqrt(1 + 4 * i_s / self.iks * e))

        xext = p["xext"]
        iex = (0.5 * self.ik * density(vb1c4) - i_s) / self.bri * (1 - xext)
        isub = substrate(vb1c4) * (1 - xext)
        ximex = xext * (0.5 * self.ik * density(vbc3) - i_s) / self.bri
        ximsub = xext * substrate(vbc3)
        vexbias = xext * self.rcc * (self.iss + i_s / self.bri)
        vex = vt * (2 - math.log(vexbias / vt))
        vbex = hyp_max(vbc3 - vex, 0.055)
        fex = vbex / (self.rcc * (ximex + ximsub) + vexbias + vbex)
        isf = diode(self.iss, vsc1, vt)
        self.last = dict(vte=vte, vtc=vtc, q1=q1, n0=n0, nb=nb, xiw=xiw, p0=p0, pw=pw, vje=vje, f=f, fex=fex,
                         xnbex=density(vbc3), nbex=density(vb1c4), ifrqb=(ife + i_r) / qb, iavl=iavl, gem=gem,
                         ib1=ib1, ib2=ib2, ib3=ib3, ibs=ibs, iex=iex, xiex=fex * ximex, isub=isub,
                         xisub=fex * ximsub, gbv=gbv, vb1b2=vb1b2)
        return [("b2", "c2", -iavl), ("b1", "b2", ib1b2), ("b2", "e1", ib1 + ib2), ("b1", "c4", ib3 + iex),
                ("c1", "c2", ic1c2), ("c2", "e1", i_n), ("s", "c1", isf), ("b1", "s", isub), ("b1", "e1", ibs),
                ("b", "c3", fex * ximex), ("b", "s", fex * ximsub)]

    def charges(self, v):
        """Charges (between, and, value) at the node voltages v."""
        p, vt = self.p, self.vt
        self.currents(v)
        x = self.last
        vb2e1, vb1b2 = v["b2"] - v["e1"], v["b1"] - v["b2"]
        vb1e1, vb1c4, vbc3, vsc1 = v["b1"] - v["e1"], v["b1"] - v["c4"], v["b"] - v["c3"], v["s"] - v["c1"]
        pe, pc, xcje, xext, xcjc = p["pe"], p["pc"], p["xcje"], p["xext"], p["xcjc"]
        k = 1 / (vt * p["mtau"])
        qe = self.qe0 * (math.exp(vb2e1 * k) - 1)
        cap_e = self.qe0 * k * math.exp(vb2e1 * k)
        qte = (1 - xcje) * self.cje * x["vte"]
        sj = 1 / (1 + math.exp((vb2e1 - self.vfe) / (0.1 * self.vde)))
        cap_te = (1 - xcje) * self.cje * ((1 - x["vje"] / self.vde) ** (-pe) * sj + 3 * (1 - sj))
        qtc = xcjc * self.cjc * x["vtc"]
        qbe = 0.5 * self.qb0 * x["q1"] * x["n0"]
        qbc = 0.5 * self.qb0 * x["q1"] * x["nb"]
        qepi = 0.5 * self.qepi0 * x["xiw"] * (x["p0"] + x["pw"] + 2)
        dn0 = x["f"] / vt / (2 * math.sqrt(1 + x["f"]))
        qb1b2 = 0.2 * vb1b2 * (cap_te + 0.5 * self.qb0 * x["q1"] * dn0 + cap_e)
        qbc += qbe / 3
        qbe *= 2 / 3

        def extrinsic(vv, nbex):
            e = math.exp((vv - self.vdc) / vt)
            return self.taur_ratio * (0.5 * self.qb0 * nbex + self.qepi0 * 2 * e / (1 + math.sqrt(1 + 4 * e)))

        def depletion(vv):
            vj = smooth_min_log(vv, self.vfc, 0.1 * self.vdc)
            vtex = self.vdc / (1 - pc) * (1 - (1 - vj / self.vdc) ** (1 - pc)) + self.bjc * (vv - vj)
            return (1 - xcjc) * self.cjc * ((1 - self.xp) * vtex + self.xp * vv)

        qb1c4 = (1 - xext) * extrinsic(vb1c4, x["nbex"]) + (1 - xext) * depletion(vb1c4)
        qbc3 = xext * depletion(vbc3) + xext * x["fex"] * extrinsic(vbc3, x["xnbex"])
        vjes = smooth_min_log(vb1e1, self.vfe, 0.1 * self.vde)
        qtes = xcje * self.cje * (self.vde / (1 - pe) * (1 - (1 - vjes / self.vde) ** (1 - pe)) + 3 * (vb1e1 - vjes))
        vjs = smooth_min_log(vsc1, self.vfs, 0.1 * self.vds)
        ps = p["ps"]
        qts = self.cjs * (self.vds / (1 - ps) * (1 - (1 - vjs / self.vds) ** (1 - ps)) + 2 * (vsc1 - vjs))
        return [("b", "c", p["cbco"] * (v["b"] - v["c"])), ("b", "e", p["cbeo"] * (v["b"] - v["e"])),
                ("s", "c1", qts), ("b1", "e1", qtes), ("b1", "c4", qb1c4), ("b", "c3", qbc3),
                ("b2", "e1", qte + qbe + qe), ("b2", "c2", qtc + qbc + qepi), ("b1", "b2", qb1b2)]

    def conductances(self):
        pairs = [("b", "b1", 1 / self.rbc), ("c", "c3", 1 / self.rcc), ("c4", "c1", 1 / self.rcbli),
                 ("c4", "c3", 1 / self.rcblx), ("e", "e1", 1 / self.re)]
        for a, b in [("b2", "e1"), ("b2", "c2"), ("b1", "b2"), ("s", "c1"), ("b1", "c4"), ("c1", "c2"),
                     ("b", "c3"), ("b1", "e1"), ("s", "b1"), ("s", "b"), ("e1", "c2")]:
            pairs.append((a, b, GMIN))
        return pairs


INTERNAL = ["e1", "c3", "b1", "c4", "c1", "b2", "c2"]


def leaving(dev, v):
    out = {k: 0.0 for k in v}
    for a, b, i in dev.currents(v):
        out[a] += i
        out[b] -= i
    for a, b, g in dev.conductances():
        i = g * (v[a] - v[b])
        out[a] += i
        out[b] -= i
    return out


def solve(dev, terminals, guess):
    v = dict(terminals)
    v.update(guess)
    for _ in range(200):
        f = leaving(dev, v)
        r = [f[k] for k in INTERNAL]
        n = len(INTERNAL)
        jac = [[0.0] * n for _ in range(n)]
        for j, kj in enumerate(INTERNAL):
            h = 1e-7
            vv = dict(v)
            vv[kj] += h
            fu = leaving(dev, vv)
            vv[kj] -= 2 * h
            fd = leaving(dev, vv)
            for i, ki in enumerate(INTERNAL):
                jac[i][j] = (fu[ki] - fd[ki]) / (2 * h)
        dx = gauss(jac, [-x for x in r])
        step = max(abs(x) for x in dx)
        scale = min(1.0, 0.1 / step) if step > 0 else 1.0
        for k, x in zip(INTERNAL, dx):
            v[k] += scale * x
        if step < 1e-13:
            break
    return v, leaving(dev, v)


def gauss(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        piv = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[piv] = m[piv], m[c]
        for r in range(c + 1, n):
            f = m[r][c] / m[c][c]
            for k in range(c, n + 1):
                m[r][k] -= f * m[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (m[r][n] - sum(m[r][k] * x[k] for k in range(r + 1, n))) / m[r][r]
    return x


def nodal(pairs, v):
    out = {k: 0.0 for k in v}
    for a, b, q in pairs:
        out[a] += q
        out[b] -= q
    return out


def small_signal(dev, v, nodes):
    """Conductances and capacitances over `nodes` at the solution v (central differences)."""
    g = [[0.0] * len(nodes) for _ in nodes]
    c = [[0.0] * len(nodes) for _ in nodes]
    for j, kj in enumerate(nodes):
        h = 1e-6
        up, down = dict(v), dict(v)
        up[kj] += h
        down[kj] -= h
        iu, idn = leaving(dev, up), leaving(dev, down)
        qu, qd = nodal(dev.charges(up), up), nodal(dev.charges(down), down)
        for i, ki in enumerate(nodes):
            g[i][j] = (iu[ki] - idn[ki]) / (2 * h)
            c[i][j] = (qu[ki] - qd[ki]) / (2 * h)
    return g, c


K_NOISE, Q_NOISE = 1.3806503e-23, 1.602176462e-19


def output_noise(card, vcc, vbe, rc, frequencies):
    """V(onoise) of the stage VCC - RC - collector, base held at vbe: the 22 sources of the
    transistor and the load's thermal noise, each through its transfer impedance to V(c)."""
    dev = Mextram(card, 27.0)
    p = dev.p
    # The collector voltage with the load: solve the stage's DC first (the load closes at c).
    vc = vcc
    for _ in range(60):
        guess = {k: (vbe if k.startswith("b") else (0.0 if k == "e1" else vc)) for k in INTERNAL}
        v, f = solve(dev, {"b": vbe, "c": vc, "e": 0.0, "s": 0.0}, guess)
        step = ((vcc - vc) / rc - f["c"]) / (1 / rc + 1e-3)
        vc += step
        if abs(step) < 1e-14:
            break
    leaving(dev, v)
    x = dev.last
    temp = 300.15
    nodes = ["c"] + INTERNAL
    g, c = small_signal(dev, v, nodes)
    g[0][0] += 1 / rc
    af, kf, kfn, mlf, xibi, xext = p["af"], p["kf"], p["kfn"], p["mlf"], p["xibi"], p["xext"]
    a = p.get("kavl", 0) * x["iavl"]
    thermal = lambda r: 4 * K_NOISE * temp / r
    shot = lambda i: abs(2 * Q_NOISE * i)
    sources = [
        ("c", "c3", thermal(dev.rcc)), ("c3", "c4", thermal(dev.rcblx)), ("c4", "c1", thermal(dev.rcbli)),
        ("b", "b1", thermal(dev.rbc)),
        ("b1", "b2", 4 * K_NOISE * temp * (4 * math.exp(x["vb1b2"] / dev.vt) + 5) / 3 * x["gbv"]),
        ("e", "e1", thermal(dev.re)), ("c2", "e1", shot(x["ifrqb"])),
        ("c2", "e1", shot(a * (2 * x["gem"] + 3))), ("b2", "e1", shot(a * (2 * x["gem"] + 1))),
        ("c2", "e1", shot(a * (2 * x["gem"] + 2))), ("b2", "e1", shot(abs(x["ib1"]) + abs(x["ib2"]))),
        ("b1", "c1", shot(x["ib3"])), ("b1", "e1", shot(x["ibs"])), ("b1", "c4", shot(x["iex"])),
        ("b", "c3", shot(x["xiex"])), ("b1", "s", shot(x["isub"])), ("b", "s", shot(x["xisub"])),
        ("0", "c", thermal(rc)),
    ]
    flicker = [
        ("b2", "e1", kf * (1 - xibi) ** (1 - af) * abs(x["ib1"]) ** af +
         kfn * abs(x["ib2"]) ** (af * (2 - mlf) + 2 * (mlf - 1))),
        ("b1", "c1", kf * abs(x["ib3"]) ** af), ("b1", "e1", kf * xibi ** (1 - af) * abs(x["ibs"]) ** af),
        ("b1", "c4", kf * (1 - xext) ** (1 - af) * abs(x["iex"]) ** af),
        ("b", "c3", kf * xext ** (1 - af) * abs(x["xiex"]) ** af),
    ]
    rows = []
    n = len(nodes)
    for fr in frequencies:
        w = 2 * math.pi * fr
        y = [[complex(g[i][j], w * c[i][j]) for j in range(n)] for i in range(n)]

        def gain2(pa, pb):
            rhs = [0j] * n
            if pa in nodes:
                rhs[nodes.index(pa)] += 1
            if pb in nodes:
                rhs[nodes.index(pb)] -= 1
            if not any(rhs):
                return 0.0
            return abs(gauss(y, rhs)[0]) ** 2

        total = sum(dens * gain2(pa, pb) for pa, pb, dens in sources)
        total += sum(dens / fr * gain2(pa, pb) for pa, pb, dens in flicker)
        rows.append((fr, math.sqrt(total)))
    return rows


def y_parameters(card, vbe, vce, frequencies):
    """-y11 and -y21 (the source currents of a unit AC voltage on the base, the collector held)."""
    dev = Mextram(card, 27.0)
    guess = {k: (vbe if k.startswith("b") else (0.0 if k == "e1" else vce)) for k in INTERNAL}
    v, _ = solve(dev, {"b": vbe, "c": vce, "e": 0.0, "s": 0.0}, guess)
    nodes = ["b", "c"] + INTERNAL
    g, c = small_signal(dev, v, nodes)
    rows = []
    n = len(INTERNAL)
    for f in frequencies:
        w = 2 * math.pi * f
        y = [[complex(g[i][j], w * c[i][j]) for j in range(len(nodes))] for i in range(len(nodes))]
        # Internal nodes: Y_ii x = -Y_ib (base at 1, collector at 0).
        a = [[y[2 + i][2 + j] for j in range(n)] for i in range(n)]
        rhs = [-y[2 + i][0] for i in range(n)]
        x = gauss(a, rhs)
        full = [1.0, 0.0] + x
        ib = sum(y[0][j] * full[j] for j in range(len(nodes)))
        ic = sum(y[1][j] * full[j] for j in range(len(nodes)))
        rows.append((f, -ib, -ic))
    return rows


def sweep(vbe_values, vce_values, temp_c=27.0):
    dev = Mextram(CARD, temp_c)
    rows = []
    guess = {k: 0.0 for k in INTERNAL}
    for vbe in vbe_values:
        for vce in vce_values:
            terminals = {"b": vbe, "c": vce, "e": 0.0, "s": 0.0}
            guess = {k: guess[k] if any(guess.values()) else (vbe if k.startswith("b") else
                                                                  (0.0 if k == "e1" else vce)) for k in INTERNAL}
            v, f = solve(dev, terminals, guess)
            guess = {k: v[k] for k in INTERNAL}
            # A source's current flows from its positive terminal through it: minus what enters the device.
            rows.append((vbe, vce, -f["b"], -f["c"], -f["s"]))
    return rows


def main():
    lines = ["# Mextram 504 DC reference from the model equations (make_reference.py)"]
    gummel = [0.40 + 0.025 * k for k in range(23)]
    for vbe, vce, ib, ic, isub in sweep(gummel, [1.0]):
        for name, val in (("I(vbe)", ib), ("I(vce)", ic), ("I(vs)", isub)):
            lines.append(f"gummel {name} {vbe:.10g} {val:.10g}")
    for vbe, vce, ib, ic, isub in sweep([0.30 + 0.025 * k for k in range(23)], [1.0], 85.0):
        for name, val in (("I(vbe)", ib), ("I(vce)", ic), ("I(vs)", isub)):
            lines.append(f"gummel_hot {name} {vbe:.10g} {val:.10g}")
    output = [0.05 * k for k in range(1, 201)]
    for vbe, vce, ib, ic, isub in sweep([0.85], output):
        for name, val in (("I(vbe)", ib), ("I(vce)", ic), ("I(vs)", isub)):
            lines.append(f"output {name} {vce:.10g} {val:.10g}")
    card = dict(CARD, cjs=1e-13, vds=0.6, ps=0.3, vgs=1.2, cbeo=2e-15, cbco=3e-15)
    frequencies = [10 ** (5 + k / 5) for k in range(31)]
    for f, ib, ic in y_parameters(card, 0.82, 2.0, frequencies):
        for name, val in (("I(vb)", ib), ("I(vc)", ic)):
            lines.append(f"ac_yparams mag({name}) {f:.10g} {abs(val):.10g}")
            lines.append(f"ac_yparams ph({name}) {f:.10g} {math.degrees(math.atan2(val.imag, val.real)):.10g}")
    for fr, onoise in output_noise(dict(card, kavl=1), 5.0, 0.8, 2e3, [10 ** (3 + k / 5) for k in range(36)]):
        lines.append(f"noise_stage V(onoise) {fr:.10g} {onoise:.10g}")
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

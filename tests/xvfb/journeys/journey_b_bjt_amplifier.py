#!/usr/bin/env python3
# The examples' common-emitter amplifier drawn on a new sheet with a model picked from the shipped bipolar
# list: the log's expanded listing gives that model's Is, F10 on the collector adds Ic(Q1), and the .ac gain
# at 10 kHz is within 1 % of the hand value (bias from the model's DC equations, then its hybrid-pi model).
import math
import os
import re

from tarvex_driver import Schematic, button, check, read_text, run, wait_until
from raw_file import read_log, read_raw

MODEL = "KV2210"
VCC, R1, R2, RC, RE, C1 = 12.0, 47e3, 10e3, 4.7e3, 1e3, 1e-6  # RE and C1 keep their symbols' values
F = 10e3


def journey(s):
    s.start("-SoftwareUpdated")
    sheet = Schematic(s, s.window("Untitled"))
    expanded_listing_on(s, sheet.window)

    # Sheet units, y down. The transistor's collector (160, -112), base (96, -64), emitter (160, -16).
    sheet.place("npn", (96, -112))
    sheet.place("res", (-16, -160), (-16, -64))  # R1 from vcc to b, R2 from b to ground
    sheet.place("res", (208, -208), (144, -16))  # RC from vcc to out, RE from the emitter to ground
    sheet.place("voltage", (-256, -176), (-256, 16))  # VCC, then VIN
    sheet.place("cap", (-176, 16))
    sheet.wire((0, -64), (96, -64))
    sheet.wire((160, -112), (224, -112))
    sheet.ground((-256, -80), (-256, 112), (0, 32), (160, 80))
    sheet.label("vcc", (-256, -176), (0, -160), (224, -208))
    sheet.label("in", (-256, 16), (-160, 16))
    sheet.label("b", (-160, 80), (0, -64))
    sheet.label("out", (224, -112))
    for point, value in (((0, -112), "47k"), ((0, -16), "10k"), ((224, -160), "4.7k"), ((-256, -128), "12"),
                         ((-256, 64), "AC 1")):
        editor = sheet.right_click(point)
        field = next(t for t in editor.find_all("text") if t.extents()[2] > 0)  # the value field comes first
        s.press_widget(field)
        s.key("ctrl+a")
        s.type(value)
        sheet.ok(editor)

    editor = sheet.right_click((136, -64))
    check("Edit Bipolar Transistor Q1" in [l.name for l in editor.find_all("label")],
          "a right click on the transistor opened no bipolar editor")
    s.press_widget(button(editor, "Pick New Model"))
    browser = s.window("Select a Model")
    row = browser.need("table cell", MODEL)
    model_line = next(c.name for c in browser.find_all("table cell")
                      if c.extents()[1] == row.extents()[1] and c.name.lower().startswith(".model"))
    print("picked:", model_line)
    check(model_line in shipped_models(s), f"the browser's {MODEL} is not the shipped standard.bjt's")
    s.press_widget(row)
    s.press_widget(button(browser, "OK"))
    wait_until("the model browser to close", lambda: not browser.showing())
    if editor.showing():
        sheet.ok(editor)
    sheet.directive(".ac dec 10 1k 100k", (-256, 176))

    raw = sheet.run(os.path.join(s.documents, "amp.asc"))
    log = read_log(os.path.join(s.documents, "amp.log"))
    netlist = read_text(os.path.join(s.documents, "amp.net"))
    print("netlist:\n" + netlist)
    check(re.search(rf"^Q1 \S+ b \S+ 0 {MODEL}\b", netlist, re.M | re.I) or
          re.search(rf"^Q1 .* {MODEL}\s*$", netlist, re.M), f"Q1 is not netlisted with {MODEL}")
    params = model_parameters(model_line)
    listing = log[log.find("--- Expanded Netlist ---"):] if "--- Expanded Netlist ---" in log else ""
    check(re.search(rf"\.model\s+{MODEL}\b.*\bIs=20f", listing, re.I | re.S) is not None,
          f"the log's expanded listing does not list {MODEL} with its Is:\n{log}")

    sheet.probe((160, -112))
    # The window labels the trace with the name the run wrote into the waveform file, in which the engine
    # gives a transistor's terminal currents its lower-cased instance name.
    s.locate(s.window("amp.raw"), "mono-14px", "Ic(q1)", picture="journey_b_waveform.png")

    plot = read_raw(raw)
    vout, vin = plot.at("V(out)", F), plot.at("V(in)", F)
    gain = abs(vout / vin)
    hand, ic = hand_gain(params, F)
    print(f"|V(out)/V(in)| at 10 kHz: {gain:.6g} ({20 * math.log10(gain):.3f} dB); hand value {abs(hand):.6g} "
          f"with Ic = {ic * 1e3:.4g} mA")
    check(abs(gain - abs(hand)) <= 0.01 * abs(hand), "the mid-band gain is not the hand value")
    collector = plot.at("Ic(q1)", F)
    check(abs(abs(collector) * RC - abs(vout)) <= 0.01 * abs(vout),
          f"Ic(Q1) at 10 kHz ({abs(collector):.4g} A) is not V(out) over RC")


def expanded_listing_on(s, window):
    """Tools > Control Panel, Operation: "Write the expanded netlist to the log"."""
    s.menu(window, "Tools", "Control Panel")
    panel = s.window("Control Panel")
    panel.need("page tab", "Operation").act()  # the tab bar scrolls, and its tabs move under a click
    box = panel.need("check box", "Write the expanded netlist to the log")
    if not box.checked():
        s.press_widget(box)
    wait_until("the expanded listing to be ticked", box.checked)
    s.press_widget(button(panel, "OK"))
    wait_until("the Control Panel to close", lambda: not panel.showing())


def shipped_models(s):
    text = read_text(os.path.join(s.lib, "cmp", "standard.bjt"))
    return " ".join(text.replace("\n+", " ").split())


def model_parameters(line):
    values = {}
    scale = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "k": 1e3}
    for name, number, suffix in re.findall(r"(\w+)=([-+0-9.eE]+)([a-zA-Z]*)", line):
        values[name.capitalize() if name.lower() != "vaf" else "Vaf"] = float(number) * scale.get(suffix[:1], 1.0)
    return values


def hand_gain(m, f):
    """V(out)/V(in) of the amplifier: the bias from the forward model (If =
    Is (exp(Vbe/Vt) - 1), Ib = If/Bf, Ic = If (1 - Vbc/Vaf), the resistances
    Rb, Re, Rc), then the hybrid-pi model (gm, r-pi, ro, Cpi = Cje + Tf gm,
    Cmu = Cjc) with C1, R1 || R2, RC and RE, solved as a nodal system."""
    Is, Bf, Vaf, Rb, Rc, Re = m["Is"], m["Bf"], m["Vaf"], m["Rb"], m["Rc"], m["Re"]
    vt = 1.380649e-23 * 300.15 / 1.602176634e-19
    vth, rth = VCC * R2 / (R1 + R2), R1 * R2 / (R1 + R2)

    def bias(vbe):
        forward = Is * (math.exp(vbe / vt) - 1)
        ib, ic, vbc = forward / Bf, forward, 0.0
        for _ in range(60):
            ve = (ic + ib) * (RE + Re)
            vbc = ve + vbe - (VCC - ic * (RC + Rc))
            ic = forward * (1 - vbc / Vaf)
        return vth - ib * (rth + Rb) - vbe - (ic + ib) * (RE + Re), ic, vbc, forward

    low, high = 0.3, 0.95
    for _ in range(200):
        mid = (low + high) / 2
        low, high = (mid, high) if bias(mid)[0] > 0 else (low, mid)
    _, ic, vbc, forward = bias(low)
    gm = forward / vt * (1 - vbc / Vaf)
    gpi, go = forward / (Bf * vt), forward / Vaf
    s_ = 2j * math.pi * f
    cpi, cmu = m.get("Cje", 0.0) + m.get("Tf", 0.0) * gm, m.get("Cjc", 0.0)
    # Nodes: 0 base, 1 inner base, 2 inner emitter, 3 emitter, 4 inner collector, 5 out; V(in) = 1.
    n = 6
    G = [[0j] * n for _ in range(n)]
    I = [0j] * n

    def admittance(a, b, y):
        for p, q in ((a, b), (b, a)):
            if p is not None:
                G[p][p] += y
                if q is not None:
                    G[p][q] -= y

    G[0][0] += s_ * C1
    I[0] += s_ * C1
    admittance(0, None, 1 / rth)
    admittance(0, 1, 1 / Rb)
    admittance(1, 2, gpi + s_ * cpi)
    admittance(1, 4, s_ * cmu)
    admittance(2, 3, 1 / Re)
    admittance(3, None, 1 / RE)
    admittance(4, 5, 1 / Rc)
    admittance(5, None, 1 / RC)
    admittance(4, 2, go)
    G[4][1] += gm
    G[4][2] -= gm
    G[2][1] -= gm
    G[2][2] += gm
    return solve(G, I)[5], ic


def solve(A, b):
    n = len(b)
    M = [row[:] + [b[i]] for i, row in enumerate(A)]
    for k in range(n):
        p = max(range(k, n), key=lambda r: abs(M[r][k]))
        M[k], M[p] = M[p], M[k]
        for r in range(k + 1, n):
            f = M[r][k] / M[k][k]
            for c in range(k, n + 1):
                M[r][c] -= f * M[k][c]
    x = [0j] * n
    for k in range(n - 1, -1, -1):
        x[k] = (M[k][n] - sum(M[k][c] * x[c] for c in range(k + 1, n))) / M[k][k]
    return x


run(journey)

#!/usr/bin/env python3
# A first circuit as the README tells it: a new sheet from the start window, a source, resistor and capacitor
# from the component browser, wired, grounded, labelled, the source set to 5 V, .tran, F9, F10 on the label
# and the capacitor, and cursor 1 on V(out) reading 63.2 % of the step at t = RC.
import math
import os

from tarvex_driver import Schematic, button, check, cursor_readout, netlist_lines, run, shown_number
from raw_file import read_raw

STEP, R, C = 5.0, 1e3, 1e-6  # the source typed below and the symbols' own values
TAU = R * C


def journey(s):
    s.start()
    start = s.window("Start Tarvex")
    s.press_widget(button(start, "New Schematic"))
    sheet = Schematic(s, s.window("Untitled"))

    # Sheet units, y down: the source's pins at (0, 0) and (0, 96); the
    # resistor's at (128, -64) and (128, 32), where the capacitor's top pin
    # meets it; the capacitor's lower pin at (128, 96).
    sheet.place("voltage", (0, 0))
    sheet.place("res", (112, -64))
    sheet.place("cap", (112, 32))
    sheet.wire((128, -64), (0, 0))
    sheet.ground((0, 96), (128, 96))
    sheet.label("out", (128, 32))
    source = sheet.right_click((0, 48))
    check("Edit Voltage Source V1" in [w.name for w in source.find_all("label")],
          "a right click on the source opened no source editor")
    s.key("ctrl+a")
    s.type(f"{STEP:g}")
    sheet.ok(source)
    sheet.directive(".tran 2m uic", (0, 160))

    raw = sheet.run(os.path.join(s.documents, "rc.asc"))
    netlist = netlist_lines(os.path.join(s.documents, "rc.net"))
    print("netlist:", netlist)
    elements = {line.split()[0]: line.split() for line in netlist}
    check(elements.get("V1", [])[2:] == ["0", f"{STEP:g}"], f"the source's line is {elements.get('V1')}")
    check(elements.get("R1", [])[2:] == ["out", "1k"], f"the resistor's line is {elements.get('R1')}")
    check(elements.get("C1", [])[1:] == ["out", "0", "1u"], f"the capacitor's line is {elements.get('C1')}")
    check(elements["V1"][1] == elements["R1"][1], "the wire does not join the source and the resistor")
    check(".tran 2m uic" in netlist, "the netlist has no .tran line")

    plot = read_raw(raw)
    check(plot.has("V(out)") and plot.has("I(C1)"), f"the waveform file holds {plot.names}")
    expected = STEP * (1 - math.exp(-1))
    at_tau = plot.at("V(out)", TAU)
    print(f"V(out) at t = RC: {at_tau:.6g} V in the waveform file, {expected:.6g} V closed form")
    check(abs(at_tau - expected) <= 0.005 * expected, "V(out) at t = RC is not 63.2 % of the step")

    # F10: the label gives the node's voltage, the capacitor's body its current.
    sheet.probe((128, 32), (128, 64))
    wave = s.window("rc.raw")
    for trace in ("V(out)", "I(C1)"):
        s.locate("rc.raw", "mono-14px", trace, picture="journey_a_waveform.png")
    # A click on the trace's label attaches cursor 1 in the middle of the
    # time axis (0 to 2 ms): t = RC.
    s.click(*s.locate("rc.raw", "mono-14px", "V(out)"))
    readout = cursor_readout(s)
    print("cursor readout:", readout)
    check(readout["name0"] == "V(out)", f"cursor 1 is on {readout['name0']!r}")
    t, v = shown_number(readout["horz0"]), shown_number(readout["vert0"])
    check(abs(t - TAU) <= 0.005 * TAU, f"cursor 1 stands at {readout['horz0']}, not at t = RC")
    reading = STEP * (1 - math.exp(-t / TAU))
    print(f"cursor 1: {v:.6g} V at {t:.6g} s; closed form there {reading:.6g} V ({100 * v / STEP:.2f} % of the step)")
    check(abs(v - reading) <= 0.005 * reading, "the cursor does not read 63.2 % of the step at t = RC")
    check(wave.showing(), "the waveform window closed")


run(journey)

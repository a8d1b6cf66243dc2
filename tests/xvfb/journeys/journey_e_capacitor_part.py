#!/usr/bin/env python3
# A capacitor picked in its editor's part browser over the shipped standard.cap: its Rser, Lser, maker and
# part number reach the netlist, and the AC current of the part across a source is that of
# Rser + j w Lser + 1 / (j w C).
import csv
import math
import os

from tarvex_driver import Schematic, button, check, netlist_lines, run
from raw_file import read_raw

PART = "HT10-TA-6.3V"
SOURCE_CSV = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "frontend", "install",
                          "component_data", "standard_cap.csv")


def database_record(pn):
    """The record standard.cap is built from: maker, part, type, C [uF], V,
    Irms [A], Rser [ohm], Lser [nH]."""
    with open(SOURCE_CSV, newline="") as f:
        for row in csv.reader(line for line in f if not line.startswith("#")):
            if row[1] == pn:
                return {"mfg": row[0], "pn": row[1], "type": row[2], "C": float(row[3]) * 1e-6,
                        "Rser": float(row[6]), "Lser": float(row[7]) * 1e-9}
    raise KeyError(pn)


def journey(s):
    part = database_record(PART)
    s.start("-SoftwareUpdated")
    sheet = Schematic(s, s.window("Untitled"))
    sheet.place("voltage", (0, 0))
    sheet.place("cap", (112, 0))
    sheet.wire((0, 0), (128, 0))
    sheet.ground((0, 96), (128, 64))
    sheet.label("out", (64, 0))
    source = sheet.right_click((0, 48))
    s.key("ctrl+a")
    s.type("AC 1")
    sheet.ok(source)

    editor = sheet.right_click((128, 32))
    check(editor.name == "Capacitor", f"a right click on the capacitor opened {editor.name!r}")
    s.press_widget(button(editor, "Select Part"))
    browser = s.window("Select a Part")
    row = browser.need("table cell", PART)
    columns = [w.name for w in browser.find_all("table column header")]
    shown = dict(zip(columns, [c.name for c in browser.find_all("table cell")
                               if c.extents()[1] == row.extents()[1]]))
    print("the browser's row:", shown)
    check(abs(float(shown["Rser [\u03a9]"]) - part["Rser"]) < 1e-9 and
          abs(float(shown["Lser [nH]"]) * 1e-9 - part["Lser"]) < 1e-15 and shown["Mfg"] == part["mfg"],
          f"the browser shows {shown}, the database holds {part}")
    s.press_widget(row)
    s.press_widget(button(browser, "OK"))
    s.gone("Select a Part")
    s.gone("Capacitor")  # a part taken from the browser ends the editor with OK

    sheet.directive(".ac dec 20 1Meg 10Meg", (0, 160))
    raw = sheet.run(os.path.join(s.documents, "cap.asc"))
    lines = netlist_lines(os.path.join(s.documents, "cap.net"))
    print("netlist:", lines)
    line = next((l for l in lines if l.startswith("C1 ")), "")
    words = line.split()
    check(words[1:4] == ["out", "0", "1\u00b5"], f"the capacitor's line is {line!r}")
    for expected in (f'mfg="{part["mfg"]}"', f'pn="{part["pn"]}"', f'type="{part["type"]}"'):
        check(expected in line, f"the capacitor's line {line!r} lacks {expected}")
    values = dict(w.split("=", 1) for w in words[4:] if "=" in w and not w.startswith(("mfg", "pn", "type")))
    number = {"m": 1e-3, "n": 1e-9, "u": 1e-6, "\u00b5": 1e-6, "p": 1e-12}
    def value(text):
        return float(text[:-1]) * number[text[-1]] if text[-1] in number else float(text)
    check(abs(value(values.get("Rser", "0")) - part["Rser"]) <= 1e-9 * part["Rser"] + 1e-12,
          f"the line's Rser is {values.get('Rser')}, the database's {part['Rser']}")
    check(abs(value(values.get("Lser", "0")) - part["Lser"]) <= 1e-6 * part["Lser"],
          f"the line's Lser is {values.get('Lser')}, the database's {part['Lser']}")

    plot = read_raw(raw)
    f0 = 1 / (2 * math.pi * math.sqrt(part["Lser"] * part["C"]))
    worst = 0.0
    for f, i in zip(plot.columns[0], plot.column("I(C1)")):
        w = 2 * math.pi * abs(f)
        z = part["Rser"] + 1j * w * part["Lser"] + 1 / (1j * w * part["C"])
        expected = abs(1 / z)
        worst = max(worst, abs(abs(i) - expected) / expected)
    print(f"|I(C1)| from 1 MHz to 10 MHz (series resonance {f0 / 1e6:.3f} MHz, 1/Rser = {1 / part['Rser']:.4g} A): "
          f"largest difference from the closed form {100 * worst:.3f} %")
    check(worst <= 0.01, "the run's capacitor current is not that of the part's C, Rser and Lser")


run(journey)

#!/usr/bin/env python3
# A symbol drawn in the symbol window (a rectangle, two pins, Prefix R and Value 2k), saved, placed from the
# component browser's folder of the schematic, wired to a 1 V source and run: its line carries its pins'
# nets and its value, and its current is 1 V over 2k.
import os

from tarvex_driver import Schematic, button, check, netlist_lines, read_text, run, wait_until
from raw_file import read_raw


class SymbolCanvas:
    """The canvas of a new, empty symbol: symbol units -64 to 64 fitted into
    the tighter side at 0.99, the origin 2 pixels right of and 5 above the
    middle, y down."""

    def __init__(self, window):
        self.x, self.y, self.w, self.h = max(window.find_all("filler"),
                                             key=lambda f: f.extents()[2] * f.extents()[3]).extents()
        self.scale = 0.99 * min(self.w, self.h) / 128

    def at(self, sx, sy):
        return self.x + self.w / 2 + 2 + self.scale * sx, self.y + self.h / 2 - 5 + self.scale * sy


def journey(s):
    s.start("-SoftwareUpdated")
    sheet = Schematic(s, s.window("Untitled"))
    sheet.keys("ctrl+s")
    sheet.save_in_dialog(os.path.join(s.documents, "drawn.asc"), "Save Schematic")

    s.menu(sheet.window, "File", "New Symbol")
    editor = s.window("Untitled 2")
    canvas = SymbolCanvas(editor)
    s.focus(editor)
    s.key("w")  # a rectangle: two corners
    s.click(*canvas.at(-16, -32))
    s.move(*canvas.at(0, 0))
    s.click(*canvas.at(16, 32))
    s.key("Escape")
    for name, order, y in (("A", "1", -32), ("B", "2", 32)):
        s.focus(editor)
        s.key("p")
        pin = s.dialog()
        fields = {f.name: f for f in pin.find_all("text")}
        s.press_widget(fields["Pin name:"])
        s.key("ctrl+a")
        s.type(name)
        check(fields["SpiceOrder:"].text() == order, f"the pin sheet offers SpiceOrder {fields['SpiceOrder:'].text()}")
        s.press_widget(button(pin, "OK"))
        wait_until("the pin sheet to close", lambda: not pin.showing())
        s.move(*canvas.at(0, y * 1.25))
        s.click(*canvas.at(0, y))
        s.key("Escape")
    s.focus(editor)
    s.key("F2")
    table = s.dialog()
    cells = table.find_all("table cell")
    names = [c.name for c in cells]
    for attribute, value in (("Prefix", "R"), ("Value", "2k")):
        s.click(*cells[names.index(attribute) + 1].centre(), repeat=2)
        s.key("ctrl+a")
        s.type(value)
        s.key("Return")
    s.press_widget(button(table, "OK"))
    wait_until("the attribute table to close", lambda: not table.showing())
    s.focus(editor)
    s.key("ctrl+s")
    asy = s.wait_file(os.path.join(s.documents, "Symbol1.asy"))
    symbol = read_text(asy)
    print(symbol)
    for line in ("RECTANGLE Normal -16 -32 16 32", "SYMATTR Prefix R", "SYMATTR Value 2k", "PIN 0 -32",
                 "PINATTR PinName A", "PIN 0 32", "PINATTR PinName B"):
        check(line in symbol, f"the saved symbol lacks {line!r}")

    # The component browser lists the schematic's own folder as its second choice.
    sheet.keys("F2")
    browser = s.window("Select Component Symbol")
    folder = browser.need("combo box")
    s.press_widget(folder)
    s.key("Down", "Return")
    search = max(browser.find_all("text"), key=lambda t: t.extents()[1])  # the search field under the list
    wait_until("the schematic's folder in the browser", lambda: browser.find("tree").find("tree item", "Symbol1")
               or browser.find("tree").find(name="Symbol1"))
    s.press_widget(search)
    s.type("Symbol1")
    s.key("Return")
    s.gone("Select Component Symbol")
    sheet.clicks([(0, 32)])
    sheet.keys("Escape")
    sheet.place("voltage", (-128, 0))
    sheet.wire((-128, 0), (0, 0))
    sheet.ground((-128, 96), (0, 64))
    sheet.directive(".op", (-128, 160))
    raw = sheet.run()
    lines = netlist_lines(os.path.join(s.documents, "drawn.net"))
    print("netlist:", lines)
    drawn = [l.split() for l in lines if l.startswith("R")]
    source = next(l.split() for l in lines if l.startswith("V1 "))
    check(len(drawn) == 1 and drawn[0][1:] == [source[1], "0", "2k"],
          f"the drawn symbol's line is {drawn}, the source's {source}")
    plot = read_raw(raw)
    current = plot.column(f"I({drawn[0][0]})")[0]
    print(f"I({drawn[0][0]}) = {current:.6g} A (1 V over 2k: 5e-4 A)")
    check(abs(abs(current) - 5e-4) <= 1e-9, "the run's current is not that of 1 V over 2k")


run(journey)

#!/usr/bin/env python3
# Edits of a wired sheet that keep its circuit: a drag, a part duplicated into the original's place, the
# sheet turned, mirrored, cut and pasted; after each the netlist equals the one before (instance and
# generated net names aside), and Undo, step by step, brings back every saved file byte for byte.
import os
import shutil

from tarvex_driver import Schematic, check, netlist_lines, read_text, run, same_circuit, wait_until

# The whole circuit lies inside this box of sheet units, also turned and mirrored.
ALL = ((-250, -200), (250, 200))


def journey(s):
    s.start("-SoftwareUpdated")
    sheet = Schematic(s, s.window("Untitled"))
    # The source's pins at (-64, -48) and (-64, 48); the resistor's at (64, -96) and (64, 0), the capacitor's at
    # (64, 0) and (64, 64).
    sheet.place("voltage", (-64, -48))
    sheet.place("res", (48, -96))
    sheet.place("cap", (48, 0))
    sheet.wire((64, -96), (-64, -48))
    sheet.ground((-64, 48), (64, 64))
    sheet.label("out", (64, 0))
    sheet.directive(".op", (-64, 112))
    asc = os.path.join(s.documents, "edits.asc")
    net = os.path.join(s.documents, "edits.net")
    sheet.run(asc)
    first = netlist_lines(net)
    print("netlist:", first)
    check(len([l for l in first if not l.startswith(".")]) == 3, "the sheet does not netlist three parts")

    saved = []  # the sheet's file after each step, oldest first

    def file_state():
        try:
            st = os.stat(asc)
            return (st.st_ino, st.st_mtime_ns, st.st_size)
        except FileNotFoundError:
            return None

    def save(*keys):
        """Sends the keys and Ctrl+S, and waits until the sheet's file is written
        anew (a save puts a new file in place of the old one)."""
        before = file_state()
        sheet.keys(*keys, "ctrl+s")
        wait_until("the sheet's file to be saved", lambda: file_state() not in (None, before))

    def keep(step, undos=1):
        """Saves the sheet and keeps a copy of its file; `undos` is how many
        undo steps the edit took."""
        save()
        copy = os.path.join(s.home, f"step{len(saved)}.asc")
        shutil.copyfile(asc, copy)
        check(not saved or read_text(copy) != read_text(saved[-1][1]), f"{step} left the sheet as it was")
        saved.append((step, copy, undos))

    def same_netlist(step):
        before = netlist_lines(net)
        sheet.run()
        after = netlist_lines(net)
        print(f"after {step}:", after)
        check(same_circuit(before, after), f"{step} changed the circuit: {before} became {after}")

    keep("the wired sheet", undos=0)
    # A drag of the source's body: its wires follow.
    sheet.keys("Escape")
    sheet.view.drag((-64, 0), (-112, 0))
    keep("the drag")
    same_netlist("the drag")

    # F6 on the resistor: a copy follows the pointer and drops two grid steps to the right; F5 deletes the
    # original; F7 moves the copy into its place.
    sheet.keys("F6")
    sheet.clicks([(64, -48)])
    sheet.view.move(128, -48)
    sheet.view.move(192, -48)
    sheet.clicks([(192, -48)])
    sheet.keys("Escape", "F5")
    sheet.clicks([(64, -48)])
    sheet.keys("Escape", "F7")
    sheet.clicks([(192, -48)])
    sheet.view.move(128, -48)
    sheet.view.move(64, -48)
    sheet.clicks([(64, -48)])
    sheet.keys("Escape")
    keep("the duplicate", undos=3)
    same_netlist("the duplicate")
    check(any(l.startswith("R2 ") for l in netlist_lines(net)), "the resistor in place is not the copy R2")

    for step, key in (("the rotation", "ctrl+r"), ("the mirroring", "ctrl+e")):
        sheet.select_box(*ALL)
        sheet.keys(key)
        sheet.keys("Escape")
        keep(step)
        same_netlist(step)

    mirrored = netlist_lines(net)
    sheet.select_box(*ALL)
    sheet.keys("ctrl+x")
    keep("the cut")
    check(not [l for l in read_text(asc).split("\n") if l.startswith(("SYMBOL", "WIRE", "FLAG", "TEXT"))],
          "the cut left something on the sheet")
    # A paste centres the copies on the pointer.
    sheet.view.move(16, 16)
    sheet.keys("ctrl+v")
    keep("the paste")
    sheet.run()
    pasted = netlist_lines(net)
    print("after the cut and paste:", pasted)
    check(same_circuit(mirrored, pasted), f"the cut and paste changed the circuit: {mirrored} became {pasted}")

    # Undo, step by step, back to the wired sheet: each step's file comes back.
    for k in range(len(saved) - 1, 0, -1):
        step, _, undos = saved[k]
        save(*["ctrl+z"] * undos)
        check(read_text(asc) == read_text(saved[k - 1][1]),
              f"Undo of {step} did not bring back the sheet of {saved[k - 1][0]}")
        print(f"undo of {step}: the sheet of {saved[k - 1][0]} is back")


run(journey)

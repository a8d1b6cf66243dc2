#!/usr/bin/env python3
# A stepped run from a netlist window: V(out) added, one step chosen, a range zoomed, a text annotation, the
# plot settings saved; the file reopened shows them again (the step choice is not kept) and saves the same
# settings. Integration refuses stepped data; the deck without .step integrates over the zoomed range.
import math
import os
import re

from tarvex_driver import button, check, read_text, run, run_netlist, shown_number, wait_until

DECK = """* stepped RC
v1 in 0 1
r1 in out {R}
c1 out 0 1u
.param R=2k
.step param R list 1k 2k 4k
.tran 5m uic
.end
"""
NOTE = "charging"


def journey(s):
    netlist = s.start_with_deck("steps.cir", DECK)
    raw = run_netlist(s, netlist, os.path.join(s.home, "steps.raw"))
    wave = s.window("steps.raw", seconds=30)

    s.focus(wave)
    s.key("ctrl+a")
    sheet = s.dialog()
    s.press_widget(sheet.find_all("text")[1])  # the expression field under the list
    s.type("V(out)")
    s.press_widget(button(sheet, "OK"))
    wait_until("the Add Traces sheet to close", lambda: not sheet.showing())

    s.menu(wave, "View", "Select Steps")
    sheet = s.dialog()
    s.press_widget(sheet.need("table cell", "2000"))
    s.press_widget(button(sheet, "OK"))
    wait_until("the Select Steps sheet to close", lambda: not sheet.showing())

    # A zoom box from the tick of 1 ms to that of 3 ms, then the vertical axis fitted to what shows.
    x0, y0, w, h = max(wave.find_all("filler"), key=lambda f: f.extents()[2] * f.extents()[3]).extents()
    one, three = s.locate(wave, "mono-14px", "1.0ms"), s.locate(wave, "mono-14px", "3.0ms")
    s.drag(one[0], y0 + 0.4 * h, three[0], y0 + 0.6 * h)
    s.focus(wave)
    s.key("ctrl+shift+a")

    # Integration (a Meta-click on the trace's label) refuses stepped data.
    label = s.locate(wave, "mono-14px", "V(out)")
    meta_click(s, label)
    alert = s.dialog(match=lambda d: d.role == "alert" or d.name == "Tarvex")
    refusal = " ".join(l.name for l in alert.find_all("label"))
    check(refusal == ".step'ed data sets can't be integrated.", f"integrating the stepped run said {refusal!r}")
    s.press_widget(button(alert, "OK"))
    wait_until("the refusal to close", lambda: not alert.showing())

    # A text annotation through the plot's context menu.
    s.context_menu(x0 + 0.6 * w, y0 + 0.7 * h, "Draw", "Text")
    sheet = s.dialog()
    s.type(NOTE)
    s.press_widget(button(sheet, "OK"))
    wait_until("the annotation sheet to close", lambda: not sheet.showing())
    s.click(x0 + 0.6 * w, y0 + 0.7 * h)
    s.locate(wave, "mono-14px", NOTE)

    plt = os.path.join(s.home, "steps.plt")
    s.press_widget(button(wave, "Save Plot Settings"))
    s.wait_file(plt)
    settings = read_text(plt)
    print("plot settings:\n" + settings)
    s.shoot(wave, "journey_g_before.png")

    # Closed and opened again from the netlist window's File > Open.
    s.focus(wave)
    s.key("ctrl+w")
    wait_until("the waveform window to close", lambda: not wave.showing())
    s.focus(netlist)
    s.menu(netlist, "File", "Open...")
    s.dialog()
    s.type(os.path.join(s.home, "steps.raw"))
    s.key("Return")
    wave = s.window("steps.raw", seconds=30)
    for text in ("V(out)", NOTE, "1.0ms", "3.0ms"):
        s.locate(wave, "mono-14px", text, picture="journey_g_reopened.png")
    # The step mask is no part of the plot settings: the reopened file shows every step again.
    s.menu(wave, "View", "Select Steps")
    sheet = s.dialog()
    steps = [c.name for c in sheet.find_all("table cell") if c.name in ("1000", "2000", "4000")]
    chosen = [c.name for c in sheet.find_all("table cell") if c.name in steps and c.selected()]
    check(steps == ["1000", "2000", "4000"] and chosen == steps,
          f"the reopened plot lists the steps {steps} and shows {chosen}")
    s.press_widget(button(sheet, "Cancel"))
    wait_until("the Select Steps sheet to close", lambda: not sheet.showing())
    os.remove(plt)
    s.press_widget(button(wave, "Save Plot Settings"))
    s.wait_file(plt)
    check(read_text(plt) == settings, "the reopened plot saves other settings:\n" + read_text(plt))

    # The deck without its .step (R = 2k), run again: its new waveform window takes the saved plot settings, and a
    # Meta-click on the label integrates V(out) over the zoomed range.
    s.focus(wave)
    s.key("ctrl+w")
    wait_until("the waveform window to close", lambda: not wave.showing())
    s.focus(netlist)
    editor = max(netlist.find_all("text"), key=lambda t: t.extents()[2] * t.extents()[3])
    s.press_widget(editor)
    s.key("ctrl+Home", *["Down"] * 5, "Home")
    s.type("*")
    run_netlist(s, netlist, raw)
    wave = s.window("steps.raw", seconds=30)
    words = [line.split()[0] for line in read_text(os.path.join(s.home, "steps.cir")).split("\n") if line.strip()]
    check(".step" not in words, "the .step line is still there")
    meta_click(s, s.locate(wave, "mono-14px", "V(out)"))
    sheet = s.dialog()
    shown = [l.name for l in sheet.find_all("label")]
    check(sheet.name == "Waveform Integration", f"the Meta-click showed {sheet.name!r}: {shown}")
    print("integration:", shown)
    field = lambda caption: shown[shown.index(caption) + 1]
    a, b = shown_number(field("Interval Start:")), shown_number(field("Interval End:"))
    # The zoomed range as the plot settings keep it: X: ('m', decimals, low, tick, high).
    low, high = [float(v) for v in re.search(r"X: \('.',\d+,([^,]+),[^,]+,([^)]+)\)", settings).groups()]
    check(0 < low < 1e-3 < 3e-3 < high < 5e-3, f"the zoomed range is {low} to {high}")
    check(abs(a - low) <= 1e-3 * low and abs(b - high) <= 1e-3 * high,
          f"the integration spans {a} to {b}, not the zoomed range {low} to {high}")
    # v(t) = 1 - exp(-t / tau) with tau = 2k x 1u; its average and RMS over [a, b].
    tau = 2e3 * 1e-6
    ea, eb = math.exp(-a / tau), math.exp(-b / tau)
    average = 1 - tau * (ea - eb) / (b - a)
    rms = math.sqrt(1 - 2 * tau * (ea - eb) / (b - a) + tau / 2 * (ea * ea - eb * eb) / (b - a))
    print(f"average {field('Average:')} (closed form {average:.6g} V), RMS {field('RMS:')} (closed form {rms:.6g} V)")
    check(abs(shown_number(field("Average:")) - average) <= 0.005 * average, "the average is not the closed form's")
    check(abs(shown_number(field("RMS:")) - rms) <= 0.005 * rms, "the RMS is not the closed form's")
    s.press_widget(button(sheet, "OK"))
    wait_until("the integration sheet to close", lambda: not sheet.showing())


def meta_click(s, point):
    s.move(*point)
    s.xdotool("keydown", "super")
    s.xdotool("click", "1")
    s.xdotool("keyup", "super")


run(journey)

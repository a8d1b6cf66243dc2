#!/usr/bin/env python3
# A deck with an error run from its netlist window: the log's "Fatal Error:" line and the run's alert give
# the same message, and once it is dismissed the window can run again.
import os

from tarvex_driver import button, check, run, wait_until
from raw_file import read_log

DECK = "* a subcircuit that is not defined\nv1 in 0 1\nx1 in out nosuch\nr1 out 0 1k\n.tran 1m\n.end\n"


def journey(s):
    window = s.start_with_deck("bad.cir", DECK)
    s.press_widget(button(window, "Run"))
    alert = s.dialog(seconds=30)
    log = os.path.join(s.home, "bad.log")
    s.wait_file(log)
    text = wait_until("the log's Fatal Error line", lambda: "Fatal Error:" in read_log(log) and read_log(log))
    fatal = text[text.index("Fatal Error:") + len("Fatal Error:"):].strip()
    # The message runs on to the first blank line (a card quoted on the next line).
    fatal = fatal.split("\n\n")[0].strip()
    print("log:", repr(fatal))
    check(fatal.startswith("Unknown subcircuit called in:"), f"the log's message is {fatal!r}")
    shown = " ".join(w.name for w in alert.find_all("label"))
    print("alert:", repr(shown))
    check(" ".join(shown.split()) == " ".join(fatal.split()),
          f"the alert shows {shown!r}, the log says {fatal!r}")
    s.press_widget(button(alert, "OK"))
    wait_until("the alert to close", lambda: not alert.showing())
    check(window.showing(), "the netlist window closed with the alert")
    wait_until("the Run button to be enabled again", lambda: button(window, "Run").enabled())


run(journey)

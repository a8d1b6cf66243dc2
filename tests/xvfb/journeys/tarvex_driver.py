# Drives the real tarvex program in the X server of DISPLAY as a person would: a fresh home, keys and mouse
# through the X server's test input (xdotool), widgets found and read over the accessibility bus (AT-SPI).
# Screen pixels and sheet units both grow down and right (16 units a grid step); waits poll for a window,
# widget or file and stretch with the machine's load.
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


class JourneyFailure(Exception):
    pass


def time_scale():
    """How much longer waits may take on this machine now: the load over the
    cores the journey may use (two), at least 1 and at most 8 (past that a
    wait that has not ended is a fault, not a slow machine)."""
    try:
        load = os.getloadavg()[0]
    except OSError:
        return 1.0
    return min(8.0, max(1.0, load / max(1, min(2, os.cpu_count() or 1))))


def wait_until(what, condition, seconds=20.0, poll=0.05):
    """Polls condition() until it returns something true, and returns that;
    fails naming `what` when the stretched time runs out."""
    deadline = time.monotonic() + seconds * time_scale()
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyFailure(f"timed out waiting for {what}")
        time.sleep(poll)


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)


def _safe(call, default=None):
    try:
        return call()
    except Exception:  # a widget gone while it is read (a closed dialog)
        return default


class Widget:
    """One accessible object of the program: a window, a button, a label ..."""

    def __init__(self, acc):
        self.acc = acc

    @property
    def role(self):
        return _safe(lambda: self.acc.get_role_name(), "")

    @property
    def name(self):
        return _safe(lambda: self.acc.get_name(), "") or ""

    def text(self):
        """The text a field holds, else the widget's name (a label's text)."""
        t = _safe(lambda: self.acc.get_text_iface())
        if t is not None:
            s = _safe(lambda: Atspi.Text.get_text(t, 0, -1))
            if s is not None:
                return s
        return self.name

    def extents(self):
        c = self.acc.get_component_iface()
        e = c.get_extents(Atspi.CoordType.SCREEN)
        return e.x, e.y, e.width, e.height

    def centre(self):
        x, y, w, h = self.extents()
        return x + w // 2, y + h // 2

    def showing(self):
        states = _safe(lambda: self.acc.get_state_set())
        return bool(states) and states.contains(Atspi.StateType.SHOWING)

    def enabled(self):
        states = _safe(lambda: self.acc.get_state_set())
        return bool(states) and states.contains(Atspi.StateType.ENABLED)

    def active(self):
        states = _safe(lambda: self.acc.get_state_set())
        return bool(states) and states.contains(Atspi.StateType.ACTIVE)

    def selected(self):
        states = _safe(lambda: self.acc.get_state_set())
        return bool(states) and states.contains(Atspi.StateType.SELECTED)

    def checked(self):
        states = _safe(lambda: self.acc.get_state_set())
        return bool(states) and states.contains(Atspi.StateType.CHECKED)

    def act(self, name="Press"):
        """Runs the widget's own accessible action (a tab's Press)."""
        actions = self.acc.get_action_iface()
        check(actions is not None, f"the {self.role} {self.name!r} has no actions")
        for i in range(actions.get_n_actions()):
            if actions.get_action_name(i) == name:
                actions.do_action(i)
                return
        raise JourneyFailure(f"the {self.role} {self.name!r} has no action {name!r}")

    def top_level(self):
        """The window the widget is in (the child of the application object)."""
        acc, parent = self.acc, _safe(lambda: self.acc.get_parent())
        while parent is not None and _safe(lambda: parent.get_role_name()) != "application":
            acc, parent = parent, _safe(lambda: parent.get_parent())
        return Widget(acc) if parent is not None else None

    def children(self):
        n = _safe(lambda: self.acc.get_child_count(), 0)
        out = []
        for i in range(n):
            c = _safe(lambda: self.acc.get_child_at_index(i))
            if c is not None:
                out.append(Widget(c))
        return out

    def find_all(self, role=None, name=None, match=None, showing=True):
        """Every widget below this one of the role and name given (a name may
        be a compiled pattern), in tree order."""
        found = []

        def visit(w, depth):
            if depth > 40:
                return
            for c in w.children():
                r = c.role
                if r == "popup menu":
                    continue  # the menus' items are not on screen until a menu opens
                ok = (role is None or r == role) and (name is None or _matches(name, c.name))
                if ok and match is not None:
                    ok = match(c)
                if ok and showing:
                    ok = c.showing()
                if ok:
                    found.append(c)
                visit(c, depth + 1)

        visit(self, 0)
        return found

    def find(self, role=None, name=None, match=None, showing=True):
        found = self.find_all(role, name, match, showing)
        return found[0] if found else None

    def need(self, role=None, name=None, match=None, seconds=10.0):
        return wait_until(f"a {role or 'widget'} {name!r} in {self.name!r}",
                          lambda: self.find(role, name, match), seconds)


def _matches(pattern, text):
    if isinstance(pattern, str):
        return text == pattern
    return bool(pattern.search(text))


class Tarvex:
    """One start of the program with a fresh home folder."""

    def __init__(self, tarvex, probe, output_dir, name):
        self.tarvex = tarvex
        self.probe = probe
        self.output_dir = output_dir
        self.name = name
        self.home = tempfile.mkdtemp(prefix=f"tarvex-journey-{name}-")
        os.makedirs(os.path.join(self.home, "Documents"))
        self.documents = os.path.join(self.home, "Documents", "Tarvex")
        self.lib = os.path.join(self.home, ".local", "share", "Tarvex", "lib")
        self.process = None
        self._app = None

    # -- the program --

    def start(self, *arguments):
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": self.home,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        })
        env.pop("QT_SCALE_FACTOR", None)
        self.log_path = os.path.join(self.output_dir, f"journey_{self.name}.out")
        self._log = open(self.log_path, "w")
        self.process = subprocess.Popen([self.tarvex, *arguments], cwd=self.home, env=env,
                                        stdout=self._log, stderr=subprocess.STDOUT)
        self._app = None
        return self

    def start_with_deck(self, name, text):
        """Writes `text` as the deck `name` in the home folder, starts the
        program on it and returns its netlist window."""
        deck = os.path.join(self.home, name)
        with open(deck, "w") as f:
            f.write(text)
        self.start(deck)
        return self.window(name)

    def app(self):
        """The program's accessible application object."""
        if self._app is not None:
            return self._app

        def found():
            check(self.process.poll() is None, f"tarvex ended with status {self.process.returncode}")
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                a = _safe(lambda: desktop.get_child_at_index(i))
                if a is not None and _safe(lambda: a.get_process_id()) == self.process.pid:
                    return a
            return None

        self._app = Widget(wait_until("the program on the accessibility bus", found, 30))
        return self._app

    def windows(self):
        """The shown top-level windows (a tool window such as the cursor
        readout comes as a filler)."""
        return [w for w in self.app().children()
                if w.role in ("frame", "dialog", "window", "alert", "filler") and w.showing()]

    def dialog(self, seconds=20.0, match=None):
        """The shown dialog (the one that `match` accepts), once it takes input."""
        return self.settled(wait_until("a dialog", lambda: next(
            (w for w in self.windows() if w.role in ("dialog", "alert") and (match is None or match(w))), None),
            seconds))

    def alert(self):
        """The text of a shown alert or question of the program, or None."""
        for w in self.windows():
            if w.role in ("alert", "dialog"):
                return " ".join(l.name for l in w.find_all("label")) or w.name
        return None

    def window(self, title, seconds=20.0):
        """The shown top-level window of that title (a pattern matches part
        of it), once it takes input."""
        return self.settled(wait_until(f"a window {title!r} (shown: {[w.name for w in self.windows()]})",
                                       lambda: next((w for w in self.windows() if _matches(title, w.name)), None),
                                       seconds))

    def settled(self, window):
        """Waits until the window is mapped on the X server and has kept its
        place for a few polls (a sheet is placed over its window once shown),
        and raises it."""
        places = []

        def still():
            places.append(_safe(window.extents))
            viewable = "IsViewable" in subprocess.run(
                ["xwininfo", "-id", self.x_window(window)], capture_output=True, text=True).stdout
            return viewable and len(places) >= 3 and places[-1] == places[-2] == places[-3]

        wait_until(f"the window {window.name!r} to settle", still, poll=0.05)
        # Without a window manager a dialog is not kept above its window (a
        # window raised since would take the clicks meant for it), nor given
        # the keyboard when it is shown again.
        self.xdotool("windowraise", self.x_window(window))
        if window.role in ("dialog", "alert"):
            self.focus(window)
        return window

    def gone(self, title, seconds=20.0):
        wait_until(f"the window {title!r} to close",
                   lambda: not any(_matches(title, w.name) for w in self.windows()), seconds)

    def quit(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10 * time_scale())
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if getattr(self, "_log", None):
            self._log.close()

    def cleanup(self, keep):
        self.quit()
        if keep:
            print(f"the journey's home folder is kept: {self.home}")
        else:
            shutil.rmtree(self.home, ignore_errors=True)

    # -- input --

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True)
        if result.returncode != 0:
            raise JourneyFailure(f"xdotool {' '.join(map(str, arguments))}: {result.stderr.strip()}")
        return result.stdout

    def x_window(self, window):
        """The X window of a top-level widget: of its place and size, and of
        its title where two share those (an untitled dialog's X title is the
        program's name)."""
        x, y, w, h = window.extents()
        ids = self.xdotool("search", "--onlyvisible", "--pid", self.process.pid, "--name", "").split()
        placed, titled = [], []
        for i in ids:
            m = re.search(r"Position: (-?\d+),(-?\d+).*?Geometry: (\d+)x(\d+)",
                          self.xdotool("getwindowgeometry", i), re.S)
            name = _safe(lambda: self.xdotool("getwindowname", i).strip(), "")
            if m and tuple(map(int, m.groups())) == (x, y, w, h):
                placed.append((name == window.name, i))
            elif name == window.name and window.name and m and (int(m.group(3)), int(m.group(4))) == (w, h):
                titled.append(i)
        if placed:
            return max(placed)[1]
        check(titled, f"no X window of the title {window.name!r} at {(x, y, w, h)}")
        return titled[0]

    def focus(self, window):
        """Gives the window the keyboard (there is no window manager to do it)
        and waits until the program takes it as its active window. After a
        dialog closes Qt may hold another window active while the X focus is
        still on this one, which no event would change: the focus then passes
        through another window of the program first."""
        xid = self.x_window(window)
        self.xdotool("windowraise", xid)
        self.xdotool("windowfocus", "--sync", xid)
        for attempt in range(5):
            try:
                wait_until(f"{window.name!r} to become the active window", window.active, 0.5)
                return
            except JourneyFailure:
                if attempt == 4:
                    raise
            others = [w for w in self.windows() if w.name and w.name != window.name and w.role == "frame"]
            if others:
                self.xdotool("windowfocus", "--sync", self.x_window(others[0]))
                wait_until("another window to become active", others[0].active, 2)
            self.xdotool("windowfocus", "--sync", xid)

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--delay", "30", k)

    def type(self, text):
        self.xdotool("type", "--delay", "15", "--", text)

    def move(self, x, y):
        # xdotool's --sync waits for the pointer to move, which it never does
        # when it is there already.
        at = (int(round(x)), int(round(y)))
        here = self.xdotool("getmouselocation", "--shell")
        if f"X={at[0]}\n" in here and f"Y={at[1]}\n" in here:
            return
        self.xdotool("mousemove", "--sync", *at)

    # Qt's double-click interval (its default): two presses of one button at
    # one place within it make a double click.
    DOUBLE_CLICK = 0.4

    def click(self, x, y, button=1, repeat=1):
        """A click (or `repeat` clicks, a double click for 2). A single click
        where the last one went waits out the double-click interval, so that
        the program does not take the two for a double click."""
        self.move(x, y)
        at = (int(round(x)), int(round(y)), button)
        last = getattr(self, "_last_click", None)
        if repeat == 1 and last and last[0] == at:
            time.sleep(max(0.0, last[1] + self.DOUBLE_CLICK + 0.05 - time.monotonic()))
        self.xdotool("click", "--repeat", repeat, "--delay", "60", button)
        self._last_click = (at, time.monotonic())

    def press_widget(self, widget, button=1):
        """A click in the middle of a widget, its window raised first: without
        a window manager nothing keeps a dialog above the window it belongs to."""
        top = widget.top_level()
        if top is not None and top.role != "popup menu" and top.name:
            self.xdotool("windowraise", self.x_window(top))
        self.click(*widget.centre(), button=button)

    def drag(self, x0, y0, x1, y1, button=1):
        self.move(x0, y0)
        self.xdotool("mousedown", button)
        steps = 6
        for k in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
        self.xdotool("mouseup", button)

    def locate(self, window_title, font, text, seconds=15.0, picture=None):
        """Where a window shows a painted text (the probe draws it in the
        program's own font and finds it in the window's picture): the centre
        of its box in screen pixels. FONT is sans-SIZE or mono-SIZE."""
        limit = max(1, int(seconds * time_scale()))
        if isinstance(window_title, Widget):
            window_title = window_title.name
        arguments = [self.probe, "--locate", str(limit), window_title, font, text]
        if picture:
            arguments.append(os.path.join(self.output_dir, picture))
        result = subprocess.run(arguments, capture_output=True, text=True)
        check(result.returncode == 0, f"locating {text!r}: {result.stderr.strip()}")
        x, y, w, h = map(int, result.stdout.split())
        return x + w / 2, y + h / 2

    def shoot_screen(self, picture):
        subprocess.run([self.probe, "--screen", os.path.join(self.output_dir, picture)], capture_output=True)

    def shoot(self, window, picture):
        """Keeps a picture of a window in the output folder, for a person to
        look at (a text no window shows is searched for a moment)."""
        subprocess.run([self.probe, "--locate", "1", window.name, "sans-10", "\u2591\u2592",
                        os.path.join(self.output_dir, picture)], capture_output=True)

    def menu(self, window, *path):
        """Chooses a command of the window's menu bar by its titles, as a click
        on each (View, Select Steps)."""
        bar = window.find("menu bar")
        check(bar is not None, f"{window.name!r} has no menu bar")
        item = bar.find("menu item", path[0])
        check(item is not None, f"{window.name!r} has no menu {path[0]!r}")
        self.press_widget(item)
        for title in path[1:]:
            def shown():
                popups = [c for c in item.children() if c.role == "popup menu"]
                popups += [w for w in self.app().children() if w.role in ("popup menu", "window")]
                for popup in popups:
                    for entry in popup.children():
                        if entry.name == title and entry.showing() and entry.extents()[2] > 0:
                            return entry
                return None
            entry = wait_until(f"the menu item {title!r}", shown)
            self.press_widget(entry)
            item = entry
        # The menu holds the pointer while it is open: a click before it has
        # closed would only close it.
        wait_until("the menu to close", lambda: not item.showing())

    def context_menu(self, x, y, *path):
        """A right click at (x, y) and the items of the menu it opens, found on
        the screen by their text (the program's context menus are not on the
        accessibility bus)."""
        self.click(x, y, button=3)
        for title in path:
            self.click(*self.locate("", "sans-10", title))

    # -- files --

    def wait_file(self, path, what=None, seconds=30.0, newer_than=None):
        def ready():
            if not os.path.exists(path) or os.path.getsize(path) == 0:
                return False
            return newer_than is None or os.path.getmtime(path) > newer_than
        wait_until(what or f"the file {path}", ready, seconds)
        return path


def button(window, name, seconds=10.0):
    return window.need("push button", name, seconds=seconds)


def read_text(path):
    """A text file the program wrote: 16-bit little-endian when its second byte
    is a zero (the netlists and logs), else UTF-8 or Latin-1."""
    data = open(path, "rb").read()
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le").replace("\r\n", "\n")
    if len(data) > 1 and data[1] == 0:
        return data.decode("utf-16-le").replace("\r\n", "\n")
    try:
        return data.decode("utf-8").replace("\r\n", "\n")
    except UnicodeDecodeError:
        return data.decode("latin-1").replace("\r\n", "\n")


_PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "\u00b5": 1e-6, "m": 1e-3, "k": 1e3, "K": 1e3,
             "Meg": 1e6, "M": 1e6, "G": 1e9, "T": 1e12}


def shown_number(text):
    """A number as the windows show it: "3.1600901V", "1ms", "-2.5mA", "12dB"."""
    m = re.match(r"\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*(Meg|[fpnu\u00b5mkKMGT])?", text)
    check(m is not None, f"{text!r} is not a number")
    return float(m.group(1)) * (_PREFIXES[m.group(2)] if m.group(2) else 1.0)


def netlist_lines(path):
    """The netlist's element and dot lines, comments left out, in order."""
    return [line.strip() for line in read_text(path).split("\n")
            if line.strip() and not line.startswith("*")]


def same_circuit(a, b):
    """Whether two netlists (lists of lines) describe one circuit with the
    instance names and the generated net names (N001, ...) set aside: the same
    dot lines, and the same elements of each letter and value between nets
    that a renaming of the generated nets maps onto each other."""
    def split(lines):
        dots = sorted(l for l in lines if l.startswith("."))
        elements = [l.split() for l in lines if not l.startswith(".")]
        return dots, elements

    def nodes(words):
        # The nodes of an element line: the words after the name up to the first value (1k, 5, 1u, a model ...),
        # which for the two- and three-pin parts used here is all but the last of the plain words.
        plain = [w for w in words[1:] if "=" not in w]
        return plain[:-1] if len(plain) > 1 else plain

    def signature(elements, rename):
        out = []
        for words in elements:
            ns = nodes(words)
            rest = words[1 + len(ns):]
            out.append((words[0][0].upper(), tuple(rename.get(n, n) for n in ns), tuple(rest)))
        return sorted(out)

    generated = re.compile(r"^N\d+$")
    dots_a, elements_a = split(a)
    dots_b, elements_b = split(b)
    if dots_a != dots_b or len(elements_a) != len(elements_b):
        return False
    nets_a = sorted({n for w in elements_a for n in nodes(w) if generated.match(n)})
    nets_b = sorted({n for w in elements_b for n in nodes(w) if generated.match(n)})
    if len(nets_a) != len(nets_b):
        return False
    target = signature(elements_b, {})
    for order in itertools.permutations(nets_b):
        if signature(elements_a, dict(zip(nets_a, order))) == target:
            return True
    return False


class SheetView:
    """The schematic canvas of a window whose view has not been zoomed or
    panned since it was shown on an empty sheet: the sheet's origin in the
    middle, 1.5 pixels a unit (24 a grid step)."""

    def __init__(self, session, window):
        self.session = session
        self.window = window
        self.scale = 1.5
        fillers = [w for w in window.find_all("filler") if w.extents()[2] > 300]
        check(fillers, "the schematic window shows no canvas")
        self.canvas = max(fillers, key=lambda w: w.extents()[2] * w.extents()[3])
        self.x, self.y, self.w, self.h = self.canvas.extents()

    def at(self, sx, sy):
        return self.x + self.w / 2 + self.scale * sx, self.y + self.h / 2 + self.scale * sy

    def zoomed(self, factor):
        """The view zoomed about its middle (the keys + and - zoom by 1.25 and 0.8)."""
        self.scale *= factor

    def click(self, sx, sy, button=1, repeat=1):
        self.session.click(*self.at(sx, sy), button=button, repeat=repeat)

    def move(self, sx, sy):
        self.session.move(*self.at(sx, sy))

    def drag(self, a, b, button=1):
        self.session.drag(*self.at(*a), *self.at(*b), button=button)


class Schematic:
    """A schematic window driven with its keys: F2 places from the component
    browser, F3 wires, G grounds, F4 labels, S a directive, F9 runs, F10 probes."""

    def __init__(self, session, window):
        self.session = session
        self.window = window
        self.view = SheetView(session, window)

    def keys(self, *keys):
        self.session.focus(self.window)
        self.session.key(*keys)

    def clicks(self, points, button=1):
        for p in points:
            self.view.move(*p)
            self.view.click(*p, button=button)

    def place(self, symbol, *points):
        self.keys("F2")
        self.session.window("Select Component Symbol")
        self.session.type(symbol)
        self.session.key("Return")
        self.session.gone("Select Component Symbol")
        self.clicks(points)
        self.keys("Escape")

    def wire(self, *points):
        self.keys("F3")
        self.clicks(points)
        self.keys("Escape")

    def ground(self, *points):
        self.keys("g")
        self.clicks(points)
        self.keys("Escape")

    def label(self, name, *points):
        self.keys("F4")
        sheet = self.session.window("Net Name")
        field = sheet.need("text", "Net name:")
        self.session.press_widget(field)
        self.session.key("ctrl+a")
        self.session.type(name)
        wait_until(f"the net name {name!r} in its field", lambda: field.text() == name)
        self.session.press_widget(button(sheet, "OK"))
        self.session.gone("Net Name")
        self.clicks(points)
        self.keys("Escape")

    def directive(self, text, point):
        """S opens the text sheet with "SPICE directive" chosen and the keyboard in its text."""
        self.keys("s")
        sheet = self.session.dialog(match=lambda w: w.find("radio button", "SPICE directive") is not None)
        check(sheet.find("radio button", "SPICE directive").checked(), "S opened the text sheet on a comment")
        self.session.type(text)
        self.session.press_widget(button(sheet, "OK"))
        wait_until("the directive's sheet to close", lambda: not sheet.showing())
        self.clicks([point])

    def right_click(self, point):
        """Opens the editor of what is at the point and returns its sheet."""
        self.session.focus(self.window)
        self.clicks([point], button=3)
        return self.session.dialog()

    def ok(self, sheet):
        self.session.press_widget(button(sheet, "OK"))
        wait_until("the sheet to close", lambda: not sheet.showing())

    def save_in_dialog(self, path, title):
        sheet = self.session.window(title)
        self.session.type(path)
        self.session.key("Return")
        wait_until(f"the {title} sheet to close", lambda: not sheet.showing())

    def select_box(self, a, b):
        """Select mode, then a box from sheet point a to b."""
        self.keys("Escape")
        self.view.drag(a, b)

    def zoom_out(self):
        self.keys("minus")
        self.view.zoomed(0.8)

    def status(self):
        bar = self.window.find("status bar")
        labels = bar.find_all("label") if bar else []
        return labels[0].name if labels else ""

    def run(self, path=None, seconds=60.0):
        """F9: saves (into `path` the first time), netlists and runs; waits for
        a new waveform file and "Simulation done: NAME.raw" in the status bar
        and returns the waveform file's path."""
        stem = os.path.splitext(path or self.path())[0]
        raw = stem + ".raw"
        before = os.path.getmtime(raw) if os.path.exists(raw) else None
        self.keys("F9")
        if path:
            self.save_in_dialog(path, "Save Schematic")
        done = f"Simulation done: {os.path.basename(stem)}.raw"

        def ended():
            alert = self.session.alert()
            check(alert is None, f"the run stopped at an alert or question: {alert!r}")
            return os.path.exists(raw) and os.path.getmtime(raw) != before and self.status() == done

        wait_until(f"a new {os.path.basename(raw)} and {done!r} in the status bar (it reads {self.status()!r})",
                   ended, seconds)
        return raw

    def path(self):
        title = self.window.name.rstrip(" *")
        return os.path.join(self.session.documents, title)

    def probe(self, *points):
        self.keys("F10")
        self.clicks(points)
        self.keys("Escape")


def run_netlist(session, window, raw, seconds=60.0):
    """The Run button of a netlist window: waits for a new waveform file and
    for the run to end (Halt disabled again)."""
    before = os.path.getmtime(raw) if os.path.exists(raw) else None
    session.press_widget(button(window, "Run"))
    wait_until(f"a new {os.path.basename(raw)} and the run's end", lambda: os.path.exists(raw) and
               os.path.getmtime(raw) != before and not button(window, "Halt").enabled(), seconds)
    return raw


def cursor_readout(session):
    """The cursor readout window: {"name0", "horz0", "vert0", ...} as shown."""
    window = wait_until("the cursor readout", lambda: next(
        (w for w in session.windows() if w.find("label", "Cursor 1") is not None), None))
    labels = window.find_all("label", showing=False)
    names = [w.name for w in labels]
    fields = {}
    for k in range(2):
        i = names.index(f"Cursor {k + 1}")
        fields[f"name{k}"], fields[f"horz{k}"], fields[f"vert{k}"] = names[i + 1:i + 4]
    return fields


def dump_tree(widget, out, depth=0):
    """Writes the widgets below one, one a line: role, name, text, extents."""
    extents = _safe(widget.extents, ())
    text = widget.text() if widget.role in ("text", "label", "editbar") else ""
    out.write(f"{'  ' * depth}{widget.role} {widget.name!r} {text!r} {extents}\n")
    for c in widget.children():
        if c.role != "popup menu":
            dump_tree(c, out, depth + 1)


def run(journey):
    """The entry of a journey script: journey(session, output_dir) with the
    program path and output folder from the command line."""
    tarvex, probe, output_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(output_dir, exist_ok=True)
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0].removeprefix("journey_")
    session = Tarvex(tarvex, probe, output_dir, name)
    started = time.monotonic()
    ok = False
    try:
        journey(session)
        ok = True
    except JourneyFailure as failure:
        print(f"FAILED: {failure}")
        dump = os.path.join(output_dir, f"journey_{name}_windows.txt")
        with open(dump, "w") as out:
            for w in _safe(session.windows, []):
                dump_tree(w, out)
        print(f"the windows shown then are listed in {dump}")
        session.shoot_screen(f"journey_{name}_failure.png")
        print(f"the screen is kept in {os.path.join(output_dir, f'journey_{name}_failure.png')}")
    finally:
        session.cleanup(keep=not ok)
        print(f"journey {name}: {'passed' if ok else 'failed'} in {time.monotonic() - started:.1f} s")
    sys.exit(0 if ok else 1)

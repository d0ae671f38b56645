"""Runs the real panel in its own X server, under a window manager, and reads it the way an
assistive tool does: over the accessibility bus. Clicks and keys go through the X server."""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time
from fractions import Fraction

DEADLINE = 15.0  # seconds to wait for anything that should happen at once

BOX_CAPTIONS = ["通道%02d" % channel for channel in range(32)]


def pump_events():
    """Lets the accessibility client take in what the bus announced: new applications, windows."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, timeout=DEADLINE, interval=0.02, what="condition"):
    """Polls `condition` until it returns something true, or fails after `timeout` seconds."""
    end = time.monotonic() + timeout
    while True:
        pump_events()
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out after %.1f s waiting for %s (last seen: %r)"
                                 % (timeout, what, value))
        time.sleep(interval)


def driver_calls(log_path):
    """The calls in the driver double's log: (seconds on the double's clock, entry point,
    [arguments], result) each, a line still being written left out."""
    if not os.path.exists(log_path):
        return []
    calls = []
    with open(log_path) as log:
        for line in log:
            if not line.endswith("\n"):
                break
            fields, result = line.split(" -> ")
            stamp, entry, *arguments = fields.split()
            calls.append((int(stamp) / 1e9, entry, [int(a) for a in arguments], int(result)))
    return calls


def window_geometry(session, window):
    """(x, y, width, height) of X window `window` on the screen of `session`."""
    info = subprocess.run(["xwininfo", "-id", window], env=session.env,
                          capture_output=True, text=True, check=True).stdout
    fields = {line.split(":")[0].strip(): line.split(":")[1].strip()
              for line in info.splitlines() if ":" in line}
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def assert_client_area(test, geometry, dpi):
    """The window's client area as drawn: 9420 x 10500 twips at 3165, 450 twips from the screen's
    corner, at pixels = twips x dpi / 1440; a position may round either way by a pixel."""
    x, y, width, height = geometry
    test.assertEqual((width, height), (round(9420 * dpi / 1440), round(10500 * dpi / 1440)))
    test.assertAlmostEqual(x, 3165 * dpi / 1440, delta=1)
    test.assertAlmostEqual(y, 450 * dpi / 1440, delta=1)


def readout_text(raw_code, separator="."):
    """The readout of a raw code, from exact fractions: its low 12 bits times 10000 / 4096."""
    value = Fraction((raw_code & 0xFFF) * 10000, 4096)
    whole, rest = divmod(value, 1)
    text = str(whole)
    if rest:
        digits = ""
        while rest:
            rest *= 10
            digit, rest = divmod(rest, 1)
            digits += str(digit)
        text += separator + digits
    return text


class Session:
    """An X server with a window manager and, with `accessibility`, a session bus with the
    accessibility bus on it."""

    def __init__(self, dpi=96, screen="1280x1024", accessibility=True):
        self.processes = []
        self.bus_pid = None
        self.dpi = dpi
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
             "-nolisten", "tcp", "-dpi", str(dpi)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "DBUS_", "AT_SPI", "XDG_RUNTIME"))}
        self.env["DISPLAY"] = ":" + number
        self.runtime_dir = tempfile.mkdtemp(prefix="torva-runtime-")
        os.chmod(self.runtime_dir, 0o700)
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # The window manager's log and any program's caches stay in the session, not in $HOME.
        self.env["XDG_CACHE_HOME"] = os.path.join(self.runtime_dir, "cache")
        if accessibility:
            bus = subprocess.run(
                ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                env=self.env, capture_output=True, text=True, check=True).stdout.split()
            self.env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
            self.bus_pid = int(bus[1])
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: self._window_manager_running(), what="the window manager")
        # Desktops tell programs the screen's resolution through this resource, which Qt reads.
        # Set once the window manager holds the display open, so that no server reset drops it.
        subprocess.run(["xrdb", "-nocpp", "-merge"], input="Xft.dpi: %d\n" % dpi, text=True,
                       env=self.env, check=True)
        if not accessibility:
            return
        # The panel finds the accessibility bus through the session bus; this process is told
        # its address outright, so both meet on it whatever else the display has seen.
        address = wait_for(self._accessibility_bus, what="the accessibility bus")
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        os.environ.update({k: self.env[k] for k in
                           ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        os.environ["AT_SPI_BUS_ADDRESS"] = address
        import pyatspi  # binds to the bus named in the environment
        self.atspi = pyatspi

    def _window_manager_running(self):
        probe = subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True, text=True)
        return probe.returncode == 0 and "Openbox" in probe.stdout

    def _accessibility_bus(self):
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True)
        return reply.stdout.strip() if reply.returncode == 0 else None

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if self.bus_pid is not None:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        # The accessibility bus that the session bus started lives in this session's runtime
        # directory; it goes with the session.
        subprocess.run(["pkill", "-f", self.runtime_dir], check=False)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.env, check=True)


_shared_session = None


def shared_session():
    """The one session of a test module, started at its first use."""
    global _shared_session
    if _shared_session is None:
        _shared_session = Session()
    return _shared_session


def setUpModule():
    shared_session()


def tearDownModule():
    global _shared_session
    if _shared_session is not None:
        _shared_session.close()
        _shared_session = None


class Panel:
    """One run of the real executable, copied into a directory of its own together with the
    driver library under test (or without one)."""

    def __init__(self, session, executable, driver=None, script=None, cwd=None, env=None):
        self.session = session
        self.directory = tempfile.mkdtemp(prefix="torva-panel-")
        self.executable = os.path.join(self.directory, os.path.basename(executable))
        shutil.copy2(executable, self.executable)
        if driver:
            shutil.copy2(driver, os.path.join(self.directory, "libZB7730.so"))
        self.log_path = os.path.join(self.directory, "driver.log")
        run_env = dict(session.env)
        run_env.update({"LC_ALL": "C.UTF-8", "ZB7730_DOUBLE_LOG": self.log_path})
        for name, value in (script or {}).items():
            run_env["ZB7730_DOUBLE_" + name] = str(value)
        run_env.update(env or {})
        # Its output goes to files, which never fill up and stall it as an unread pipe would.
        self.stderr_path = os.path.join(self.directory, "stderr.txt")
        with open(os.path.join(self.directory, "stdout.txt"), "w") as out, \
                open(self.stderr_path, "w") as err:
            self.process = subprocess.Popen(
                [self.executable], env=run_env, cwd=cwd or self.directory, stdout=out, stderr=err)

    # -- the process ------------------------------------------------------------------------
    def wait_exit(self, timeout=DEADLINE):
        return self.process.wait(timeout)

    @property
    def stderr(self):
        """What the program wrote to its standard error so far."""
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return err.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(5)
        shutil.rmtree(self.directory, ignore_errors=True)

    def calls(self):
        """Driver calls so far: (monotonic seconds, entry point, [arguments], result)."""
        return driver_calls(self.log_path)

    def entries(self):
        return [call[1] for call in self.calls()]

    # -- what the accessibility bus shows -----------------------------------------------------
    def application(self):
        from gi.repository import GLib
        desktop = self.session.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue  # an application that left the bus while it was listed
        return None

    def top_level(self, role):
        app = self.application()
        if app is None:
            return None
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is not None and child.getRoleName() == role and self.showing(child):
                return child
        return None

    def showing(self, accessible):
        return accessible.getState().contains(self.session.atspi.STATE_SHOWING)

    def window(self):
        return wait_for(lambda: self.top_level("filler") or self.top_level("frame")
                        or self.top_level("window"), what="the panel's window")

    def find(self, root, role, name):
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is None:
                continue
            if child.getRoleName() == role and child.name == name:
                return child
            found = self.find(child, role, name)
            if found is not None:
                return found
        return None

    def control(self, role, name):
        return wait_for(lambda: self.find(self.window(), role, name),
                        what="%s %r" % (role, name))

    def box_texts(self):
        """The 32 readout boxes' texts in channel order, each box found by its caption."""
        window = self.window()
        boxes = {}
        for index in range(window.childCount):
            child = window.getChildAtIndex(index)
            if child is not None and child.getRoleName() == "text":
                boxes[child.name] = child
        texts = []
        for caption in BOX_CAPTIONS:
            text = boxes[caption].queryText()
            texts.append(text.getText(0, text.characterCount))
        return texts

    def message_box(self):
        return wait_for(lambda: self.top_level("alert") or self.top_level("dialog"),
                        what="a message box")

    def texts_in(self, root):
        """Names of everything under `root`: what a screen reader would read out."""
        texts = []
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is not None:
                texts.append(child.name)
                texts.extend(self.texts_in(child))
        return texts

    def buttons_in(self, root):
        buttons = []
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is None:
                continue
            if child.getRoleName() == "push button":
                buttons.append(child)
            buttons.extend(self.buttons_in(child))
        return buttons

    def enabled(self, accessible):
        return accessible.getState().contains(self.session.atspi.STATE_ENABLED)

    # -- what a user does ---------------------------------------------------------------------
    def click(self, accessible):
        extents = accessible.queryComponent().getExtents(self.session.atspi.DESKTOP_COORDS)
        self.session.xdotool("mousemove", str(extents.x + extents.width // 2),
                             str(extents.y + extents.height // 2), "click", "1")

    def window_id(self):
        # By this process alone: xdotool matches any one of several criteria, so a name beside
        # the pid would also find another panel's window.
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid)],
                               env=self.session.env, capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def capture(self, frame=False):
        """The window as the X server shows it: (width, height, RGB bytes), or a PNG with
        `frame`, title bar and border included."""
        window = wait_for(self.window_id, what="the panel's X window")
        if frame:
            return subprocess.run(["import", "-frame", "-window", window, "png:-"],
                                  env=self.session.env, capture_output=True, check=True).stdout
        _, _, width, height = window_geometry(self.session, window)
        raw = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                             env=self.session.env, capture_output=True, check=True).stdout
        return width, height, raw

    def close_box(self):
        """Asks the window manager to close the window, as its close box does."""
        window = wait_for(self.window_id, what="the panel's X window")
        subprocess.run(["wmctrl", "-i", "-c", window], env=self.session.env, check=True)


@contextlib.contextmanager
def acquiring_panel(executable, driver):
    """A session of its own with the panel on `driver`, Start pressed and the first readings
    shown; both are ended on leaving."""
    session = Session()
    try:
        panel = Panel(session, executable, driver=driver)
        try:
            panel.click(panel.control("push button", "开始"))
            wait_for(lambda: all(panel.box_texts()), what="the first readings")
            yield panel
        finally:
            panel.stop()
    finally:
        session.close()

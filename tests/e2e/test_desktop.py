"""The test sessions keep off the desktop of whoever runs the tests. Under a stand-in for that
desktop (an X server, a session bus, an accessibility bus, a Wayland compositor and a session
manager, the last four only listening, a runtime directory and an empty home), each kind of
session that the suites start, with the accessibility bus and without, runs the real panel; then
no window was made on the desktop's X server, nothing connected to its sockets, nothing was
written into its home, no process of the session had its variables, and none still runs. Nor does any when the test that
started a session is killed before it could close it."""

import contextlib
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

from tests.support import process
from tests.support.panel import Panel
from tests.support.programs import built
from tests.support.session import Session
from tests.support.waiting import wait_for

EXECUTABLE = built("executable")
DOUBLE = built("double")
PR_SET_CHILD_SUBREAPER = 36


def setUpModule():
    # A process of a session that leaves its parent (a bus daemon launched behind the session's
    # back) is handed to this process, where the check of what is left running finds it.
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


class Desktop:
    """The caller's desktop as a test program could find it: `env`, its variables and its home,
    and what they lead to, watched."""

    def __init__(self):
        from Xlib import X, display
        self.root = tempfile.mkdtemp(prefix="torva-desktop-")
        self.home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.home)
        os.mkdir(runtime, 0o700)
        paths = {"session bus": os.path.join(self.root, "bus"),
                 "accessibility bus": os.path.join(self.root, "accessibility-bus"),
                 "Wayland compositor": os.path.join(runtime, "wayland-0"),
                 "session manager": os.path.join(self.root, "session-manager")}
        self.listeners = {}
        for name, path in paths.items():
            self.listeners[name] = socket.socket(socket.AF_UNIX)
            self.listeners[name].bind(path)
            self.listeners[name].listen(16)
            self.listeners[name].setblocking(False)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp"],
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            with os.fdopen(read_end) as pipe:
                number = pipe.readline().strip()
            if not number:
                raise RuntimeError("the desktop's Xvfb did not start")
            # Every window made on the screen, as a top-level window is, is reported here.
            self.display = display.Display(":" + number)
            self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
            self.display.sync()
        except BaseException:
            self.xvfb.kill()
            self.xvfb.wait()
            raise
        self.env = {"DISPLAY": ":" + number,
                    "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + paths["session bus"],
                    "DBUS_STARTER_ADDRESS": "unix:path=" + paths["session bus"],
                    "DBUS_STARTER_BUS_TYPE": "system",  # the session bus sets "session"
                    "AT_SPI_BUS_ADDRESS": "unix:path=" + paths["accessibility bus"],
                    "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-0",
                    "XDG_SESSION_TYPE": "wayland",
                    "SESSION_MANAGER": "local/%s:%s" % (socket.gethostname(),
                                                        paths["session manager"]),
                    "HOME": self.home}

    def variables(self):
        """The desktop's variables as NAME=VALUE, but for HOME, which a session keeps."""
        return {"%s=%s" % item for item in self.env.items() if item[0] != "HOME"}

    def windows(self):
        """The X events of windows made or mapped on the desktop's screen so far."""
        self.display.sync()
        events = []
        while self.display.pending_events():
            event = self.display.next_event()
            events.append("%s of window %#x" % (type(event).__name__, event.window.id))
        return events

    def connections(self):
        """How many connections each of the desktop's sockets took, where any did."""
        counts = {}
        for name, listener in self.listeners.items():
            with contextlib.suppress(BlockingIOError):
                while True:
                    listener.accept()[0].close()
                    counts[name] = counts.get(name, 0) + 1
        return counts

    def close(self):
        self.display.close()
        self.xvfb.terminate()
        self.xvfb.wait(10)
        for listener in self.listeners.values():
            listener.close()
        shutil.rmtree(self.root)


class DesktopTest(unittest.TestCase):
    maxDiff = None

    def test_sessions_keep_off_the_callers_desktop(self):
        for accessibility in (True, False):
            with self.subTest(accessibility=accessibility):
                self.check_session(accessibility)

    def check_session(self, accessibility):
        desktop = Desktop()
        self.addCleanup(desktop.close)
        before = set(process.descendants(os.getpid()))

        def started():
            return [pid for pid in process.descendants(os.getpid()) if pid not in before]
        # The caller's desktop as the suites find it, its base directories left to their
        # defaults in its home.
        with mock.patch.dict(os.environ, desktop.env):
            for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"):
                os.environ.pop(name, None)
            session = Session(accessibility=accessibility)
            try:
                panel = Panel(session, EXECUTABLE, driver=DOUBLE)
                try:
                    # A program that found the desktop can hang on it, never showing its window:
                    # what it found is told below all the same.
                    not_shown = None
                    try:
                        wait_for(panel.window_id, what="the panel's window in the session")
                    except AssertionError as error:
                        not_shown = str(error)
                    reached = {}
                    for pid in started():
                        found = sorted(set(process.environment(pid)) & desktop.variables())
                        if found:
                            reached[process.command_line(pid)] = found
                finally:
                    panel.stop()
            finally:
                session.close()

        def left_running():
            return [process.command_line(pid) for pid in started() if process.running(pid)]
        with contextlib.suppress(AssertionError):
            wait_for(lambda: not left_running(), what="the session's processes to end")
        found = {"the panel's window not shown": not_shown,
                 "processes with the desktop's variables": reached,
                 "connections to the desktop's sockets": desktop.connections(),
                 "windows made on the desktop's screen": desktop.windows(),
                 "files in the desktop's home": os.listdir(desktop.home),
                 "processes left running after the session": left_running()}
        self.assertEqual({what: seen for what, seen in found.items() if seen}, {})

    def test_a_test_killed_before_it_closes_its_session_leaves_nothing_running(self):
        # As ctest does to a suite past its timeout: the test process is killed outright.
        kinds = {"with accessibility": "from tests.support.session import Session as S; s = S()",
                 "under Wine": "from tests.support.wine import WineSession as S; s = S()"}
        for kind, start in kinds.items():
            with self.subTest(kind):
                if kind == "under Wine" and not shutil.which("wineserver"):
                    self.skipTest("Wine is not installed")
                # What the session starts inherits this, and nothing else has it.
                value = "%d-%s" % (os.getpid(), kind.replace(" ", "-"))
                mark = "TORVA_KILLED_SESSION=" + value
                # Its folders are removed too, as test_isolation checks.
                test = subprocess.Popen(
                    [sys.executable, "-c",
                     "import sys; %s; print(flush=True); sys.stdin.read()" % start],
                    env=dict(os.environ, TORVA_KILLED_SESSION=value),
                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                self.addCleanup(test.stdin.close)
                self.assertEqual(test.stdout.readline(), "\n", "the session did not start")
                started = [pid for pid in os.listdir("/proc") if pid.isdigit()
                           and mark in process.environment(int(pid))]
                self.assertGreater(len(started), 2, "no session processes found")
                test.send_signal(signal.SIGKILL)
                test.wait()

                def left_running():
                    return [process.command_line(int(pid)) for pid in os.listdir("/proc")
                            if pid.isdigit() and mark in process.environment(int(pid))
                            and process.running(int(pid))]
                with contextlib.suppress(AssertionError):
                    wait_for(lambda: not left_running(), timeout=60,
                             what="the killed test's session to end")
                self.assertEqual(left_running(), [])


if __name__ == "__main__":
    unittest.main()

"""An X server with a window manager and, for the Linux tests, the accessibility bus: the desktop
that a panel runs on. One session is shared by the tests of a module."""

import os
import shutil
import signal
import subprocess
import tempfile

from tests.support.waiting import wait_for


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

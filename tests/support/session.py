"""An X server with a window manager and a session bus, for the Linux tests with the accessibility
bus on it: the desktop that a panel runs on. One session is shared by the tests of a module."""

import atexit
import os
import shutil
import signal
import subprocess
import tempfile
import time
from xml.sax.saxutils import escape

from tests.support import process
from tests.support.isolation import desktop_variables
from tests.support.waiting import wait_for

# Openbox on a small, fresh machine can take well over the usual deadline to start.
WINDOW_MANAGER_DEADLINE = 60.0
_run_cache = None
# The longest socket path in a session's runtime directory, the accessibility bus's, and the
# limit of a socket's path, its final zero byte included.
LONGEST_SOCKET = "/at-spi/bus_0"
SOCKET_PATH_LIMIT = 108
# The one service that a session's bus may start, and only with accessibility: the accessibility
# bus, from the file its package installs for session buses.
ACCESSIBILITY_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def run_cache():
    """The caches that the test run's programs share (fontconfig's, openbox's): the run's own,
    TORVA_TEST_CACHE, which scripts/test keeps in its temporary directory; else one for this
    process, removed as it ends. Never $HOME's, and not one per session, which would make each
    session's window manager and panel scan the fonts again."""
    global _run_cache
    if _run_cache is None:
        _run_cache = os.environ.get("TORVA_TEST_CACHE")
        if not _run_cache:
            _run_cache = tempfile.mkdtemp(prefix="torva-cache-")
            atexit.register(shutil.rmtree, _run_cache, True)
    return _run_cache


class Session:
    """An X server with a window manager and a session bus of its own, with `accessibility` the
    accessibility bus on it. Nothing of the caller's desktop reaches what runs in it: not its
    display, buses, runtime directory or session manager."""

    def __init__(self, dpi=96, screen="1280x1024", accessibility=True):
        self.processes = []
        self.runtime_dir = None
        self.dpi = dpi
        try:
            self._start(screen, accessibility)
        except BaseException:
            self.close()  # a session that could not start leaves nothing running
            raise

    def _start(self, screen, accessibility):
        dpi = self.dpi
        desktop = desktop_variables()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in desktop and not k.startswith("QT_")}
        read_end, write_end = os.pipe()
        self._started(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24",
                       "-nolisten", "tcp", "-dpi", str(dpi)],
                      pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        # A short name: the sockets' paths in it have little room to spare.
        self.runtime_dir = tempfile.mkdtemp(prefix="session-")
        if len(os.fsencode(self.runtime_dir + LONGEST_SOCKET)) >= SOCKET_PATH_LIMIT:
            raise RuntimeError(
                "临时文件夹的路径太长，会话的套接字放不进去（%s）："
                "请把 TMPDIR 设为更短的路径再运行测试。\n"
                "The temporary folder's path is too long for the session's sockets (%s): set "
                "TMPDIR to a shorter path and run the tests again." % ((self.runtime_dir,) * 2))
        os.chmod(self.runtime_dir, 0o700)
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # The window manager's log and any program's caches stay in the test run, not in $HOME.
        self.env["XDG_CACHE_HOME"] = run_cache()
        self._start_bus(accessibility)
        self.window_manager_log = os.path.join(self.runtime_dir, "openbox.log")
        with open(self.window_manager_log, "w") as log:
            self._started(["openbox", "--sm-disable"], stdout=log, stderr=log)
        self._wait_until_window_manager_manages()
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

    def _started(self, command, **popen):
        """Starts one of the session's processes in its environment, to end when the session
        closes or, should this process end first, with it."""
        child = subprocess.Popen(command, env=self.env,
                                 preexec_fn=process.ending_with_this_process(), **popen)
        self.processes.append(child)
        return child

    def _start_bus(self, accessibility):
        """The session's bus, with or without accessibility: a Qt program (or Wine) that finds
        none launches one through the X server, which writes its address into ~/.dbus and
        outlives the session. It starts no service but the accessibility bus, and that only with
        `accessibility`. It stays this process's child, ended by its process id; the accessibility
        bus's launcher, which it starts detached, ends as the bus does."""
        services = os.path.join(self.runtime_dir, "dbus-services")
        os.mkdir(services)
        if accessibility:
            os.symlink(ACCESSIBILITY_SERVICE,
                       os.path.join(services, os.path.basename(ACCESSIBILITY_SERVICE)))
        config = os.path.join(self.runtime_dir, "dbus.conf")
        with open(config, "w") as out:
            out.write(BUS_CONFIG % (escape(self.runtime_dir), escape(services)))
        log_path = os.path.join(self.runtime_dir, "dbus.log")
        with open(log_path, "w") as log:
            bus = self._started(
                ["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                stdout=subprocess.PIPE, stderr=log, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            with open(log_path, errors="replace") as log:
                raise RuntimeError("dbus-daemon did not start: %r" % log.read()[-2000:])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _wait_until_window_manager_manages(self):
        """Waits until openbox has managed a window of the session's own: viewable, with the
        WM_STATE that openbox gives the windows it manages. Openbox says it is running before it
        manages anything, and a window mapped in between is never managed; the probe is mapped
        again until it is."""
        from Xlib import X, display
        connection = display.Display(self.env["DISPLAY"])
        try:
            screen = connection.screen()
            probe = screen.root.create_window(0, 0, 16, 16, 0, screen.root_depth)
            probe.set_wm_name("torva-session-probe")
            wm_state = connection.intern_atom("WM_STATE")
            mapped, seen = [0.0], ["nothing yet"]

            def managed():
                state = probe.get_full_property(wm_state, X.AnyPropertyType)
                viewable = probe.get_attributes().map_state == X.IsViewable
                if state and viewable:
                    return True
                seen[0] = "WM_STATE %s, %s" % ("set" if state else "not set",
                                               "viewable" if viewable else "not viewable")
                if time.monotonic() - mapped[0] > 1.0:
                    probe.unmap()
                    probe.map()
                    connection.sync()
                    mapped[0] = time.monotonic()
                return False

            try:
                wait_for(managed, timeout=WINDOW_MANAGER_DEADLINE,
                         what="the window manager to manage a probe window")
            except AssertionError:
                with open(self.window_manager_log, errors="replace") as log:
                    raise AssertionError(
                        "openbox did not manage a window of the session's own within %.0f s "
                        "(the probe: %s); its output: %r"
                        % (WINDOW_MANAGER_DEADLINE, seen[0], log.read()[-2000:])) from None
            probe.destroy()
            connection.sync()
        finally:
            connection.close()

    def _accessibility_bus(self):
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True)
        return reply.stdout.strip() if reply.returncode == 0 else None

    def close(self):
        """Ends what the session started, by process id: its processes and what they started,
        newest first."""
        started = []
        for child in self.processes:
            started.append(child.pid)
            started.extend(process.descendants(child.pid))
        for pid in reversed(started):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for child in self.processes:
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
            if child.stdout:
                child.stdout.close()
        if self.runtime_dir:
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

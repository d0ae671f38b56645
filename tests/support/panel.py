"""The running panel on Linux, read the way an assistive tool reads it: over the accessibility
bus. Clicks and keys go through the X server."""

import contextlib
import subprocess

from tests.support import xwindows
from tests.support.runner import ProgramRun
from tests.support.session import Session, shared_session
from tests.support.waiting import wait_for

BOX_CAPTIONS = ["通道%02d" % channel for channel in range(32)]


class Panel(ProgramRun):
    """One run of the real executable, copied into a folder of its own together with the driver
    library under test (or without one), started in that folder unless `cwd` says otherwise."""

    def __init__(self, session, executable, driver=None, script=None, cwd=None, env=None):
        super().__init__(executable, driver, script,
                         env={**session.env, "LC_ALL": "C.UTF-8", **(env or {})})
        self.session = session
        self._shown = False
        self.start_logged(cwd=cwd or self.folder)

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
        """The panel's window, once the window manager shows it."""
        window = wait_for(lambda: self.top_level("filler") or self.top_level("frame")
                          or self.top_level("window"), what="the panel's window")
        self.wait_shown()
        return window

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
        self.wait_shown()
        extents = accessible.queryComponent().getExtents(self.session.atspi.DESKTOP_COORDS)
        self.session.xdotool("mousemove", str(extents.x + extents.width // 2),
                             str(extents.y + extents.height // 2), "click", "1")

    def window_id(self):
        """The program's first X window that is viewable and managed, or None."""
        return xwindows.first_shown_window(self.session.env, pid=self.process.pid)

    def wait_shown(self):
        """Waits until the program has a window on the screen, viewable and managed by the window
        manager: clicks and keys go nowhere before."""
        if not self._shown:
            wait_for(self.window_id, what="a window of the program viewable and managed by the "
                     "window manager")
            self._shown = True

    def capture(self, frame=False):
        """The window as the X server shows it: (width, height, RGB bytes), or a PNG with
        `frame`, title bar and border included."""
        window = wait_for(self.window_id, what="the panel's X window")
        if frame:
            return subprocess.run(["import", "-frame", "-window", window, "png:-"],
                                  env=self.session.env, capture_output=True, check=True).stdout
        _, _, width, height = xwindows.window_geometry(self.session.env, window)
        raw = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                             env=self.session.env, capture_output=True, check=True).stdout
        return width, height, raw

    def close_box(self):
        """Asks the window manager to close the window, as its close box does."""
        window = wait_for(self.window_id, what="the panel's X window")
        subprocess.run(["wmctrl", "-i", "-c", window], env=self.session.env, check=True)


def start_panel(test, executable, **arguments):
    """The panel started for `test` in the test module's shared session, with the Panel's
    `arguments`; stopped when the test ends."""
    panel = Panel(shared_session(), executable, **arguments)
    test.addCleanup(panel.stop)
    return panel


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

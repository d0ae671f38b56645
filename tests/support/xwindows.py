"""X windows as the window manager and the X server show them, and the X clipboard."""

import subprocess

from tests.support.waiting import wait_for


def window_geometry(env, window):
    """(x, y, width, height) of X window `window` on the display of `env`."""
    info = subprocess.run(["xwininfo", "-id", window], env=env,
                          capture_output=True, text=True, check=True).stdout
    fields = {line.split(":")[0].strip(): line.split(":")[1].strip()
              for line in info.splitlines() if ":" in line}
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def visible_windows(env, name=None, pid=None):
    """The visible X windows whose title holds `name`, or of process `pid`: one criterion only,
    since xdotool takes a window that meets any one of several."""
    criterion = ["--name", name] if name is not None else ["--pid", str(pid)]
    found = subprocess.run(["xdotool", "search", "--onlyvisible", *criterion],
                           env=env, capture_output=True, text=True)
    return found.stdout.split()


def shown(env, window):
    """Whether X window `window` is on the screen as a user sees it: viewable, and managed by the
    window manager, which marks a window it manages with WM_STATE. A window mapped while the
    window manager was still starting can stay unmanaged, and so unshown, for good."""
    state = subprocess.run(["xprop", "-id", window, "WM_STATE"], env=env,
                           capture_output=True, text=True).stdout
    info = subprocess.run(["xwininfo", "-id", window], env=env,
                          capture_output=True, text=True).stdout
    return "window state: Normal" in state and "Map State: IsViewable" in info


def first_shown_window(env, name=None, pid=None):
    """The first top-level window whose title holds `name`, or of process `pid`, that is
    viewable and managed; None while there is none."""
    return next((window for window in visible_windows(env, name, pid) if shown(env, window)),
                None)


def press_return_until_ended(env, process, window, patience, timeout, what):
    """Presses Return in the window that `window()` finds (an X window, None while there is
    none), then gives `process` `patience` seconds to end; again, until it has ended. A key that
    came before a button could take it, or that a busy Wine lost, is followed by another."""
    def ended():
        found = window()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found, "key", "Return"], env=env,
                           capture_output=True)
        try:
            process.wait(patience)
            return True
        except subprocess.TimeoutExpired:
            return False
    wait_for(ended, timeout=timeout, interval=0, what=what)


def window_title(env, window):
    """The title that X window `window` bears in its title bar: its _NET_WM_NAME, in UTF-8, or
    None while it has none."""
    from Xlib import display
    connection = display.Display(env["DISPLAY"])
    try:
        title = connection.create_resource_object("window", int(window)).get_full_property(
            connection.intern_atom("_NET_WM_NAME"), connection.intern_atom("UTF8_STRING"))
        return title.value.decode("utf-8") if title else None
    finally:
        connection.close()


def clear_clipboard(env):
    """Leaves the X clipboard on the display of `env` without an owner, so that a text read from
    it afterwards was copied afterwards: under Wine it outlives the program that copied it."""
    from Xlib import X, display
    from Xlib.protocol import request
    connection = display.Display(env["DISPLAY"])
    try:
        request.SetSelectionOwner(display=connection.display, window=X.NONE,
                                  selection=connection.intern_atom("CLIPBOARD"),
                                  time=X.CurrentTime)
        connection.sync()
    finally:
        connection.close()


def clipboard_text(env):
    """The X clipboard's text, empty when nothing holds it."""
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env,
                          capture_output=True, text=True).stdout


def assert_client_area(test, geometry, dpi):
    """The window's client area as drawn: 9420 x 10500 twips at 3165, 450 twips from the screen's
    corner, at pixels = twips x dpi / 1440; a position may round either way by a pixel."""
    x, y, width, height = geometry
    test.assertEqual((width, height), (round(9420 * dpi / 1440), round(10500 * dpi / 1440)))
    test.assertAlmostEqual(x, 3165 * dpi / 1440, delta=1)
    test.assertAlmostEqual(y, 450 * dpi / 1440, delta=1)

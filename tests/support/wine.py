"""A fresh Wine prefix in its own X server under a window manager, at a given resolution: where
the Windows program and its tests run, as a technician's Windows would run them; and the running
program seen there, through the double's log, the X windows, pixels and the clipboard.

    python3 -m tests.support.wine [--dpi N] -- COMMAND...   runs COMMAND with WINEPREFIX and
                                                            DISPLAY set
    python3 -m tests.support.wine --unless-in-session -- COMMAND...
        the same, but in the session that it is itself run in, if it is run in one
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from tests.support import geometry, isolation, xwindows
from tests.support.geometry import Geometry
from tests.support.runner import ProgramRun, windows_path
from tests.support.session import Session
from tests.support.waiting import wait_for

WINE_FONTS = "/usr/share/wine/fonts"
# Set to the prefix in a session's environment: a program run there is in that session while
# WINEPREFIX is still that prefix.
SESSION_MARK = "TORVA_WINE_SESSION"
# The desktop colours that the window uses, as the Windows Classic scheme has them: the scheme the
# window was drawn for, and the one that stands in for them off Windows.
CLASSIC_COLOURS = {
    "WindowFrame": "0 0 0", "WindowText": "0 0 0", "ButtonText": "0 0 0",
    "ActiveBorder": "212 208 200", "ButtonFace": "212 208 200",
    "InactiveTitleText": "212 208 200",
}
# The same roles in Windows 10's and 11's default scheme, where the inactive caption text, and so
# the window's background, is black.
WINDOWS10_COLOURS = {
    "WindowFrame": "100 100 100", "WindowText": "0 0 0", "ButtonText": "0 0 0",
    "ActiveBorder": "180 180 180", "ButtonFace": "240 240 240",
    "InactiveTitleText": "0 0 0",
}


class WineSession(Session):
    """Xvfb and openbox as for the Linux tests, without the accessibility bus (Wine has none),
    on a screen large enough for the window at twice its size, and a Wine prefix of its own whose
    screen resolution is `dpi`: a 32-bit Windows or, with `arch="win64"`, a 64-bit one, whose
    user speaks `language` (a Unix locale name, which Wine turns into Windows' language), with
    the desktop colours `colours`."""

    def __init__(self, dpi=96, language="en_US.UTF-8", arch="win32", colours=CLASSIC_COLOURS):
        self.prefix = None  # none yet, should the X session fail to start
        super().__init__(dpi=dpi, screen="2560x1600", accessibility=False)
        self.language = language
        self.arch = arch
        self.prefix = tempfile.mkdtemp(prefix="torva-wine-")
        try:
            self._make_prefix(dpi, language, arch, colours)
        except BaseException:
            self.close()  # a prefix that could not be made leaves nothing running
            raise

    def _make_prefix(self, dpi, language, arch, colours):
        """Makes the prefix, its settings and its one server, for a program to run in."""
        self.env = {k: v for k, v in self.env.items()
                    if not k.startswith(("WINE", "LC_", "LANG"))}
        # No prompts to install Wine's Mono or Gecko, which the program does not need, and no
        # menu entries or file associations written into this machine's own desktop for what
        # is installed in the prefix.
        self.env.update(WINEPREFIX=self.prefix, WINEARCH=arch, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        LANG=language, LC_ALL=language)
        self.env[SESSION_MARK] = self.prefix
        # The server keeps its socket in a folder of $TMPDIR, which it does not remove.
        self.env["TMPDIR"] = self.env.get("TMPDIR") or tempfile.gettempdir()
        # Should this process end with the server still running, its watcher ends the server
        # before removing the prefix.
        isolation.end_wine_server_at_exit(self.env)
        # A home of the session's own: Wine links the prefix's user folders into $HOME, and its
        # 32-bit fontconfig, which has no system caches of its kind to read, has been seen to
        # write one into ~/.fontconfig.
        self.env["HOME"] = os.path.join(self.prefix, "home")
        os.mkdir(self.env["HOME"])
        # Wine takes the user's language from the locale, and writes non-ASCII file names (a
        # Chinese Start-menu entry) only under a locale that the C library has: one is made for
        # the session rather than installed on the machine.
        if language != "C.UTF-8":
            locales = os.path.join(self.prefix, "locales")
            name, charmap = language.split(".")
            os.makedirs(locales)
            subprocess.run(["localedef", "-i", name, "-f", charmap,
                            os.path.join(locales, language)], check=True)
            self.env["LOCPATH"] = locales
        self.wine("wineboot", "--init")
        # Debian's Wine does not look in its own font folder: without its fonts in the prefix,
        # Latin text falls back to a poor face.
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        for name in os.listdir(WINE_FONTS):
            shutil.copy2(os.path.join(WINE_FONTS, name), fonts)
        settings = os.path.join(self.prefix, "settings.reg")
        with open(settings, "w") as reg:
            reg.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n")
            reg.write('"LogPixels"=dword:%08x\n\n' % dpi)
            reg.write("[HKEY_CURRENT_USER\\Control Panel\\Colors]\n")
            reg.writelines('"%s"="%s"\n' % item for item in colours.items())
        self.wine("wine", "regedit", "/S", settings)
        # The registry is on disk before any program of the tests starts.
        self.wine("wineserver", "--wait")
        # Then one server for the rest of the session, its services and desktop started once:
        # a program started while the last one's server was shutting down has been seen to get
        # "wine client error" on its standard error, and each new server costs seconds.
        self.wine("wineserver", "--persistent")
        self.wine("wine", "wineboot")

    def wine(self, *command):
        subprocess.run(command, env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @property
    def drive_c(self):
        return os.path.join(self.prefix, "drive_c")

    @property
    def ansi_encoding(self):
        """How Wine's own console programs (reg) write Chinese to a pipe."""
        return "gbk" if self.language.startswith("zh_CN") else "cp1252"

    @property
    def program_files(self):
        """Where a 32-bit setup program installs, as Windows names it."""
        return "C:\\Program Files (x86)" if self.arch == "win64" else "C:\\Program Files"

    @property
    def system_folder(self):
        """Where a 32-bit program's system folder lies: SysWOW64 on 64-bit Windows."""
        return os.path.join(self.drive_c, "windows",
                            "syswow64" if self.arch == "win64" else "system32")

    def close(self):
        # Only this prefix's server: never the one of a prefix that the caller's WINEPREFIX names.
        if self.prefix and getattr(self, "env", {}).get("WINEPREFIX") == self.prefix:
            subprocess.run(["wineserver", "--kill"], env=self.env, check=False)
            subprocess.run(["wineserver", "--wait"], env=self.env, check=False)
            # Debian's server names the folder of its socket in this file of the prefix.
            named = os.path.join(self.prefix, "wineserver")
            if os.path.isfile(named):
                with open(named) as file:
                    name = file.read().strip()
                if name.startswith("wine-") and "/" not in name:
                    shutil.rmtree(os.path.join(self.env["TMPDIR"], name), ignore_errors=True)
        super().close()
        if self.prefix:
            shutil.rmtree(self.prefix, ignore_errors=True)


DEADLINE = 30.0  # Wine starts a program in a few seconds, more on a loaded machine


def unpacked(program_zip, directory):
    """Unpacks `program_zip`, one folder at its top, into `directory`; that folder."""
    with zipfile.ZipFile(program_zip) as archive:
        archive.extractall(directory)
    (folder,) = os.listdir(directory)
    return os.path.join(directory, folder)


def program_geometry(session, program_folder, tool):
    """The window's geometry as the Windows build's form1geometry tool writes it, run beside the
    program's own Qt DLLs in `program_folder`."""
    beside = os.path.join(program_folder, os.path.basename(tool))
    shutil.copy2(tool, beside)
    try:
        return Geometry.written_by(["wine", beside], env=session.env, path_for_tool=windows_path)
    finally:
        os.remove(beside)


def message_boxes(wine_trace):
    """The texts of the Windows message boxes that a program showed, from Wine's msgbox trace
    (WINEDEBUG=+msgbox), which writes each text as a C string with \\xxxx escapes."""
    escapes = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}

    def unescape(match):
        code = match.group(1)
        return escapes[code] if code in escapes else chr(int(code, 16))
    return [re.sub(r'\\([0-9a-f]{4}|[nrt"\\])', unescape, text)
            for text in re.findall(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', wine_trace)]


class WindowsPanel(ProgramRun):
    """One run of the program from a copy of its folder, started from another directory."""

    deadline = DEADLINE

    def __init__(self, session, program_folder, geometry, driver=None, script=None, planted=None):
        super().__init__(program_folder, driver, script, wine_session=session,
                         name="torva5820-test.exe")
        self.session = session
        self.geometry = geometry
        self.scale = session.dpi / 96
        self.cwd = os.path.join(self.root, "elsewhere")
        os.mkdir(self.cwd)
        if planted:
            # A driver in the current directory and in a directory on PATH: neither may load.
            on_path = os.path.join(self.root, "on-path")
            os.mkdir(on_path)
            for directory in (self.cwd, on_path):
                shutil.copy2(planted, os.path.join(directory, "ZB7730.dll"))
            self.env["WINEPATH"] = windows_path(on_path)
        self.start_logged(cwd=self.cwd)

    def message_box_copy(self):
        """The program's own message box as Qt copies it on Ctrl+C and Wine hands the clipboard
        to X, where title, text and buttons stand each between rules of dashes: its text, and
        its buttons' captions."""
        title = self.geometry.application_title
        # Wine keeps the clipboard of a program that has ended: emptied first, it cannot hand
        # back the box that an earlier program copied before this box's copy has arrived.
        xwindows.clear_clipboard(self.session.env)

        def copied():
            box = self.x_window(title)
            if not box:
                return None
            subprocess.run(["xdotool", "windowfocus", "--sync", box, "key", "ctrl+c"],
                           env=self.session.env, capture_output=True)
            parts = xwindows.clipboard_text(self.session.env).split(
                "---------------------------\n")
            if len(parts) < 4 or parts[1] != title + "\n":
                return None
            return parts[2].removesuffix("\n"), parts[3].split()
        return wait_for(copied, timeout=DEADLINE, interval=0.2, what="the message box's text")

    def message_box_text(self):
        """The text of the program's own message box."""
        return self.message_box_copy()[0]

    def wait_for_conversions(self, count, timeout=DEADLINE):
        """Waits until `count` conversions are logged; returns when this process saw the last
        one arrive, on its own clock."""
        wait_for(lambda: len(self.conversions()) >= count, timeout=timeout, interval=0.002,
                 what="%d conversions" % count)
        return time.monotonic()

    # -- the X windows ------------------------------------------------------------------------
    def x_window(self, title):
        return xwindows.first_shown_window(self.session.env, name=title)

    def window_geometry(self, window):
        return xwindows.window_geometry(self.session.env, window)

    def visible_windows(self):
        return set(xwindows.visible_windows(self.session.env, name=""))

    def window(self):
        """The panel's X window, once it has drawn itself and so takes input."""
        window = wait_for(lambda: self.x_window(self.geometry.caption), timeout=DEADLINE,
                          what="the panel's window")
        wait_for(lambda: self.box_is_empty(0, window), timeout=DEADLINE,
                 what="the panel's window drawn")
        return window

    def dismiss_message_box(self):
        """Waits for the program's message box and presses Enter in it, as a user does: through
        the X server to the focused box (a key sent to a window behind the server's back can
        leave Wine thinking it is still held, and answer the next program's box). Presses again
        if the box had not taken the key, until the program has ended."""
        wait_for(lambda: self.x_window(self.geometry.application_title), timeout=DEADLINE,
                 what="a message box")

        def pressed():
            box = self.x_window(self.geometry.application_title)
            if box:
                subprocess.run(["xdotool", "windowfocus", "--sync", box, "key", "Return"],
                               env=self.session.env, capture_output=True)
            try:
                self.process.wait(2)
                return True
            except subprocess.TimeoutExpired:
                return False
        wait_for(pressed, timeout=DEADLINE, interval=0, what="the message box dismissed")

    def choose_gain_with_the_mouse(self, position):
        """Opens the gain list and clicks its item at `position`."""
        before = self.visible_windows()
        self.click("Combo1")
        popup = wait_for(lambda: next(iter(self.visible_windows() - before), None),
                         timeout=DEADLINE, what="the gain list")
        x, y, width, height = self.window_geometry(popup)
        self.session.xdotool("mousemove", str(x + width // 2),
                             str(y + round((position + 0.5) * height / 4)), "click", "1")

    def pixels(self, rect, window=None):
        """A rectangle of the client area as screen pixels (left, top, right, bottom)."""
        x, y, _, _ = self.window_geometry(window or self.x_window(self.geometry.caption))
        return geometry.on_screen(rect, (x, y), self.scale)

    def click(self, control):
        """Clicks the middle of the control named `control`, through the X server."""
        left, top, right, bottom = self.pixels(self.geometry.control(control))
        self.session.xdotool("mousemove", str((left + right) // 2), str((top + bottom) // 2),
                             "click", "1")

    def keys(self, *keys):
        """Types `keys` into the panel's window, through the X server as a keyboard does."""
        self.session.xdotool("windowfocus", "--sync", self.window(), "key", "--delay", "30", *keys)

    def box_pixels(self, channel, window=None):
        """The RGB pixels inside channel `channel`'s readout box, its border left out."""
        left, top, right, bottom = self.pixels(self.geometry.readout_box(channel), window)
        inset = round(3 * self.scale)
        width, height = right - left - 2 * inset, bottom - top - 2 * inset
        raw = subprocess.run(
            ["import", "-window", "root", "-crop",
             "%dx%d+%d+%d" % (width, height, left + inset, top + inset), "-depth", "8", "rgb:-"],
            env=self.session.env, capture_output=True, check=True).stdout
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]

    def box_is_empty(self, channel, window=None):
        background = self.geometry.readout_box_colour
        return all(pixel == background for pixel in self.box_pixels(channel, window))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--unless-in-session", action="store_true")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if arguments.unless_in_session and os.environ.get(SESSION_MARK) and \
            os.environ.get(SESSION_MARK) == os.environ.get("WINEPREFIX"):
        os.execvpe(command[0], command, isolation.leave())
    session = WineSession(arguments.dpi)
    try:
        return subprocess.run(command, env=session.env).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())

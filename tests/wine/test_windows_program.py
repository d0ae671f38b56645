"""The Windows program as a technician gets it: unpacked from its zip, started from another
directory under Wine, beside the scripted double built as a __stdcall ZB7730.dll. Wine shows no
accessibility tree, so the tests read the double's log, the X windows' geometry and the pixels
of the window, and click where the window's tables put each control."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from winesession import WineSession  # noqa: E402
from harness import (  # noqa: E402
    assert_client_area, driver_calls, wait_for, window_geometry)

PROGRAM_ZIP = os.environ.get("TORVA_WINDOWS_ZIP")
DOUBLE = os.environ.get("TORVA_WINDOWS_DOUBLE")
DOUBLE_WITHOUT_CLOSE = os.environ.get("TORVA_WINDOWS_DOUBLE_WITHOUT_CLOSE")
SETUP = os.environ.get("TORVA_WINDOWS_SETUP")
WINDOW_TITLE = "TORVA-5820光隔数据采集板测试软件"
APPLICATION_TITLE = "TORVA-5820 测试软件"
DEADLINE = 30.0  # Wine starts a program in a few seconds, more on a loaded machine

# Controls in twips (left, top, width, height), from the window's drawing.
START = (2160, 5760, 1335, 375)
STOP = (5760, 5760, 1095, 375)
EXIT = (3720, 9960, 1575, 375)
GAIN_SELECTOR = (8040, 1080, 975, 300)
BOX_LEFTS = [600, 1457, 2314, 3171, 4028, 4885, 5742, 6600]
BOX_TOPS = [1200, 1920, 2640, 3360]
BOX_SIZE = (615, 285)
LIGHT_GREEN = (0xC0, 0xFF, 0xC0)


def unpacked_program(program_zip):
    """The program's folder from `program_zip`, unpacked once; each run copies it."""
    if program_zip not in _unpacked:
        _unpacked[program_zip] = tempfile.mkdtemp(prefix="torva-zip-")
        with zipfile.ZipFile(program_zip) as archive:
            archive.extractall(_unpacked[program_zip])
    (folder,) = os.listdir(_unpacked[program_zip])
    return os.path.join(_unpacked[program_zip], folder)


_unpacked = {}
_sessions = {}


def session(dpi=96):
    if dpi not in _sessions:
        _sessions[dpi] = WineSession(dpi)
    return _sessions[dpi]


def tearDownModule():
    for each in _sessions.values():
        each.close()
    for directory in _unpacked.values():
        shutil.rmtree(directory, ignore_errors=True)


class WindowsPanel:
    """One run of the program from a copy of its folder, started from another directory."""

    def __init__(self, session, driver=DOUBLE, script=None, planted=None, program_zip=PROGRAM_ZIP):
        self.session = session
        self.scale = session.dpi / 96
        self.root = tempfile.mkdtemp(prefix="torva-windows-")
        self.folder = os.path.join(self.root, "program")
        shutil.copytree(unpacked_program(program_zip), self.folder)
        if driver:
            shutil.copy2(driver, os.path.join(self.folder, "ZB7730.dll"))
        self.cwd = os.path.join(self.root, "elsewhere")
        os.mkdir(self.cwd)
        self.log_path = os.path.join(self.root, "driver.log")
        env = dict(session.env)
        env["ZB7730_DOUBLE_LOG"] = "Z:" + self.log_path.replace("/", "\\")
        for name, value in (script or {}).items():
            env["ZB7730_DOUBLE_" + name] = str(value)
        if planted:
            # A driver in the current directory and in a directory on PATH: neither may load.
            on_path = os.path.join(self.root, "on-path")
            os.mkdir(on_path)
            for directory in (self.cwd, on_path):
                shutil.copy2(planted, os.path.join(directory, "ZB7730.dll"))
            env["WINEPATH"] = "Z:" + on_path.replace("/", "\\")
        self.process = subprocess.Popen(
            ["wine", os.path.join(self.folder, "torva5820-test.exe")], cwd=self.cwd, env=env,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.stderr = ""

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        shutil.rmtree(self.root, ignore_errors=True)

    def wait_exit(self, timeout=DEADLINE):
        status = self.process.wait(timeout)
        self.stderr = self.process.stderr.read()
        return status

    # -- the double's log -------------------------------------------------------------------
    def calls(self):
        return driver_calls(self.log_path)

    def conversions(self):
        return [call for call in self.calls() if call[1] == "ZB7730_AD"]

    def passes(self):
        """Whole passes so far, each the list of its 32 conversions."""
        conversions = self.conversions()
        return [conversions[i:i + 32] for i in range(0, len(conversions) - 31, 32)]

    def wait_for_conversions(self, count, timeout=DEADLINE):
        """Waits until `count` conversions are logged; returns when this process saw the last
        one arrive, on its own clock."""
        wait_for(lambda: len(self.conversions()) >= count, timeout=timeout, interval=0.002,
                 what="%d conversions" % count)
        return time.monotonic()

    # -- the X windows ------------------------------------------------------------------------
    def x_window(self, title):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               env=self.session.env, capture_output=True, text=True)
        ids = found.stdout.split()
        return ids[0] if ids else None

    def geometry(self, window):
        return window_geometry(self.session, window)

    def visible_windows(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                               env=self.session.env, capture_output=True, text=True)
        return set(found.stdout.split())

    def window(self):
        """The panel's X window, once it has drawn itself and so takes input."""
        window = wait_for(lambda: self.x_window(WINDOW_TITLE), timeout=DEADLINE,
                          what="the panel's window")
        wait_for(lambda: self.box_is_empty(0, window), timeout=DEADLINE,
                 what="the panel's window drawn")
        return window

    def dismiss_message_box(self):
        """Waits for the program's message box and presses Enter in it, as a user does: through
        the X server to the focused box (a key sent to a window behind the server's back can
        leave Wine thinking it is still held, and answer the next program's box). Presses again
        if the box had not taken the key, until the program has ended."""
        wait_for(lambda: self.x_window(APPLICATION_TITLE), timeout=DEADLINE,
                 what="a message box")

        def pressed():
            box = self.x_window(APPLICATION_TITLE)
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
        self.click(GAIN_SELECTOR)
        popup = wait_for(lambda: next(iter(self.visible_windows() - before), None),
                         timeout=DEADLINE, what="the gain list")
        x, y, width, height = self.geometry(popup)
        self.session.xdotool("mousemove", str(x + width // 2),
                             str(y + round((position + 0.5) * height / 4)), "click", "1")

    def pixels(self, twips, window=None):
        """A rectangle in twips as screen pixels (left, top, right, bottom) at this resolution."""
        left, top, width, height = twips
        x, y, _, _ = self.geometry(window or self.x_window(WINDOW_TITLE))
        factor = self.scale / 15
        return (x + round(left * factor), y + round(top * factor),
                x + round((left + width) * factor), y + round((top + height) * factor))

    def click(self, twips):
        left, top, right, bottom = self.pixels(twips)
        self.session.xdotool("mousemove", str((left + right) // 2), str((top + bottom) // 2),
                             "click", "1")

    def keys(self, *keys):
        """Types `keys` into the panel's window, through the X server as a keyboard does."""
        self.session.xdotool("windowfocus", "--sync", self.window(), "key", "--delay", "30", *keys)

    def box_pixels(self, channel, window=None):
        """The RGB pixels inside channel `channel`'s readout box, its border left out."""
        left, top, right, bottom = self.pixels(
            (BOX_LEFTS[channel % 8], BOX_TOPS[channel // 8]) + BOX_SIZE, window)
        inset = round(3 * self.scale)
        width, height = right - left - 2 * inset, bottom - top - 2 * inset
        raw = subprocess.run(
            ["import", "-window", "root", "-crop",
             "%dx%d+%d+%d" % (width, height, left + inset, top + inset), "-depth", "8", "rgb:-"],
            env=self.session.env, capture_output=True, check=True).stdout
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]

    def box_is_empty(self, channel, window=None):
        return all(pixel == LIGHT_GREEN for pixel in self.box_pixels(channel, window))


class WindowsProgramTest(unittest.TestCase):
    def start(self, dpi=96, **arguments):
        panel = WindowsPanel(session(dpi), **arguments)
        self.addCleanup(panel.stop)
        return panel

    def test_no_board_is_reported_and_the_program_ends(self):
        for open_result in ("0", "0x10000"):
            with self.subTest(open_result=open_result):
                panel = self.start(script={"OPEN_RESULT": open_result})
                wait_for(lambda: panel.x_window(APPLICATION_TITLE), timeout=DEADLINE,
                         what="the message box")
                self.assertIsNone(panel.x_window(WINDOW_TITLE))
                panel.dismiss_message_box()
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual([call[1] for call in panel.calls()], ["ZB7730_Open"])

    def test_a_missing_driver_or_entry_point_is_reported_with_a_failure_status(self):
        cases = {"no driver": dict(driver=None),
                 "a copy only in the current directory and on PATH": dict(driver=None,
                                                                          planted=DOUBLE),
                 "no ZB7730_Close": dict(driver=DOUBLE_WITHOUT_CLOSE)}
        for name, arguments in cases.items():
            with self.subTest(name):
                panel = self.start(**arguments)
                if arguments["driver"]:
                    # The board opens; the missing entry point is found on closing it.
                    panel.window()
                    panel.click(EXIT)
                panel.dismiss_message_box()
                self.assertNotEqual(panel.wait_exit(), 0)
                self.assertIn('"ZB7730.dll"', panel.stderr)
                if arguments["driver"]:
                    self.assertIn('"ZB7730_Close"', panel.stderr)
                else:
                    self.assertEqual(panel.calls(), [], "a planted copy was loaded")

    def test_the_window_opens_where_and_as_large_as_drawn(self):
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                panel = self.start(dpi=dpi)
                assert_client_area(self, panel.geometry(panel.window()), dpi)
                panel.click(EXIT)
                self.assertEqual(panel.wait_exit(), 0)

    def test_start_reads_a_second_later_then_every_second_in_channel_order(self):
        panel = self.start()
        panel.window()
        before = time.monotonic()
        panel.click(START)
        first = panel.wait_for_conversions(1)
        self.assertGreaterEqual(first - before, 0.95)
        self.assertLess(first - before, 1.5)
        panel.wait_for_conversions(4 * 32)
        passes = panel.passes()[:4]
        for conversions in passes:
            self.assertEqual([call[2][1] for call in conversions], list(range(32)))
            self.assertEqual({call[2][2] for call in conversions}, {0})
        starts = [conversions[0][0] for conversions in passes]
        for earlier, later in zip(starts, starts[1:]):
            self.assertAlmostEqual(later - earlier, 1.0, delta=0.1)
        self.assertFalse(panel.box_is_empty(0))
        self.assertFalse(panel.box_is_empty(31))

    def test_a_gain_chosen_with_the_keyboard_or_the_mouse_applies_to_the_next_pass(self):
        panel = self.start()
        panel.window()
        # The keyboard: Tab from the first box to the selector, then "4" picks gain 4.
        panel.keys(*["Tab"] * 18, "4")
        panel.click(START)
        panel.wait_for_conversions(32)
        self.assertEqual({call[2][2] for call in panel.passes()[0]}, {2})
        # The mouse, while acquiring: open the list, pick its last item, "8".
        panel.choose_gain_with_the_mouse(3)
        chosen = len(panel.conversions())
        wait_for(lambda: len(panel.passes()) * 32 > chosen + 32, timeout=DEADLINE,
                 what="a whole pass after the choice")
        later = [p for index, p in enumerate(panel.passes()) if index * 32 >= chosen]
        self.assertEqual({call[2][2] for call in later[-1]}, {3})
        for conversions in panel.passes():
            self.assertEqual(len({call[2][2] for call in conversions}), 1, "a pass mixed gains")

    def test_stop_ends_the_passes_and_empties_the_boxes_then_exit_closes_once(self):
        panel = self.start()
        panel.window()
        panel.click(START)
        panel.wait_for_conversions(32)
        panel.click(STOP)
        stopped = len(panel.conversions())
        time.sleep(0.05)  # let a click that arrived mid-pass finish that pass
        wait_for(lambda: all(panel.box_is_empty(c) for c in range(32)), timeout=DEADLINE,
                 what="the boxes emptied")
        settled = len(panel.conversions())
        self.assertLessEqual(settled - stopped, 32)
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            self.assertEqual(len(panel.conversions()), settled, "a pass ran after Stop")
            time.sleep(0.05)
        panel.click(EXIT)
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual([call[1] for call in panel.calls()].count("ZB7730_Close"), 1)
        self.assertEqual(panel.calls()[-1][1], "ZB7730_Close")

    def test_the_close_box_while_acquiring_closes_the_board_once(self):
        panel = self.start()
        window = panel.window()
        panel.click(START)
        panel.wait_for_conversions(32)
        subprocess.run(["wmctrl", "-i", "-c", window], env=panel.session.env, check=True)
        self.assertEqual(panel.wait_exit(), 0)
        entries = [call[1] for call in panel.calls()]
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")


class SetupProgramTest(unittest.TestCase):
    def test_the_setup_program_installs_under_program_files_and_uninstalls(self):
        wine = session()
        drive = os.path.join(wine.prefix, "drive_c")
        folder = os.path.join(drive, "Program Files", "TORVA-5820 Test Panel")
        menu = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                            "Programs", "TORVA-5820 Test Panel")
        wine.wine("wine", SETUP, "/S")
        self.assertTrue(os.path.isfile(os.path.join(folder, "torva5820-test.exe")))
        self.assertTrue(os.path.isfile(os.path.join(folder, "platforms", "qwindows.dll")))
        self.assertTrue(os.path.isfile(os.path.join(menu, "TORVA-5820 Test Panel.lnk")))
        # The simulated board is not part of it: the maker's driver is found where it lies.
        self.assertFalse(os.path.exists(os.path.join(folder, "ZB7730.dll")))
        # The installed program runs beside a driver, and ends as it should.
        shutil.copy2(DOUBLE, os.path.join(folder, "ZB7730.dll"))
        installed = os.path.join(folder, "torva5820-test.exe")
        process = subprocess.Popen(["wine", installed], env=wine.env, cwd=wine.prefix,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", WINDOW_TITLE],
                env=wine.env, capture_output=True, text=True).stdout.split(),
                timeout=DEADLINE, what="the installed program's window")[0]
            subprocess.run(["wmctrl", "-i", "-c", window], env=wine.env, check=True)
            self.assertEqual(process.wait(DEADLINE), 0)
        finally:
            if process.poll() is None:
                process.kill()
        os.remove(os.path.join(folder, "ZB7730.dll"))
        wine.wine("wine", os.path.join(folder, "Uninstall.exe"), "/S")
        # The uninstaller runs on from a copy of itself: wait for what it removes.
        wait_for(lambda: not os.path.exists(folder) and not os.path.exists(menu),
                 timeout=DEADLINE, what="the uninstaller to remove the program and its menu")


if __name__ == "__main__":
    unittest.main()

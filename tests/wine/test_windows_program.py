"""The Windows program as a technician gets it: unpacked from its zip, started from another
directory under Wine, beside the scripted double built as a __stdcall ZB7730.dll. Wine shows no
accessibility tree, so the tests read the double's log, the X windows' geometry and the pixels
of the window, and click where the window's tables put each control."""

import csv
import datetime
import glob
import io
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tests.support import driverlog, readeroutput, wine, xwindows
from tests.support.waiting import wait_for
from tests.support.reports import APPLICATION_TITLE, entry_point_report, load_report
from tests.support.wine import DEADLINE, WindowsPanel, WineSession, message_boxes, windows_path
from tests.support.xwindows import assert_client_area

PROGRAM_ZIP = os.environ.get("TORVA_WINDOWS_ZIP")
GEOMETRY_TOOL = os.environ.get("TORVA_WINDOWS_GEOMETRY_TOOL")
DOUBLE = os.environ.get("TORVA_WINDOWS_DOUBLE")
DOUBLE_WITHOUT_CLOSE = os.environ.get("TORVA_WINDOWS_DOUBLE_WITHOUT_CLOSE")
DOUBLE_WITHOUT_AD = os.environ.get("TORVA_WINDOWS_DOUBLE_WITHOUT_AD")
DOUBLE_64BIT = os.environ.get("TORVA_WINDOWS_DOUBLE_64BIT")
DOUBLE_MISSING_DEPENDENCY = os.environ.get("TORVA_WINDOWS_DOUBLE_MISSING_DEPENDENCY")
CONSOLE_EVENT = os.environ.get("TORVA_WINDOWS_CONSOLE_EVENT_TOOL")
SETUP = os.environ.get("TORVA_WINDOWS_SETUP")
VERSION_INFO = os.environ.get("TORVA_WINDOWS_VERSION_INFO")
VERSION = os.environ.get("TORVA_VERSION")
CONSOLE_RUN = os.environ.get("TORVA_WINDOWS_CONSOLE_RUN")
WINDOW_TEXTS = os.environ.get("TORVA_WINDOWS_WINDOW_TEXTS")

_sessions = {}
_program = {}


def session(dpi=96, language="en_US.UTF-8", arch="win32"):
    key = (dpi, language, arch)
    if key not in _sessions:
        _sessions[key] = WineSession(dpi, language, arch)
    return _sessions[key]


def chinese_session():
    return session(language="zh_CN.UTF-8")


def chinese_64bit_session():
    """A Chinese 64-bit Windows, as the technician's is."""
    return session(language="zh_CN.UTF-8", arch="win64")


def what_to_do(folder):
    """How every driver report ends, in Chinese and in English, for the program in `folder`."""
    return ("\n解决办法：安装板卡厂家提供的驱动程序，或者把厂家的“ZB7730.dll”复制到本程序的文件夹："
            "\n    " + folder,
            "\nWhat to do: install the board maker's driver, or copy the maker's \"ZB7730.dll\" "
            "into the program's folder:\n    " + folder)


def program_folder():
    """The program's folder from its zip, unpacked once; each run copies it."""
    if "folder" not in _program:
        _program["directory"] = tempfile.mkdtemp(prefix="torva-zip-")
        _program["folder"] = wine.unpacked(PROGRAM_ZIP, _program["directory"])
    return _program["folder"]


def geometry():
    """The window's geometry, from the Windows build's own tables."""
    if "geometry" not in _program:
        _program["geometry"] = wine.program_geometry(session(), program_folder(), GEOMETRY_TOOL)
    return _program["geometry"]


def tearDownModule():
    for each in _sessions.values():
        each.close()
    if "directory" in _program:
        shutil.rmtree(_program["directory"], ignore_errors=True)


class WindowsProgramTest(unittest.TestCase):
    def start(self, dpi=96, **arguments):
        arguments.setdefault("driver", DOUBLE)
        panel = WindowsPanel(session(dpi), program_folder(), geometry(), **arguments)
        self.addCleanup(panel.stop)
        return panel

    def test_no_board_is_reported_and_the_program_ends(self):
        for open_result in ("0", "0x10000"):
            with self.subTest(open_result=open_result):
                panel = self.start(script={"OPEN_RESULT": open_result})
                wait_for(lambda: panel.x_window(geometry().application_title), timeout=DEADLINE,
                         what="the message box")
                self.assertIsNone(panel.x_window(geometry().caption))
                panel.dismiss_message_box()
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual([call[1] for call in panel.calls()], ["ZB7730_Open"])

    def test_a_missing_driver_or_entry_point_is_reported_with_a_failure_status(self):
        cases = {"no driver": dict(driver=None),
                 "a copy only in the current directory and on PATH": dict(driver=None,
                                                                          planted=DOUBLE),
                 "no ZB7730_Close": dict(driver=DOUBLE_WITHOUT_CLOSE),
                 "no ZB7730_AD": dict(driver=DOUBLE_WITHOUT_AD)}
        for name, arguments in cases.items():
            with self.subTest(name):
                panel = self.start(**arguments)
                if arguments["driver"]:
                    # The board opens; the missing entry point is found at its first call: on
                    # closing the board, or in the first pass after Start.
                    panel.window()
                    panel.click("Command7" if arguments["driver"] == DOUBLE_WITHOUT_CLOSE
                                else "Command1")
                text = panel.message_box_text()
                panel.dismiss_message_box()
                self.assertNotEqual(panel.wait_exit(), 0)
                folder = windows_path(panel.folder)
                if arguments["driver"]:
                    self.assertEqual(text, entry_point_report(
                        "ZB7730.dll", folder + "\\ZB7730.dll", name.split()[1], folder))
                    self.assertEqual([call[1] for call in panel.calls()], ["ZB7730_Open"])
                else:
                    looked = [folder + "\\ZB7730.dll", "C:\\windows\\system32\\ZB7730.dll"]
                    self.assertEqual(text, load_report("ZB7730.dll", looked,
                                                       "Module not found. (126)", folder))
                    self.assertEqual(panel.calls(), [], "a planted copy was loaded")
                self.assertIn(text, panel.stderr)

    def test_a_driver_that_cannot_be_loaded_is_reported_in_chinese_then_english(self):
        empty = os.path.join(tempfile.mkdtemp(prefix="torva-empty-"), "ZB7730.dll")
        self.addCleanup(shutil.rmtree, os.path.dirname(empty))
        open(empty, "w").close()
        # A DLL that imports from one left out is refused at start-up, never mid-run.
        cases = {"missing": None, "damaged (an empty file)": empty, "64-bit": DOUBLE_64BIT,
                 "a DLL it imports from is missing": DOUBLE_MISSING_DEPENDENCY}
        # What Wine's Windows says of a missing module and of a file that is no 32-bit DLL (with
        # that file in its words), in each language.
        reasons = {"zh_CN.UTF-8": ("找不到模块。 (126)", "{file} 的 EXE 格式无效。 (193)"),
                   "en_US.UTF-8": ("Module not found. (126)", "Bad EXE format for {file}. (193)")}
        self.assertEqual(geometry().application_title, APPLICATION_TITLE)
        for language, (not_found, wrong_kind) in reasons.items():
            for name, driver in cases.items():
                with self.subTest(language=language, driver=name):
                    panel = WindowsPanel(session(language=language), program_folder(), geometry(),
                                         driver=driver)
                    self.addCleanup(panel.stop)
                    text = panel.message_box_text()
                    self.assertIsNone(panel.x_window(geometry().caption))
                    panel.dismiss_message_box()
                    self.assertEqual(panel.wait_exit(), 1)
                    beside = "Z:" + os.path.join(panel.folder, "ZB7730.dll").replace("/", "\\")
                    system = "C:\\windows\\system32\\ZB7730.dll"
                    looked = [beside] if driver else [beside, system]
                    kind = driver in (empty, DOUBLE_64BIT)
                    reason = wrong_kind.format(file=beside) if kind else not_found
                    self.assertEqual(text, load_report(
                        "ZB7730.dll", looked, reason, windows_path(panel.folder), kind,
                        needs_missing=driver == DOUBLE_MISSING_DEPENDENCY))
                    self.assertIn(text, panel.stderr)
                    self.assertEqual(panel.calls(), [], "the driver ran")

    def test_a_driver_only_in_the_64bit_system32_is_named_as_out_of_sight(self):
        # As Explorer, a 64-bit program, copies it: into the real System32, which a 32-bit
        # program's file accesses never reach.
        wine = chinese_64bit_session()
        hidden = os.path.join(wine.drive_c, "windows", "system32", "ZB7730.dll")
        shutil.copy2(DOUBLE, hidden)
        self.addCleanup(os.remove, hidden)
        panel = WindowsPanel(wine, program_folder(), geometry())
        self.addCleanup(panel.stop)
        text = panel.message_box_text()
        panel.dismiss_message_box()
        self.assertEqual(panel.wait_exit(), 1)
        folder = windows_path(panel.folder)
        looked = "\n    %s\\ZB7730.dll\n    C:\\windows\\syswow64\\ZB7730.dll" % folder
        chinese_ending, english_ending = what_to_do(folder)
        self.assertEqual(text, "无法加载板卡驱动程序库“ZB7730.dll”。\n查找的文件：" + looked
                         + "\n原因：找不到模块。 (126)\nC:\\windows\\System32\\ZB7730.dll 在 64 位 "
                         "Windows 的 System32 文件夹中，32 位程序看不到那里的文件：它们的系统文件夹是 "
                         "C:\\windows\\syswow64。" + chinese_ending
                         + '\n\nCannot load the board driver library "ZB7730.dll".\nLooked for:'
                         + looked + "\nReason: 找不到模块。 (126)\nC:\\windows\\System32\\ZB7730.dll is "
                         "in the System32 folder of 64-bit Windows, which 32-bit programs do not "
                         "see: their system folder is C:\\windows\\syswow64." + english_ending)
        self.assertIn(text, panel.stderr)

    def test_the_message_box_button_speaks_the_system_language(self):
        # Qt's own caption of the box's one button, from Qt's translation on a Chinese Windows.
        for prefix, caption in ((chinese_64bit_session(), "确定"), (session(), "OK")):
            with self.subTest(language=prefix.language):
                panel = WindowsPanel(prefix, program_folder(), geometry(), driver=DOUBLE,
                                     script={"OPEN_RESULT": "0"})
                self.addCleanup(panel.stop)
                self.assertEqual(panel.message_box_copy(), ("没发现板卡!", [caption]))
                panel.dismiss_message_box()
                self.assertEqual(panel.wait_exit(), 0)

    def test_a_driver_only_in_the_system_folder_is_loaded_from_there(self):
        for arch in ("win32", "win64"):
            with self.subTest(arch=arch):
                wine = session(arch=arch)
                installed = os.path.join(wine.system_folder, "ZB7730.dll")
                shutil.copy2(DOUBLE, installed)
                self.addCleanup(os.remove, installed)
                panel = WindowsPanel(wine, program_folder(), geometry())
                self.addCleanup(panel.stop)
                panel.window()
                panel.click("Command7")
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual([call[1] for call in panel.calls()],
                                 ["ZB7730_Open", "ZB7730_Close"])

    def test_each_program_carries_its_version_as_explorer_shows_it(self):
        import pefile
        for program in ("torva5820-test", "torva5820-read"):
            with self.subTest(program=program):
                # The values that the build gave the resource.
                with open(os.path.join(VERSION_INFO, program + ".json")) as values:
                    cmake = json.load(values)
                exe = pefile.PE(os.path.join(program_folder(), program + ".exe"))
                self.assertTrue(hasattr(exe, "FileInfo"), "no version resource")
                blocks = {block.Key: block for block in exe.FileInfo[0]}
                tables = blocks[b"StringFileInfo"].StringTable
                self.assertEqual([table.LangID for table in tables], [b"040904b0"])
                self.assertEqual({key.decode(): value.decode()
                                  for key, value in tables[0].entries.items()},
                                 {"CompanyName": cmake["vendor"],
                                  "FileDescription": cmake["description"],
                                  "FileVersion": cmake["version"],
                                  "InternalName": program,
                                  "LegalCopyright": cmake["copyright"],
                                  "OriginalFilename": program + ".exe",
                                  "ProductName": cmake["product"],
                                  "ProductVersion": cmake["version"]})
                # US English, in Unicode: the language Explorer names.
                self.assertEqual([var.entry for var in blocks[b"VarFileInfo"].Var],
                                 [{b"Translation": "0x0409 0x04b0"}])
                # Explorer's file version, and the product version beside it, as four numbers.
                major, minor, patch = map(int, cmake["version"].split("."))
                fixed = exe.VS_FIXEDFILEINFO[0]
                for most, least in ((fixed.FileVersionMS, fixed.FileVersionLS),
                                    (fixed.ProductVersionMS, fixed.ProductVersionLS)):
                    self.assertEqual((most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF),
                                     (major, minor, patch, 0))
                # A released application for 32-bit Windows: no debug or pre-release flag.
                self.assertEqual((fixed.FileFlagsMask, fixed.FileFlags, fixed.FileOS,
                                  fixed.FileType, fixed.FileSubtype), (0x3F, 0, 0x40004, 1, 0))
                self.assertEqual((fixed.FileDateMS, fixed.FileDateLS), (0, 0))

    def test_the_window_opens_where_and_as_large_as_drawn(self):
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                panel = self.start(dpi=dpi)
                assert_client_area(self, panel.window_geometry(panel.window()), dpi)
                panel.click("Command7")
                self.assertEqual(panel.wait_exit(), 0)

    def test_start_reads_a_second_later_then_every_second_in_channel_order(self):
        panel = self.start()
        panel.window()
        before = time.monotonic()
        panel.click("Command1")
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
        panel.click("Command1")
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
        panel.click("Command1")
        panel.wait_for_conversions(32)
        panel.click("Command9")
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
        panel.click("Command7")
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual([call[1] for call in panel.calls()].count("ZB7730_Close"), 1)
        self.assertEqual(panel.calls()[-1][1], "ZB7730_Close")

    def test_the_close_box_while_acquiring_closes_the_board_once(self):
        panel = self.start()
        window = panel.window()
        panel.click("Command1")
        panel.wait_for_conversions(32)
        subprocess.run(["wmctrl", "-i", "-c", window], env=panel.session.env, check=True)
        self.assertEqual(panel.wait_exit(), 0)
        entries = [call[1] for call in panel.calls()]
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")


class ReaderTest(unittest.TestCase):
    """torva5820-read.exe, the console reader, from the same folder, beside the double."""

    def reading(self, command, env, log):
        """The reader started with its output piped, once it has read two passes."""
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.addCleanup(process.kill)
        wait_for(lambda: len(driverlog.passes(driverlog.driver_calls(log))) >= 2,
                 timeout=DEADLINE, what="two passes")
        return process

    def reader(self, *arguments, script=None, wine_session=None, driver=DOUBLE):
        root = tempfile.mkdtemp(prefix="torva-reader-")
        self.addCleanup(shutil.rmtree, root, True)
        folder = os.path.join(root, "program")
        shutil.copytree(program_folder(), folder)
        if driver:
            shutil.copy2(driver, os.path.join(folder, "ZB7730.dll"))
        log = os.path.join(root, "driver.log")
        env = dict((wine_session or session()).env, ZB7730_DOUBLE_LOG=wine.windows_path(log))
        for name, value in (script or {}).items():
            env["ZB7730_DOUBLE_" + name] = str(value)
        command = ["wine", os.path.join(folder, "torva5820-read.exe"), *arguments]
        return command, env, log

    def assert_closed_once_last(self, log):
        entries = [call[1] for call in driverlog.driver_calls(log)]
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")

    def test_three_passes_at_gain_8_as_csv(self):
        command, env, log = self.reader("--passes", "3", "--gain", "8", "--interval", "100")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = list(csv.reader(io.StringIO(done.stdout)))
        self.assertEqual(rows[0], ["time"] + ["ch%02d" % channel for channel in range(32)])
        conversions = driverlog.passes(driverlog.driver_calls(log))
        self.assertEqual(len(rows) - 1, 3)
        self.assertEqual(len(conversions), 3)
        for number, (row, calls) in enumerate(zip(rows[1:], conversions)):
            self.assertEqual([call[2][1] for call in calls], list(range(32)))
            self.assertEqual({call[2][2] for call in calls}, {3})
            self.assertEqual(row[1:], [driverlog.readout_text(driverlog.double_reading(c, 3, number))
                                       for c in range(32)])
        self.assert_closed_once_last(log)

    def test_ctrl_c_ends_the_run_and_closes_the_board_once(self):
        command, env, log = self.reader("--passes", "0", "--interval", "50")
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            wait_for(lambda: len(driverlog.passes(driverlog.driver_calls(log))) >= 3,
                     timeout=DEADLINE, what="three passes")
            # Wine turns the terminal's interrupt into the console's Ctrl+C event.
            process.send_signal(signal.SIGINT)
            out, err = process.communicate(timeout=DEADLINE)
        finally:
            if process.poll() is None:
                process.kill()
        self.assertEqual(process.returncode, 0, err)
        self.assertEqual(len(out.splitlines()) - 1, len(driverlog.passes(driverlog.driver_calls(log))))
        self.assert_closed_once_last(log)

    def in_a_console(self, command, env):
        """Runs the reader's `command` in a console of its own, as from a command prompt: the
        console's code page, the reader's status and what the console shows."""
        screen = os.path.join(tempfile.mkdtemp(prefix="torva-console-"), "screen.txt")
        self.addCleanup(shutil.rmtree, os.path.dirname(screen))
        subprocess.run(["wine", CONSOLE_RUN, windows_path(screen), windows_path(command[1]),
                        *command[2:]], env=env, check=True, capture_output=True,
                       timeout=DEADLINE)
        with open(screen, encoding="utf-8") as shown:
            codepage, status, text = shown.read().split("\n", 2)
        return int(codepage.split()[1]), int(status.split()[1]), text.rstrip("\n")

    def test_its_messages_and_lines_in_a_chinese_console(self):
        # A Chinese Windows' console shows code page 936; written UTF-16, the text shows whole.
        wine = chinese_64bit_session()
        cases = {"no board": ([], {"OPEN_RESULT": "0"}, DOUBLE, 2),
                 "no driver": ([], None, None, 1),
                 "a pass": (["--passes", "1"], None, DOUBLE, 0)}
        for name, (arguments, script, driver, expected) in cases.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, script=script, wine_session=wine,
                                                driver=driver)
                codepage, status, shown = self.in_a_console(command, env)
                self.assertEqual((codepage, status), (936, expected), shown)
                if name == "no board":
                    self.assertEqual(shown, "没发现板卡!\ntorva5820-read: board not found")
                elif name == "no driver":
                    # The same report as a file or a pipe gets, in UTF-8 with Windows' line
                    # ends.
                    piped = subprocess.run(command, env=env, capture_output=True,
                                           timeout=DEADLINE)
                    self.assertEqual(piped.returncode, 1)
                    report = piped.stderr.decode("utf-8").replace("\r\n", "\n").rstrip("\n")
                    self.assertTrue(report.startswith("无法加载板卡驱动程序库“ZB7730.dll”。"), report)
                    self.assertEqual(shown, report)
                else:
                    header, line = shown.split("\n")
                    self.assertEqual(header.split(","),
                                     ["time"] + ["ch%02d" % channel for channel in range(32)])
                    self.assertEqual(len(line.split(",")), 33, line)

    def test_its_times_agree_with_their_offset_whatever_tz_holds(self):
        # Wine takes Windows' time zone from TZ, or from the machine's own when it is unset;
        # the C runtime knows no "Asia/Shanghai".
        wine = chinese_64bit_session()
        machine = subprocess.run(["date", "+%:z"], env={"PATH": os.environ["PATH"]},
                                 capture_output=True, text=True, check=True).stdout.strip()
        cases = (("Asia/Shanghai", [], "+08:00"), (None, [], machine.replace("+00:00", "Z")),
                 ("Asia/Shanghai", ["--utc"], "Z"))
        for zone, arguments, suffix in cases:
            with self.subTest(TZ=zone, arguments=arguments):
                command, env, log = self.reader("--no-header", *arguments, wine_session=wine)
                env.pop("TZ", None)
                if zone:
                    env["TZ"] = zone
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                stamp = done.stdout.split(",")[0]
                self.assertTrue(stamp.endswith(suffix), stamp)
                now = datetime.datetime.now(datetime.timezone.utc)
                self.assertLess(abs(now - datetime.datetime.fromisoformat(stamp)),
                                datetime.timedelta(seconds=10), stamp)

    def test_only_the_channels_asked_for_and_passes_that_overrun_reported(self):
        # Each conversion takes 2 ms, so a pass takes over 64 ms against an interval of 20.
        command, env, log = self.reader("-c", "0-3,31", "-n", "4", "-i", "20", "-g", "4",
                                        script={"AD_DELAY_MS": 2})
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = list(csv.reader(io.StringIO(done.stdout)))
        channels = [0, 1, 2, 3, 31]
        self.assertEqual(rows[0], ["time"] + ["ch%02d" % channel for channel in channels])
        conversions = driverlog.passes(driverlog.driver_calls(log))
        self.assertEqual((len(rows) - 1, len(conversions)), (4, 4))
        for number, (row, calls) in enumerate(zip(rows[1:], conversions)):
            # The driver sees whole passes, all 32 channels in order.
            self.assertEqual([call[2][1] for call in calls], list(range(32)))
            self.assertEqual(row[1:], [driverlog.readout_text(driverlog.double_reading(c, 2, number))
                                       for c in channels])
        self.assert_closed_once_last(log)
        # The first overrun once, then the total, each in Chinese then English.
        report = done.stderr.splitlines()
        self.assertEqual(len(report), 4, done.stderr)
        self.assertRegex(report[0], r"^torva5820-read: 一次读取用了 \d+ ms，比 --interval 的 20 ms 长")
        self.assertRegex(report[1], r"^torva5820-read: a pass took (\d+) ms, longer than the 20 ms "
                                    r"--interval: \d+ grid points? skipped so far\. .* above \1 ms\.$")
        self.assertRegex(report[2], r"^torva5820-read: 共跳过 \d+ 个时间点")
        total = re.match(r"torva5820-read: (\d+) grid points? skipped in all: the longest pass "
                         r"took \d+ ms", report[3])
        self.assertIsNotNone(total, report[3])
        points = readeroutput.grid_points([calls[0][0] for calls in conversions], 0.020)
        skipped = points[-1] - points[0] - len(points) + 1
        self.assertEqual(int(total.group(1)), skipped)

    def test_a_driver_without_an_entry_point_is_refused_before_the_board_opens(self):
        for driver, missing in ((DOUBLE_WITHOUT_AD, "ZB7730_AD"),
                                (DOUBLE_WITHOUT_CLOSE, "ZB7730_Close")):
            with self.subTest(missing=missing):
                command, env, log = self.reader("-n", "2", driver=driver)
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                err = done.stderr.decode("utf-8", errors="replace")
                self.assertEqual((done.returncode, done.stdout), (1, b""), err)
                self.assertIn('The board driver library "ZB7730.dll" has no entry point "%s".'
                              % missing, err)
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_the_time_column_is_local_time_with_its_offset_in_each_zone(self):
        # Wine takes Windows' time zone from TZ: east and west of UTC, UTC itself and half an
        # hour off the hour, written as POSIX rules and as zone names (which Windows' C runtime
        # alone would misread).
        zones = {"CST-8": datetime.timedelta(hours=8), "EST5": datetime.timedelta(hours=-5),
                 "UTC0": datetime.timedelta(0), "IST-5:30": datetime.timedelta(hours=5, minutes=30),
                 "Asia/Shanghai": datetime.timedelta(hours=8),
                 "Asia/Kolkata": datetime.timedelta(hours=5, minutes=30)}
        for zone, offset in zones.items():
            with self.subTest(zone=zone):
                # Passes far apart, so that a first pass slowed by a busy machine overruns none.
                command, env, log = self.reader("-n", "2", "-i", "200", "-c", "0")
                before = readeroutput.whole_milliseconds_now()
                done = subprocess.run(command, env=dict(env, TZ=zone), capture_output=True,
                                      text=True, timeout=DEADLINE)
                after = datetime.datetime.now(datetime.timezone.utc)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                readeroutput.assert_time_column(self, done.stdout, 2, before, after,
                                                lambda moment, offset=offset: offset)

    def test_passes_keep_to_a_steady_grid_without_drift(self):
        cases = {
            # 200 passes at 10 ms: a grid that slipped a little at every pass would show it.
            "keeping up": (["-n", "200", "-i", "10", "-c", "0"], {}, 0.010),
            # Each pass takes over 64 ms against 40: the next starts on the grid point after it.
            "overrunning": (["-n", "10", "-i", "40", "-c", "0"], {"AD_DELAY_MS": 2}, 0.040),
        }
        for name, (arguments, script, interval) in cases.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, script=script)
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                passes = driverlog.passes(driverlog.driver_calls(log))
                self.assertEqual(len(passes), int(arguments[1]))
                self.assertEqual(len(done.stdout.splitlines()), len(passes) + 1)
                total = re.search(r"^torva5820-read: (\d+) grid points? skipped in all",
                                  done.stderr, re.M)
                # A pass now and then that a busy machine holds up is reported as any other.
                if name == "overrunning":
                    self.assertIsNotNone(total, done.stderr)
                readeroutput.assert_on_grid(self, [calls[0][0] for calls in passes],
                                            [calls[-1][0] for calls in passes], interval,
                                            int(total.group(1)) if total else 0)

    def test_each_line_is_out_whole_before_the_next_pass_begins_ended_by_cr_lf(self):
        for into in ("a pipe", "a file"):
            with self.subTest(into=into):
                command, env, log = self.reader("-n", "6", "-i", "150", "-c", "0")
                path = os.path.join(os.path.dirname(log), "readings.csv")
                if into == "a pipe":
                    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                               stderr=subprocess.DEVNULL)
                    read = readeroutput.pipe_reader(process.stdout)
                else:
                    with open(path, "wb") as output:
                        process = subprocess.Popen(command, env=env, stdout=output,
                                                   stderr=subprocess.DEVNULL)
                    read = readeroutput.file_reader(path)
                self.addCleanup(process.kill)
                out = readeroutput.watch_lines(process, log, read, b"\r\n", timeout=DEADLINE)
                self.assertEqual(process.wait(), 0)
                self.assertEqual(out.count(b"\r\n"), 7)
                self.assertEqual(out.count(b"\n"), 7, out)

    def test_other_lines_end_in_cr_lf_too(self):
        cases = {"a usage error": (["-g", "3"], {}), "the usage": (["--help"], {}),
                 "no board": ([], {"OPEN_RESULT": "0"}),
                 "the overrun report": (["-n", "3", "-i", "1", "-c", "0"], {"AD_DELAY_MS": 1})}
        for name, (arguments, script) in cases.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, script=script)
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                self.assertTrue(done.stdout or done.stderr)
                for stream in (done.stdout, done.stderr):
                    if stream:
                        self.assertTrue(stream.endswith(b"\r\n"), stream)
                        self.assertEqual(stream.count(b"\n"), stream.count(b"\r\n"), stream)

    def test_each_console_event_ends_the_run_with_its_status_and_closes_the_board_once(self):
        # Sent as Windows' console sends them, by consoleevent. Until interrupted, any event
        # ends the run with 0; before the passes asked for are written, with 128 + its number.
        events = {"Ctrl+C": (0, 2), "Ctrl+Break": (1, 21), "the console closed": (2, 1)}
        for name, (event, number) in events.items():
            for passes_asked, expected in (("0", 0), ("1000", 128 + number)):
                with self.subTest(event=name, passes=passes_asked):
                    command, env, log = self.reader("-n", passes_asked, "-i", "50", "-c", "0")
                    process = self.reading(command, env, log)
                    self.console_event(event)
                    out, err = process.communicate(timeout=DEADLINE)
                    self.assertEqual(process.returncode, expected, err.decode(errors="replace"))
                    self.assertEqual(out.count(b"\r\n") - 1,
                                     len(driverlog.passes(driverlog.driver_calls(log))))
                    self.assertTrue(out.endswith(b"\r\n"), out[-100:])
                    self.assert_closed_once_last(log)

    def test_a_closed_output_closes_the_board_once(self):
        # As `torva5820-read.exe -n 0 | head -n 2`: the output closed after two lines.
        for passes_asked, expected in (("0", 0), ("1000", 128 + signal.SIGPIPE)):
            with self.subTest(passes=passes_asked):
                command, env, log = self.reader("-n", passes_asked, "-i", "20", "-c", "0")
                process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL)
                self.addCleanup(process.kill)
                lines = [process.stdout.readline() for _ in range(2)]
                process.stdout.close()
                self.assertEqual(process.wait(DEADLINE), expected)
                self.assertEqual(lines[0], b"time,ch00\r\n")
                self.assertRegex(lines[1], rb"^\d{4}-.*,\d+(\.\d+)?\r\n$")
                self.assert_closed_once_last(log)

    def test_a_second_console_event_while_the_board_closes_changes_nothing(self):
        # The board takes a second to close, and the second event comes meanwhile.
        cases = (("Ctrl+Break, then Ctrl+C", 1, 0, 128 + 21),
                 ("the console closed, then Ctrl+C", 2, 0, 128 + 1),
                 ("Ctrl+C, then the console closed", 0, 2, 128 + 2),
                 ("Ctrl+C twice", 0, 0, 128 + 2))
        for name, first, second, expected in cases:
            with self.subTest(name):
                command, env, log = self.reader("-n", "1000", "-i", "50", "-c", "0",
                                                script={"CLOSE_DELAY_MS": 1000})
                closing = os.path.join(os.path.dirname(log), "closing")
                env["ZB7730_DOUBLE_CLOSING"] = wine.windows_path(closing)
                process = self.reading(command, env, log)
                self.console_event(first)
                wait_for(lambda: os.path.exists(closing), timeout=DEADLINE,
                         what="the board being closed")
                self.console_event(second)
                self.assertNotIn("ZB7730_Close", [call[1] for call in driverlog.driver_calls(log)],
                                 "the board closed too soon")
                out, err = process.communicate(timeout=DEADLINE)
                self.assertEqual(process.returncode, expected, err.decode(errors="replace"))
                self.assertEqual(out.count(b"\r\n") - 1,
                                 len(driverlog.passes(driverlog.driver_calls(log))))
                self.assert_closed_once_last(log)

    def console_event(self, event):
        """Gives the running reader console event `event` (0 Ctrl+C, 1 Ctrl+Break, 2 the console
        closed) as Windows' console does."""
        subprocess.run(["wine", CONSOLE_EVENT, "torva5820-read.exe", str(event)],
                       env=session().env, check=True, timeout=DEADLINE)

    def test_empty_values_are_refused(self):
        # Empty arguments reach the program as such through Windows' command line.
        cases = {("--gain", ""): '--gain takes 1, 2, 4 or 8, not ""',
                 ("-n", ""): '-n takes a whole number from 0 up, not ""',
                 ("--interval=",): '--interval takes a whole number from 0 up, not ""',
                 ("-c", ""): "-c needs at least one channel, such as 0-7,12,31",
                 ("-n", "1", ""): 'unexpected argument "": the program takes options only'}
        for arguments, says in cases.items():
            with self.subTest(arguments=arguments):
                command, env, log = self.reader(*arguments)
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual((done.returncode, done.stdout), (64, ""))
                self.assertIn("torva5820-read: " + says + "\n", done.stderr)
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_no_board_and_a_usage_error(self):
        command, env, log = self.reader(script={"OPEN_RESULT": "0"})
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertIn("没发现板卡!", done.stderr)
        command, env, log = self.reader("--gain", "3")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout), (64, ""))
        self.assertFalse(os.path.exists(log), "the board was opened")


START_MENU = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs")
INSTALL_FOLDER_NAME = "TORVA-5820 Test Panel"  # ASCII in every language
# In the setup program's language: the Start-menu folder and the program's entry in it, the
# uninstaller's entry, the name in Programs and Features, and the wizard's title.
NAMES = {
    "en_US.UTF-8": dict(menu="TORVA-5820 Test Panel", uninstall="Uninstall",
                        listed="TORVA-5820 Test Panel " + str(VERSION),
                        wizard="TORVA-5820 Test Panel Setup"),
    "zh_CN.UTF-8": dict(menu="TORVA-5820 测试软件", uninstall="卸载 TORVA-5820 测试软件",
                        listed="TORVA-5820 测试软件 " + str(VERSION),
                        wizard="TORVA-5820 Test Panel 安装"),
}
# The Chinese wizard's pages, by their titles, and its message boxes.
WELCOME, LICENSE, DIRECTORY, START_MENU_PAGE, FINISH = (
    "欢迎使用 TORVA-5820 Test Panel 安装程序", "许可证协议", "选择安装位置", "选择开始菜单文件夹",
    "TORVA-5820 Test Panel 安装程序结束")
INSTALLING = ("正在安装", "安装完成")  # shown while the files go in, often too briefly to see
UNINSTALL_OLD_FIRST = "已经安装了 TORVA-5820 测试软件。\n\n是否先卸载旧版本，再安装新版本？"
QUIT_SETUP = "确定要退出 TORVA-5820 Test Panel 安装程序吗？"


class SetupByHand:
    """One run of the setup program as a user makes it, with the keyboard through the X server:
    its message boxes answered, its pages stepped through; the pages it showed, in order."""

    def __init__(self, wine):
        self.wine = wine
        self.trace = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen(["wine", SETUP], env=dict(wine.env, WINEDEBUG="+msgbox"),
                                        stdout=subprocess.DEVNULL, stderr=self.trace)
        self.answered = 0
        self.wizard = None  # the wizard's X window, once it shows
        self.pages = []

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        self.trace.close()

    def messages(self):
        """The texts of the message boxes shown so far."""
        self.trace.seek(0)
        return message_boxes(self.trace.read())

    def x_windows(self):
        return xwindows.visible_windows(self.wine.env, name="TORVA-5820 Test Panel")

    def key(self, window, key):
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", key],
                       env=self.wine.env, check=True)

    def answer(self, key="Return"):
        """Waits for the next message box and answers it with `key` (Return: its first button,
        是)."""
        wait_for(lambda: len(self.messages()) > self.answered, timeout=DEADLINE,
                 what="a message box of the setup program")
        box = wait_for(lambda: next((w for w in self.x_windows() if w != self.wizard), None),
                       timeout=DEADLINE, what="the message box's window")
        self.key(box, key)
        self.answered += 1
        wait_for(lambda: box not in self.x_windows(), timeout=DEADLINE, what="the box to close")

    def page(self):
        """The title of the wizard's page that shows: its header's, or a welcome or finish page's
        large one."""
        listed = subprocess.run(["wine", WINDOW_TEXTS, NAMES[self.wine.language]["wizard"]],
                                env=self.wine.env, capture_output=True, timeout=DEADLINE)
        for window in listed.stdout.decode("utf-8").replace("\r\n", "\n").split("window\t")[1:]:
            controls = dict(line.split("\t", 1) for line in window.splitlines()[1:] if "\t" in line)
            for title in ("1037", "1201"):
                if controls.get(title):
                    return controls[title]
        return None

    def step(self, key, until):
        """Presses `key` in the wizard (none for its first page) and waits for the page `until`,
        noting each page on the way."""
        if key:
            self.key(self.wizard, key)

        def arrived():
            page = self.page()
            if page and page != (self.pages or [None])[-1]:
                self.pages.append(page)
            return page == until
        wait_for(arrived, timeout=DEADLINE, interval=0, what="the page " + until)
        if not self.wizard:
            (self.wizard,) = self.x_windows()

    def cancel(self):
        """Cancels the wizard with Escape and confirms it, as a user does; the status."""
        self.key(self.wizard, "Escape")
        self.answer()
        return self.process.wait(DEADLINE)


class SetupProgramTest(unittest.TestCase):
    """The setup program as a technician runs it: silently or by hand, in English or Chinese,
    then the program started from its Start-menu entry."""

    def setup(self, wine, *arguments, trace=False):
        """Runs the setup program; its status and, with `trace`, the texts of its messages."""
        env = dict(wine.env, WINEDEBUG="+msgbox") if trace else wine.env
        run = subprocess.run(["wine", SETUP, *arguments], env=env, capture_output=True,
                             text=True, errors="replace", timeout=120)
        return run.returncode, message_boxes(run.stderr)

    def setup_by_hand_and_cancel(self, wine):
        """Starts the setup program as a user does and cancels its first message box with Escape;
        its status and the texts of its messages."""
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.answer("Escape")
        return setup.process.wait(DEADLINE), setup.messages()

    def install_folder(self, wine):
        return wine.program_files + "\\" + INSTALL_FOLDER_NAME

    def uninstall(self, wine):
        """Runs the uninstaller silently in place, as a newer setup program does, so that its
        status is its own (by default it hands over to a copy of itself and ends at once). Wine
        quotes an argument that holds spaces, and the uninstaller takes "_?=" only unquoted, to
        the end of its command line: the folder goes in as several arguments."""
        return subprocess.run(["wine", self.install_folder(wine) + "\\Uninstall.exe", "/S",
                               *("_?=" + self.install_folder(wine)).split(" ")],
                              env=wine.env, capture_output=True, timeout=120).returncode

    def folders(self, wine):
        """The install folder and the Start-menu folder, as Linux paths."""
        return (os.path.join(wine.drive_c, wine.program_files[3:], INSTALL_FOLDER_NAME),
                os.path.join(wine.drive_c, *START_MENU, NAMES[wine.language]["menu"]))

    def menu_entries(self, wine):
        """The entries of the Start-menu folder, None without the folder."""
        menu = self.folders(wine)[1]
        return sorted(os.listdir(menu)) if os.path.isdir(menu) else None

    def expected_menu_entries(self, wine):
        names = NAMES[wine.language]
        return sorted([names["menu"] + ".lnk", names["uninstall"] + ".lnk"])

    def uninstall_entries(self, wine):
        """The names in Programs and Features of the panel's uninstall entries: a 32-bit setup
        program's, which 64-bit Windows keeps apart."""
        key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
        view = ["/reg:32"] if wine.arch == "win64" else []

        def query(*arguments):
            return subprocess.run(["wine", "reg", "query", *arguments, *view], env=wine.env,
                                  capture_output=True, check=True).stdout.decode(
                                      wine.ansi_encoding)
        entries = [line.strip() for line in query(key).splitlines()
                   if "torva5820" in line.lower()]
        return [query(entry, "/v", "DisplayName").split("REG_SZ")[1].strip()
                for entry in entries]

    def files(self, wine):
        """Every file of the install folder, with its time of change."""
        return {path: os.stat(path).st_mtime_ns
                for path in glob.glob(os.path.join(self.folders(wine)[0], "**"), recursive=True)}

    def open_start_menu_entry(self, wine):
        """Opens the program's Start-menu entry as the shell does; the program's X window."""
        entry = os.path.join(self.folders(wine)[1], NAMES[wine.language]["menu"] + ".lnk")
        self.assertTrue(os.path.isfile(entry), self.menu_entries(wine))
        # start hands the program on and ends; the program keeps its output, so none is taken.
        subprocess.run(["wine", "start", "/unix", entry], env=wine.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.addCleanup(subprocess.run, ["wmctrl", "-c", geometry().caption], env=wine.env)
        return wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", geometry().caption],
            env=wine.env, capture_output=True, text=True).stdout.split(),
            timeout=DEADLINE, what="the program started from its Start-menu entry")[0]

    def close_program(self, wine, window):
        subprocess.run(["wmctrl", "-i", "-c", window], env=wine.env, check=True)
        wait_for(lambda: not subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", geometry().caption],
            env=wine.env, capture_output=True, text=True).stdout.split(),
            timeout=DEADLINE, what="the program to end")

    def with_driver_in_the_system_folder(self, wine):
        installed = os.path.join(wine.system_folder, "ZB7730.dll")
        shutil.copy2(DOUBLE, installed)
        self.addCleanup(os.remove, installed)

    def test_installs_its_start_menu_entry_which_starts_the_program_then_uninstalls(self):
        wine = session()
        folder, menu = self.folders(wine)
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.assertTrue(os.path.isfile(os.path.join(folder, "torva5820-test.exe")))
        self.assertTrue(os.path.isfile(os.path.join(folder, "platforms", "qwindows.dll")))
        # The simulated board is not part of it: the maker's driver is found where it lies.
        self.assertFalse(os.path.exists(os.path.join(folder, "ZB7730.dll")))
        self.assertEqual(self.menu_entries(wine), ["TORVA-5820 Test Panel.lnk", "Uninstall.lnk"])
        self.assertEqual(self.uninstall_entries(wine), ["TORVA-5820 Test Panel " + VERSION])
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))
        self.assertEqual(self.uninstall(wine), 0)
        self.assertFalse(os.path.exists(os.path.join(folder, "torva5820-test.exe")))
        self.assertFalse(os.path.exists(menu))
        self.assertEqual(self.uninstall_entries(wine), [])

    def test_in_chinese_it_waits_for_the_running_program_then_upgrades_in_place(self):
        wine = chinese_session()
        folder, menu = self.folders(wine)
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.assertEqual(self.menu_entries(wine), self.expected_menu_entries(wine))
        self.with_driver_in_the_system_folder(wine)
        window = self.open_start_menu_entry(wine)

        # While it runs, neither the setup program nor the uninstaller touches a file.
        files = self.files(wine)
        self.assertEqual(self.setup(wine, "/S")[0], 2)
        self.assertEqual(self.uninstall(wine), 2)
        status, messages = self.setup_by_hand_and_cancel(wine)
        self.assertEqual(status, 2)
        self.assertEqual(messages, ["TORVA-5820 测试软件 正在运行。请先关闭该程序，然后按“重试”。"])
        self.assertEqual(self.files(wine), files)
        self.close_program(wine, window)

        # Closed, a newer setup program replaces every file and keeps one uninstall entry.
        readme = os.path.join(folder, "README.txt")
        with open(readme, "w") as text:
            text.write("left by an older version\n")
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        with open(readme) as text:
            self.assertIn("TORVA-5820", text.read())
        self.assertEqual(len(self.uninstall_entries(wine)), 1, self.uninstall_entries(wine))
        self.assertEqual(self.uninstall(wine), 0)
        self.assertFalse(os.path.exists(menu))

    def installed_by_hand_before(self, wine):
        """Installs silently, as an older version lay there before; what it left: its files,
        its Start-menu entries and its uninstall entries."""
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.addCleanup(self.uninstall, wine)
        return self.files(wine), self.menu_entries(wine), self.uninstall_entries(wine)

    def test_on_chinese_64bit_windows_an_upgrade_cancelled_at_any_page_keeps_the_old_one(self):
        wine = chinese_64bit_session()
        before = self.installed_by_hand_before(wine)
        self.assertEqual(before[1:], (self.expected_menu_entries(wine),
                                      [NAMES[wine.language]["listed"]]))
        pages = [WELCOME, LICENSE, DIRECTORY, START_MENU_PAGE]
        for cancelled_at in pages:
            with self.subTest(cancelled_at=cancelled_at):
                setup = SetupByHand(wine)
                self.addCleanup(setup.stop)
                setup.answer()  # 是: remove the old version first
                setup.step(None, WELCOME)
                for page in pages[1:pages.index(cancelled_at) + 1]:
                    setup.step("Return", page)
                self.assertEqual(setup.cancel(), 1, "NSIS's status for a cancelled setup")
                self.assertEqual(setup.messages(), [UNINSTALL_OLD_FIRST, QUIT_SETUP])
                self.assertEqual(setup.pages, pages[:pages.index(cancelled_at) + 1])
                self.assertEqual((self.files(wine), self.menu_entries(wine),
                                  self.uninstall_entries(wine)), before)
        # The old version still starts from its Start-menu entry.
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))

    def test_on_chinese_64bit_windows_an_upgrade_by_hand_replaces_the_old_one(self):
        wine = chinese_64bit_session()
        self.installed_by_hand_before(wine)
        folder, menu = self.folders(wine)
        readme = os.path.join(folder, "README.txt")
        with open(readme, "w") as text:
            text.write("left by an older version\n")
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.answer()  # 是
        setup.step(None, WELCOME)
        for key, page in (("Return", LICENSE), ("Return", DIRECTORY), ("Return", START_MENU_PAGE),
                          ("Return", FINISH)):
            # On the license page Return is 我接受 (I accept), on the Start-menu page 安装.
            setup.step(key, page)
        self.key_and_wait(setup, "Return")  # 完成
        self.assertEqual(setup.process.returncode, 0)
        self.assertEqual(setup.messages(), [UNINSTALL_OLD_FIRST])
        self.assertEqual([page for page in setup.pages if page not in INSTALLING],
                         [WELCOME, LICENSE, DIRECTORY, START_MENU_PAGE, FINISH])
        with open(readme) as text:
            self.assertIn("TORVA-5820", text.read())
        # In Chinese: the Start-menu folder and its entries and the name in Programs and
        # Features; the install folder keeps its ASCII name.
        self.assertEqual(self.install_folder(wine),
                         "C:\\Program Files (x86)\\TORVA-5820 Test Panel")
        self.assertTrue(os.path.isfile(os.path.join(folder, "torva5820-test.exe")))
        self.assertEqual(self.menu_entries(wine),
                         ["TORVA-5820 测试软件.lnk", "卸载 TORVA-5820 测试软件.lnk"])
        self.assertEqual(self.uninstall_entries(wine), ["TORVA-5820 测试软件 " + VERSION])
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))
        self.assertEqual(self.uninstall(wine), 0)
        self.assertIsNone(self.menu_entries(wine))
        self.assertEqual(self.uninstall_entries(wine), [])

    def key_and_wait(self, setup, key):
        """Presses `key` in the wizard and waits for the setup program to end."""
        setup.key(setup.wizard, key)
        setup.process.wait(DEADLINE)

if __name__ == "__main__":
    unittest.main()

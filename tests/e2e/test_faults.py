"""The real panel when things go wrong: slow and broken drivers, signals, click storms, typing."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tests.support.panel import BOX_CAPTIONS, start_panel
from tests.support.programs import built
from tests.support.reports import APPLICATION_TITLE, entry_point_report, load_report
from tests.support.runner import ProgramRun
from tests.support.session import setUpModule, shared_session, tearDownModule  # noqa: F401
from tests.support.waiting import wait_for

EXECUTABLE = built("executable")
READER = built("reader")
DOUBLE = built("double")
WITHOUT_CLOSE = built("without_close")
WITHOUT_AD = built("without_ad")
NOT_A_LIBRARY = built("not_a_library")
EMPTY = built("empty")
MISSING_DEPENDENCY = built("missing_dependency")
UNRESOLVED = built("unresolved")


def passes(panel):
    """The driver's conversions, 32 to a pass: [(start time, end time, [gain codes])]."""
    return [(p[0][0], p[-1][0], [call[2][2] for call in p]) for p in panel.passes()]


class FaultTest(unittest.TestCase):
    def start_panel(self, **arguments):
        arguments.setdefault("driver", DOUBLE)
        return start_panel(self, EXECUTABLE, **arguments)

    def point(self, accessible):
        extents = accessible.queryComponent().getExtents(shared_session().atspi.DESKTOP_COORDS)
        return str(extents.x + extents.width // 2), str(extents.y + extents.height // 2)

    def assert_closed_once_and_ended(self, panel, status=0):
        self.assertEqual(panel.wait_exit(), status, panel.stderr)
        entries = panel.entries()
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")
        self.assertEqual(entries.count("ZB7730_AD") % 32, 0, "a pass was cut short")

    def test_slow_driver_passes_follow_without_bursts_and_stop_ends_them(self):
        panel = self.start_panel(script={"AD_DELAY_MS": 50})  # a pass takes 1.6 s
        stop = self.point(panel.control("push button", "停止"))
        panel.click(panel.control("push button", "开始"))
        wait_for(lambda: len(passes(panel)) >= 3, timeout=10, what="three slow passes")
        done = passes(panel)
        for earlier, later in zip(done, done[1:]):
            # One waiting tick at most: the next pass follows at once, and never two at once.
            self.assertGreater(later[0], earlier[1])
            self.assertLess(later[0] - earlier[1], 0.5)
        # Stop, pressed while a pass runs, takes effect as that pass ends: no conversion follows
        # the pass under way. The click goes in well inside a pass (3 to 25 of its 32
        # conversions done, each 50 ms), so that pass is the one the click fell in.
        conversions = lambda: panel.entries().count("ZB7730_AD")  # noqa: E731
        wait_for(lambda: 3 <= conversions() % 32 <= 25, what="a pass under way")
        running = conversions() // 32 + 1
        shared_session().xdotool("mousemove", *stop, "click", "1")
        start = panel.control("push button", "开始")
        wait_for(lambda: panel.enabled(start), what="Stop to take effect")
        end = time.monotonic() + 2.5
        while time.monotonic() < end:
            self.assertEqual(conversions(), 32 * running, "a conversion after the stopped pass")
            time.sleep(0.1)
        panel.close_box()
        self.assert_closed_once_and_ended(panel)

    def test_close_box_during_a_slow_pass_closes_after_it(self):
        panel = self.start_panel(script={"AD_DELAY_MS": 50})
        panel.click(panel.control("push button", "开始"))
        wait_for(lambda: panel.entries().count("ZB7730_AD") >= 5, what="a pass under way")
        panel.close_box()
        self.assert_closed_once_and_ended(panel)
        self.assertEqual(panel.entries().count("ZB7730_AD"), 32)

    def test_termination_signals_close_the_board_like_the_close_box(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            for acquiring in (False, True):
                with self.subTest(signal=number.name, acquiring=acquiring):
                    panel = self.start_panel()
                    start = panel.control("push button", "开始")
                    if acquiring:
                        panel.click(start)
                        wait_for(lambda: panel.entries().count("ZB7730_AD") >= 32,
                                 what="the first pass")
                    panel.process.send_signal(number)
                    self.assert_closed_once_and_ended(panel)

    def written(self, name, data):
        """A file holding `data`, in a directory of the test's own."""
        directory = tempfile.mkdtemp(prefix="torva-driver-")
        self.addCleanup(shutil.rmtree, directory)
        path = os.path.join(directory, name)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def test_broken_drivers_are_reported(self):
        not_found = ": cannot open shared object file: No such file or directory"
        # What the headers say: a 32-bit ELF file, past the 64 bytes the loader reads first, and a
        # 32-bit Windows DLL, its PE header at 0x40.
        elf32 = self.written("elf32.so", b"\x7fELF\x01\x01\x01".ljust(64, b"\0"))
        dll = self.written("windows.dll", b"MZ".ljust(0x3C, b"\0") + b"\x40\0\0\0PE\0\0\x4c\x01"
                           + bytes(256))
        # (driver, what the loader says of it or the entry point it lacks, what is wrong with it
        # and the libraries it names): each the file to replace, but for a library missing, for
        # which the maker's driver is to be reinstalled.
        cases = {
            "an empty file": (EMPTY, "{file}: file too short", "empty", ()),
            "not a shared library": (NOT_A_LIBRARY, "{file}: file too short", "wrong kind", ()),
            "a 32-bit library": (elf32, "{file}: wrong ELF class: ELFCLASS32", "32-bit", ()),
            "a Windows DLL": (dll, "{file}: invalid ELF header", "windows library", ()),
            # Its own imports cannot be resolved: refused at start-up, never in the middle of a run.
            "a library it needs is missing": (MISSING_DEPENDENCY,
                                              "libZB7730_dependency.so" + not_found, "missing",
                                              ("libZB7730_dependency.so",)),
            "a function it calls is nowhere": (UNRESOLVED,
                                               "{file}: undefined symbol: ZB7730Dependency_Settle",
                                               "other", ()),
            "no ZB7730_Close": (WITHOUT_CLOSE, "ZB7730_Close", None, ()),
            "no ZB7730_AD": (WITHOUT_AD, "ZB7730_AD", None, ()),
        }
        for name, (driver, detail, problem, missing) in cases.items():
            with self.subTest(name):
                panel = self.start_panel(driver=driver)
                file = os.path.join(panel.folder, "libZB7730.so")
                if driver == WITHOUT_CLOSE:
                    # Open and AD work; the missing entry point shows when the board is closed.
                    panel.click(panel.control("push button", "开始"))
                    wait_for(lambda: all(panel.box_texts()), what="readings")
                    panel.close_box()
                elif driver == WITHOUT_AD:
                    # The board opens and the window shows; the first pass finds no ZB7730_AD.
                    panel.click(panel.control("push button", "开始"))
                if driver in (WITHOUT_CLOSE, WITHOUT_AD):
                    report = entry_point_report("libZB7730.so", file, detail)
                else:
                    report = load_report("libZB7730.so", [file], detail.format(file=file),
                                         panel.folder, problem, missing)
                box = panel.message_box()
                # On standard error whole while the box is still up: a log or a terminal holds
                # the report even if the box is never answered.
                self.assertEqual(panel.stderr, report + "\n")
                self.assertEqual(box.name, APPLICATION_TITLE)
                self.assertIn(report, panel.texts_in(box))
                if driver not in (WITHOUT_CLOSE, WITHOUT_AD):
                    # Before any window: the board was never opened.
                    self.assertIsNone(panel.top_level("filler"))
                panel.click(panel.buttons_in(box)[0])
                self.assertEqual(panel.wait_exit(), 1)
                self.assertEqual(panel.stderr, report + "\n")
                entries = panel.entries()
                if driver == WITHOUT_CLOSE:
                    self.assertEqual(entries[0], "ZB7730_Open")
                    self.assertNotIn("ZB7730_Close", entries)
                elif driver == WITHOUT_AD:
                    self.assertEqual(entries, ["ZB7730_Open"])
                else:
                    self.assertEqual(entries, [], "the driver ran")

    def test_a_storm_of_start_and_stop_reads_nothing(self):
        panel = self.start_panel()
        start = panel.control("push button", "开始")
        start.queryComponent().grabFocus()
        wait_for(lambda: start.getState().contains(shared_session().atspi.STATE_FOCUSED),
                 what="Start to take the focus")
        # A thousand Start and Stop pairs from the keyboard: Space presses Start, whose focus then
        # passes to the gain selector; Shift+Tab goes back past the disabled Exit and Start to
        # Stop; Space presses Stop; Tab and Tab come to Start again. Keys, unlike pointer motion,
        # reach the panel one by one however far it falls behind: a storm of clicks that outruns
        # it has its pointer moves merged, and can end on Start.
        storm = ["space", "shift+Tab", "space", "Tab", "Tab"] * 1000
        # Then Shift+Tab three times, to the box of channel 1, and a word: once the word shows,
        # the panel has handled the whole storm before it.
        storm += ["shift+Tab"] * 3 + list("over")
        shared_session().xdotool("key", "--delay", "0", *storm)
        box = panel.control("text", BOX_CAPTIONS[1])
        wait_for(lambda: box.queryText().getText(0, -1) == "over", what="the storm to pass")
        self.assertTrue(panel.enabled(start))
        end = time.monotonic() + 1.5
        while time.monotonic() < end:
            self.assertNotIn("ZB7730_AD", panel.entries())
            time.sleep(0.05)
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        self.assertEqual(panel.entries(), ["ZB7730_Open", "ZB7730_Close"])

    def test_typed_text_is_replaced_and_never_reaches_the_driver(self):
        for replaced_by in ("a pass", "Stop"):
            with self.subTest(replaced_by=replaced_by):
                panel = self.start_panel()
                box = panel.control("text", BOX_CAPTIONS[5])
                panel.click(box)
                shared_session().xdotool("type", "--delay", "20", "12345")
                wait_for(lambda: box.queryText().getText(0, -1) == "12345", what="the typing")
                if replaced_by == "a pass":
                    panel.click(panel.control("push button", "开始"))
                    wait_for(lambda: box.queryText().getText(0, -1) not in ("", "12345"),
                             what="a pass to replace the typing")
                else:
                    panel.click(panel.control("push button", "停止"))
                    wait_for(lambda: box.queryText().getText(0, -1) == "", what="Stop")
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)
                for call in panel.calls():
                    if call[1] == "ZB7730_AD":
                        self.assertEqual(call[2][2], 0)

    def test_a_storm_of_gain_changes_never_mixes_gains_within_a_pass(self):
        panel = self.start_panel(script={"AD_DELAY_MS": 3})  # a pass takes about 0.1 s
        gain = panel.control("combo box", "增益选择")
        panel.click(panel.control("push button", "开始"))
        gain.queryComponent().grabFocus()
        wait_for(lambda: gain.getState().contains(shared_session().atspi.STATE_FOCUSED),
                 what="the gain selector to take the focus")
        # Gain 8 and gain 1 by turns, a change every 10 ms, for eight seconds: bursts of 0.2 s
        # that end on gain 8 and on gain 1 by turns, each followed by a pause of the typist's,
        # so that passes see both gains.
        end = time.monotonic() + 8
        bursts = (["End", "Home"] * 10 + ["End"], ["Home", "End"] * 10 + ["Home"])
        while time.monotonic() < end:
            for burst in bursts:
                shared_session().xdotool("key", "--delay", "10", *burst)
                time.sleep(0.35)
        wait_for(lambda: len(passes(panel)) >= 3, what="passes")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)
        done = passes(panel)
        self.assertGreaterEqual(len(done), 3)
        for _, _, gains in done:
            self.assertEqual(len(set(gains)), 1, gains)
        self.assertGreater(len({gains[0] for _, _, gains in done}), 1, "the gain never changed")

    def foreign_library(self, kind):
        """A real library that is not a driver this machine can load, built here and named
        libZB7730.so: a 32-bit ELF shared library, linked by binutils alone (no 32-bit C library
        needed), or a 32-bit Windows DLL from MinGW-w64. Skipped, naming what is missing, where a
        tool is."""
        directory = tempfile.mkdtemp(prefix="torva-foreign-")
        self.addCleanup(shutil.rmtree, directory)
        library = os.path.join(directory, "libZB7730.so")
        if kind == "elf32":
            source = os.path.join(directory, "driver.s")
            with open(source, "w", encoding="ascii") as text:
                text.write(".globl ZB7730_Open\nZB7730_Open:\n  xorl %eax, %eax\n  ret\n")
            commands = [["as", "--32", "-o", source + ".o", source],
                        ["ld", "-m", "elf_i386", "-shared", "-o", library, source + ".o"]]
        else:
            source = os.path.join(directory, "driver.c")
            with open(source, "w", encoding="ascii") as text:
                text.write("__declspec(dllexport) short __stdcall ZB7730_Open(int *handle, int z)"
                           " { (void)handle; return (short)z; }\n")
            commands = [["i686-w64-mingw32-gcc", "-shared", "-s", "-o", library, source]]
        for command in commands:
            if not shutil.which(command[0]):
                reason = "%s is missing (scripts/setup --windows installs it)" % command[0]
                if os.environ.get("TORVA_TESTS_NO_SKIP") == "1":
                    self.fail(reason)
                self.skipTest(reason)
            made = subprocess.run(command, capture_output=True, text=True, timeout=120)
            self.assertEqual(made.returncode, 0, " ".join(command) + "\n" + made.stderr)
        return library

    def test_a_library_of_another_word_size_or_system_is_reported_whole_by_panel_and_reader(self):
        # (the library, the loader's words for it, what the report says the file is)
        cases = {"a 32-bit ELF library": ("elf32", "wrong ELF class: ELFCLASS32", "32-bit"),
                 "a Windows DLL named libZB7730.so": ("dll", "invalid ELF header",
                                                      "windows library")}
        for name, (kind, reason, problem) in cases.items():
            with self.subTest(name):
                library = self.foreign_library(kind)
                panel = self.start_panel(driver=library)
                file = os.path.join(panel.folder, "libZB7730.so")
                report = load_report("libZB7730.so", [file], file + ": " + reason, panel.folder,
                                     problem)
                box = panel.message_box()
                self.assertEqual(box.name, APPLICATION_TITLE)
                self.assertIn(report, panel.texts_in(box))
                panel.click(panel.buttons_in(box)[0])
                self.assertEqual(panel.wait_exit(), 1)
                self.assertEqual(panel.stderr, report + "\n")
                self.assertEqual(panel.entries(), [], "the driver ran")

                reader = ProgramRun(READER, library, arguments=["--passes", "1"])
                self.addCleanup(reader.stop)
                file = os.path.join(reader.folder, "libZB7730.so")
                self.assertEqual(reader.run(), (1, "", load_report(
                    "libZB7730.so", [file], file + ": " + reason, reader.folder, problem) + "\n"))


if __name__ == "__main__":
    unittest.main()

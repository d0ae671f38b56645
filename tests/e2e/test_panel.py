"""The real panel against the scripted driver double, in a real X server, as a user meets it."""

import os
import tempfile
import shutil
import time
import unittest

from tests.support.driverlog import double_reading, readout_text
from tests.support.panel import start_panel
from tests.support.programs import built
from tests.support.reports import APPLICATION_TITLE, load_report
from tests.support.session import setUpModule, tearDownModule  # noqa: F401
from tests.support.waiting import wait_for

EXECUTABLE = built("executable")
DOUBLE = built("double")


def readouts_of_pass(pass_number, gain, separator="."):
    """The 32 readouts of the double's pass `pass_number` (0 = the first)."""
    return [readout_text(double_reading(c, gain, pass_number), separator) for c in range(32)]


class PanelTest(unittest.TestCase):
    def start_panel(self, **arguments):
        arguments.setdefault("driver", DOUBLE)
        return start_panel(self, EXECUTABLE, **arguments)

    def wait_for_readouts(self, panel, expected, what):
        """Waits until the boxes show `expected`."""
        seen = []

        def shown():
            seen[:] = [panel.box_texts()]
            return seen[0] == expected

        try:
            wait_for(shown, what=what)
        except AssertionError:
            self.fail("%s: the boxes show %r, expected %r" % (what, seen[0], expected))

    def wait_for_pass_readouts(self, panel, pass_number, separator="."):
        """Waits until the boxes show the readings of pass `pass_number` (0 = the first) at gain
        1, while that pass is the last one the driver's log holds: the boxes must show exactly
        that pass's readings before the next pass begins."""
        expected = readouts_of_pass(pass_number, 0, separator)
        seen = []

        def shown():
            seen[:] = [panel.box_texts()]
            if len(self.ad_calls(panel)) > 32 * (pass_number + 1):
                self.fail("pass %d: the boxes showed %r before the next pass, expected %r"
                          % (pass_number, seen[0], expected))
            return len(self.ad_calls(panel)) == 32 * (pass_number + 1) and seen[0] == expected

        wait_for(shown, what="the readings of pass %d" % pass_number)

    def ad_calls(self, panel):
        return [call for call in panel.calls() if call[1] == "ZB7730_AD"]

    def assert_no_call_for(self, panel, seconds, entry="ZB7730_AD"):
        """Watches the driver log for `seconds`: a call to `entry` in that time fails the test."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.assertNotIn(entry, panel.entries())
            time.sleep(0.05)

    def close_and_check_board_closed_once(self, panel):
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0, panel.stderr)
        entries = panel.entries()
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")

    # -----------------------------------------------------------------------------------------

    def test_board_absent_is_reported_and_the_program_ends(self):
        for open_result in ("0", "0x10000"):
            with self.subTest(open_result=open_result):
                panel = self.start_panel(script={"OPEN_RESULT": open_result})
                box = panel.message_box()
                self.assertEqual(box.name, APPLICATION_TITLE)
                self.assertIn("没发现板卡!", panel.texts_in(box))
                buttons = panel.buttons_in(box)
                self.assertEqual(len(buttons), 1)
                self.assertIsNone(panel.top_level("filler"))
                panel.click(buttons[0])
                self.assertEqual(panel.wait_exit(), 0, panel.stderr)
                self.assertEqual(panel.entries(), ["ZB7730_Open"])

    def test_the_message_box_button_speaks_the_locale_language(self):
        # Qt's own text of the box's one button, from Qt's translation under a Chinese locale;
        # LANGUAGE, a list of languages as a desktop sets it, says which comes first, except
        # under the C locale, which gettext's programs also answer in English.
        for language, languages, caption in (("zh_CN.UTF-8", "", "确定"), ("C", "", "OK"),
                                             ("zh_CN.UTF-8", "zh_CN:en", "确定"),
                                             ("zh_CN.UTF-8", "en_GB:zh_CN", "OK"),
                                             ("zh_CN.UTF-8", "zh_TW:en", "确定"),
                                             ("C.UTF-8", "zh_CN:en", "OK")):
            with self.subTest(LANG=language, LANGUAGE=languages):
                panel = self.start_panel(script={"OPEN_RESULT": "0"},
                                         env={"LC_ALL": "", "LC_MESSAGES": "",
                                              "LANGUAGE": languages, "LANG": language})
                box = panel.message_box()
                self.assertIn("没发现板卡!", panel.texts_in(box))
                self.assertEqual([button.name for button in panel.buttons_in(box)], [caption])
                panel.click(panel.buttons_in(box)[0])
                self.assertEqual(panel.wait_exit(), 0, panel.stderr)

    def test_board_found_opens_the_panel_idle(self):
        for open_result in ("1", "-1"):
            with self.subTest(open_result=open_result):
                panel = self.start_panel(script={"OPEN_RESULT": open_result})
                window = panel.window()
                self.assertEqual(window.name, "TORVA-5820光隔数据采集板测试软件")
                for caption in ("开始", "停止", "退出"):
                    self.assertTrue(panel.enabled(panel.control("push button", caption)))
                self.assertEqual(panel.box_texts(), [""] * 32)
                self.assertEqual(panel.entries(), ["ZB7730_Open"])
                self.close_and_check_board_closed_once(panel)

    def test_start_reads_every_channel_once_a_second(self):
        panel = self.start_panel(script={"HANDLE": "0x5820"})
        start = panel.control("push button", "开始")
        exit_button = panel.control("push button", "退出")
        clicked = time.monotonic()
        panel.click(start)
        wait_for(lambda: not panel.enabled(start), what="Start to be disabled")
        self.assertFalse(panel.enabled(exit_button))

        wait_for(lambda: len(self.ad_calls(panel)) >= 32, what="the first pass")
        calls = self.ad_calls(panel)
        first = calls[0][0] - clicked
        # Not before its second: a busy machine can make it later, never earlier, so no upper
        # bound is asserted here (tst_form1 checks the timer's one-second interval).
        self.assertGreaterEqual(first, 0.95, "first pass %.3f s after Start" % first)
        self.assertEqual([call[2] for call in calls[:32]],
                         [[0x5820, channel, 0] for channel in range(32)])

        self.wait_for_pass_readouts(panel, 0)

        wait_for(lambda: len(self.ad_calls(panel)) >= 64, what="the second pass")
        second = self.ad_calls(panel)[32][0] - clicked
        self.assertGreaterEqual(second, 1.9, "second pass %.3f s after Start" % second)
        # The second pass's odd codes need all 12 digits a reading can have: 3101 codes on
        # channel 31 read 7570.80078125.
        self.wait_for_pass_readouts(panel, 1)

        panel.click(panel.control("push button", "停止"))
        self.wait_for_readouts(panel, [""] * 32, "Stop to empty the boxes")
        self.assertTrue(panel.enabled(start) and panel.enabled(exit_button))
        self.close_and_check_board_closed_once(panel)

    def test_start_then_stop_within_a_second_reads_nothing(self):
        panel = self.start_panel()
        start = panel.control("push button", "开始")
        panel.click(start)
        panel.click(panel.control("push button", "停止"))
        wait_for(lambda: panel.enabled(start), what="Start to be enabled again")
        self.assert_no_call_for(panel, 1.5)
        self.close_and_check_board_closed_once(panel)
        self.assertEqual(panel.entries(), ["ZB7730_Open", "ZB7730_Close"])

    def test_close_box_while_acquiring_closes_the_board_once(self):
        panel = self.start_panel()
        panel.click(panel.control("push button", "开始"))
        wait_for(lambda: len(self.ad_calls(panel)) >= 32, what="the first pass")
        self.close_and_check_board_closed_once(panel)
        self.assertEqual(len(self.ad_calls(panel)) % 32, 0, "a pass was cut short")

    def test_readouts_follow_the_users_decimal_separator(self):
        panel = self.start_panel(env={"LC_ALL": "de_DE.UTF-8"})
        panel.click(panel.control("push button", "开始"))
        self.wait_for_pass_readouts(panel, 1, ",")
        self.close_and_check_board_closed_once(panel)

    def test_missing_driver_is_reported_and_the_program_fails(self):
        planted = tempfile.mkdtemp(prefix="torva-planted-")
        self.addCleanup(shutil.rmtree, planted, True)
        shutil.copy2(DOUBLE, os.path.join(planted, "libZB7730.so"))
        # Not beside the program and not on the library path: a copy in the current directory
        # must not be taken.
        for cwd in (None, planted):
            with self.subTest(current_directory=cwd):
                panel = self.start_panel(driver=None, cwd=cwd)
                report = load_report(
                    "libZB7730.so", [os.path.join(panel.folder, "libZB7730.so"),
                                     "libZB7730.so (library search path)"],
                    "libZB7730.so: cannot open shared object file: No such file or directory",
                    panel.folder)
                box = panel.message_box()
                self.assertEqual(box.name, APPLICATION_TITLE)
                self.assertIn(report, panel.texts_in(box))
                self.assertIsNone(panel.top_level("filler"))
                panel.click(panel.buttons_in(box)[0])
                self.assertEqual(panel.wait_exit(), 1)
                self.assertEqual(panel.stderr, report + "\n")
                self.assertEqual(panel.entries(), [])
                self.assertFalse(os.path.exists(panel.log_path))


if __name__ == "__main__":
    unittest.main()

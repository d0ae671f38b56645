"""The Windows program as a technician gets it: unpacked from its zip, started from another
directory under Wine, beside the scripted double built as a __stdcall ZB7730.dll. Wine shows no
accessibility tree, so the tests read the double's log, the X windows' geometry and the pixels
of the window, and click where the window's tables put each control."""

import subprocess
import time
import unittest

from tests.support import xwindows
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, WindowsPanel
from tests.support.winesuite import (DOUBLE, SIMULATED_BOARD, chinese_64bit_session, geometry,
                                     program_folder, start_panel, tearDownModule)  # noqa: F401
from tests.support.xwindows import assert_client_area


class PanelTest(unittest.TestCase):
    def test_the_title_bar_says_when_the_board_is_simulated(self):
        # On the technician's Windows, with the simulator's ZB7730.dll copied into the program's
        # folder, then with a maker's driver there.
        wine = chinese_64bit_session()
        for name, driver, title in (
                ("the simulated board", SIMULATED_BOARD,
                 "TORVA-5820光隔数据采集板测试软件（模拟板卡）"),
                ("a maker's driver", DOUBLE, "TORVA-5820光隔数据采集板测试软件")):
            with self.subTest(name):
                panel = WindowsPanel(wine, program_folder(), geometry(), driver=driver)
                # Ended here, whatever happens: the next run's window opens in the same place.
                try:
                    self.assertEqual(xwindows.window_title(wine.env, panel.window()), title)
                    panel.click("Command7")
                    self.assertEqual(panel.wait_exit(), 0)
                finally:
                    panel.stop()

    def test_the_window_opens_where_and_as_large_as_drawn(self):
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                panel = start_panel(self, dpi=dpi)
                assert_client_area(self, panel.window_geometry(panel.window()), dpi)
                panel.click("Command7")
                self.assertEqual(panel.wait_exit(), 0)

    def test_start_reads_a_second_later_then_every_second_in_channel_order(self):
        panel = start_panel(self, )
        panel.window()
        before = time.monotonic()
        panel.click("Command1")

        # Pass n comes no sooner than n seconds after Start: whenever the log shows n passes,
        # this process's clock, read after the log, has passed n seconds since the click (Wine's
        # clock is not this one). A busy machine can make a pass later, never earlier, so no
        # upper bound is asserted; the unit tests check the timer's one-second interval.
        def four_passes():
            seen = len(panel.conversions()) // 32
            elapsed = time.monotonic() - before
            self.assertGreaterEqual(elapsed, 0.95 * seen,
                                    "%d passes %.3f s after Start" % (seen, elapsed))
            return seen >= 4
        wait_for(four_passes, timeout=DEADLINE + 4, interval=0.002, what="four passes")
        passes = panel.passes()[:4]
        for conversions in passes:
            self.assertEqual([call[2][1] for call in conversions], list(range(32)))
            self.assertEqual({call[2][2] for call in conversions}, {0})
        self.assertFalse(panel.box_is_empty(0))
        self.assertFalse(panel.box_is_empty(31))

    def test_a_gain_chosen_with_the_keyboard_or_the_mouse_applies_to_the_next_pass(self):
        panel = start_panel(self, )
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
        panel = start_panel(self, )
        panel.window()
        panel.click("Command1")
        panel.wait_for_conversions(32)
        panel.click("Command9")
        stopped = len(panel.conversions())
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
        panel = start_panel(self, )
        window = panel.window()
        panel.click("Command1")
        panel.wait_for_conversions(32)
        subprocess.run(["wmctrl", "-i", "-c", window], env=panel.session.env, check=True)
        self.assertEqual(panel.wait_exit(), 0)
        entries = [call[1] for call in panel.calls()]
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")


if __name__ == "__main__":
    unittest.main()

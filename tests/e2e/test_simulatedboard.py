"""The real panel on the simulated board that a fresh build runs with."""

import unittest

from tests.support import xwindows
from tests.support.panel import Panel
from tests.support.programs import built
from tests.support.simulatorreports import COMPLAINTS
from tests.support.session import setUpModule, shared_session, tearDownModule  # noqa: F401
from tests.support.waiting import wait_for

EXECUTABLE = built("executable")
SIMULATED = built("simulated_board")
DOUBLE = built("double")
AS_SIMULATOR = built("as_simulator")
DRAWING = "TORVA-5820光隔数据采集板测试软件"


class SimulatedBoardTest(unittest.TestCase):
    def start_panel(self, env=None, driver=SIMULATED, script=None):
        panel = Panel(shared_session(), EXECUTABLE, driver=driver, script=script, env=env)
        self.addCleanup(panel.stop)
        return panel

    def test_the_title_bar_says_when_the_board_is_simulated(self):
        # The double's log shows the question asked once the board is open, never before.
        cases = {
            "the simulated board": (SIMULATED, None, "TORVA-5820光隔数据采集板测试软件（模拟板卡）",
                                    None),
            "a maker's driver, without the entry point": (DOUBLE, None, DRAWING,
                                                          ["ZB7730_Open"]),
            "the double with it": (AS_SIMULATOR, None,
                                   "TORVA-5820光隔数据采集板测试软件（模拟板卡）",
                                   ["ZB7730_Open", "ZB7730_IsSimulator"]),
            "the double with it, saying no": (AS_SIMULATOR, {"IS_SIMULATOR": "0"}, DRAWING,
                                              ["ZB7730_Open", "ZB7730_IsSimulator"]),
        }
        for name, (driver, script, title, entries) in cases.items():
            with self.subTest(name):
                panel = self.start_panel(driver=driver, script=script)
                panel.wait_shown()
                self.assertEqual(xwindows.window_title(panel.session.env, panel.window_id()),
                                 title)
                if entries:
                    self.assertEqual(panel.entries(), entries)
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0, panel.stderr)

    def test_start_shows_32_changing_readings(self):
        panel = self.start_panel()
        panel.click(panel.control("push button", "开始"))
        first = wait_for(lambda: all(panel.box_texts()) and panel.box_texts(),
                         what="32 readings")
        later = wait_for(lambda: (lambda t: t if all(t) and t != first else None)(
            panel.box_texts()), what="the readings to change")
        # Grounded, 1 V and 5 V inputs at gain 1: 0, 410 and 2048 codes.
        self.assertEqual(later[0], "0")
        self.assertEqual(later[1], "1000.9765625")
        self.assertEqual(later[3], "5000")
        panel.close_box()
        self.assertEqual(panel.wait_exit(), 0)

    def test_no_board_setting_reports_the_missing_board(self):
        panel = self.start_panel(env={"ZB7730_SIM_NO_BOARD": "1"})
        box = panel.message_box()
        self.assertIn("没发现板卡!", panel.texts_in(box))
        self.assertIsNone(panel.top_level("filler"))
        panel.session.xdotool("key", "Return")
        self.assertEqual(panel.wait_exit(), 0)

    def test_malformed_settings_are_reported_and_defaults_used(self):
        for name, value in (("ZB7730_SIM_NO_BOARD", "yes"), ("ZB7730_SIM_NO_BOARD", ""),
                            ("ZB7730_SIM_NO_BOARD", "2"),
                            ("ZB7730_SIM_CONVERSION_US", "5ms"),
                            ("ZB7730_SIM_CONVERSION_US", "-1"),
                            ("ZB7730_SIM_CONVERSION_US", "1000001"),
                            ("ZB7730_SIM_CONVERSION_US", "99999999999999999999")):
            with self.subTest(name=name, value=value):
                panel = self.start_panel(env={name: value})
                panel.click(panel.control("push button", "开始"))
                wait_for(lambda: all(panel.box_texts()), what="readings on the defaults")
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0)
                # Two whole, as the terminal shows them; the unit test has every one whole.
                self.assertIn(COMPLAINTS.get((name, value), "ignoring %s=\"%s\"" % (name, value)),
                              panel.stderr)


if __name__ == "__main__":
    unittest.main()

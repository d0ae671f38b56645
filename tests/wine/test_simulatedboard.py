"""The simulated board for Windows, its ZB7730.dll from its own zip beside torva5820-read.exe,
as a technician trying the reader without a board meets it on a Chinese Windows: a setting it
refuses is reported whole, in a console as on it and through a pipe as UTF-8, and the run goes on
with the default."""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests.support import wine
from tests.support.programs import built
from tests.support.runner import ProgramRun
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_RUN, chinese_64bit_session, program_folder,
                                     tearDownModule)  # noqa: F401

SIMULATOR_ZIP = built("simulator_zip")

# Two of the complaints, one of each setting, as a user reads them.
COMPLAINTS = {
    ("ZB7730_SIM_CONVERSION_US", "5ms"): (
        "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“5ms”不是整数，已忽略，每次转换按 5 "
        "微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 之间的整数，不带单位，或者删除"
        "这个变量。\n"
        "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"5ms\", which is not a whole "
        "number, and taking 5 microseconds for each conversion. What to do: set it to the "
        "microseconds one conversion takes, a whole number from 0 to 1000000 without a unit, or "
        "unset it.\n"),
    ("ZB7730_SIM_NO_BOARD", "yes"): (
        "模拟 TORVA-5820：环境变量 ZB7730_SIM_NO_BOARD 的值“yes”既不是 0 也不是 1，已忽略，按有板卡"
        "模拟。解决办法：要模拟没有板卡就设为 1，有板卡就设为 0，或者删除这个变量。\n"
        "simulated TORVA-5820: ignoring ZB7730_SIM_NO_BOARD=\"yes\", which is neither 0 nor 1, "
        "and simulating a board that is present. What to do: set it to 1 for no board or to 0 "
        "for a board, or unset it.\n"),
}


class SimulatedBoardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.unpacked = tempfile.mkdtemp(prefix="torva-simulator-zip-")
        cls.addClassCleanup(shutil.rmtree, cls.unpacked)
        cls.driver = os.path.join(wine.unpacked(SIMULATOR_ZIP, cls.unpacked), "ZB7730.dll")

    def reader(self, name, value):
        """torva5820-read.exe for one pass on the simulated board, with `name` set to `value`."""
        session = chinese_64bit_session()
        run = ProgramRun(program_folder(), self.driver, wine_session=session,
                         name="torva5820-read.exe", arguments=("--passes", "1"),
                         env=dict(session.env, **{name: value}))
        self.addCleanup(run.stop)
        return run

    def in_a_console(self, run):
        """Runs `run` in a console of its own, as from a command prompt: the console's code page,
        the program's status and the lines the console shows."""
        screen = os.path.join(run.root, "screen.txt")
        subprocess.run(["wine", CONSOLE_RUN, windows_path(screen), windows_path(run.program),
                        *run.command[2:]], env=run.env, check=True, capture_output=True,
                       timeout=DEADLINE)
        with open(screen, encoding="utf-8") as shown:
            codepage, status, text = shown.read().split("\n", 2)
        return int(codepage.split()[1]), int(status.split()[1]), text.splitlines()

    def assert_shown_whole(self, lines, complaint):
        """`complaint`'s lines among `lines`, whole and one after the other."""
        expected = complaint.splitlines()
        found = [i for i in range(len(lines)) if lines[i:i + len(expected)] == expected]
        self.assertEqual(len(found), 1, "\n".join(lines))

    def test_a_refused_setting_is_reported_whole_and_the_default_used(self):
        for (name, value), complaint in COMPLAINTS.items():
            with self.subTest(name=name, value=value):
                run = self.reader(name, value)
                # A Chinese Windows' console shows code page 936; written UTF-16, it shows whole.
                codepage, status, shown = self.in_a_console(run)
                self.assertEqual((codepage, status), (936, 0), "\n".join(shown))
                self.assert_shown_whole(shown, complaint)
                # Piped, the same text in UTF-8 with Windows' line ends, and one pass read.
                done = subprocess.run(run.command, env=run.env, capture_output=True,
                                      timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(complaint.replace("\n", "\r\n"), done.stderr.decode("utf-8"))
                self.assertEqual(len(done.stdout.decode("ascii").splitlines()), 2, done.stdout)


if __name__ == "__main__":
    unittest.main()

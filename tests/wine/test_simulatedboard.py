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
from tests.support.simulatorreports import COMPLAINTS
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_RUN, chinese_64bit_session, program_folder,
                                     tearDownModule)  # noqa: F401

SIMULATOR_ZIP = built("simulator_zip")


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

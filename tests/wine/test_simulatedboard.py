"""The simulated board for Windows, its ZB7730.dll from its own zip beside torva5820-read.exe,
as a technician trying the reader without a board meets it on a Chinese Windows: a setting it
refuses is reported whole, in a console as on it and through a pipe as UTF-8, and the run goes on
with the default; and the zip's notes in Chinese, as Notepad reads them."""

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
VERSION = built("version")
CHINESE_NOTES = "模拟板卡说明.txt"
# The notes' title, and their table of the channels' inputs with the line after it.
NOTES_TITLE = "TORVA-5820 模拟板卡 %s（Windows）说明" % VERSION
CHANNEL_TABLE = (
    "    通道        输入\r\n"
    "    0 到 5      稳定的电平：0、1000、2500、5000、7500 和 9990 mV\r\n"
    "    6 到 21     缓慢的正弦波\r\n"
    "    22 到 25    斜坡\r\n"
    "    26 到 30    带噪声的输入\r\n"
    "    31          浮空的输入，在量程中点附近\r\n"
    "增益把输入放大 1、2、4 或 8 倍，超过满量程时限幅。\r\n")


class SimulatedBoardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.unpacked = tempfile.mkdtemp(prefix="torva-simulator-zip-")
        cls.addClassCleanup(shutil.rmtree, cls.unpacked)
        cls.folder = wine.unpacked(SIMULATOR_ZIP, cls.unpacked)
        cls.driver = os.path.join(cls.folder, "ZB7730.dll")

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

    def test_the_zip_holds_its_notes_in_chinese_as_notepad_reads_them_with_the_channels(self):
        # UTF-8 with a byte-order mark and Windows' line ends, as the program's 说明.txt.
        with open(os.path.join(self.folder, CHINESE_NOTES), "rb") as notes:
            data = notes.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), data[:8])
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        text = data[3:].decode("utf-8")
        self.assertEqual(text.split("\r\n")[0], NOTES_TITLE)
        self.assertEqual(text.count(CHANNEL_TABLE), 1, text)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["LICENSE.txt", "README.txt", "ZB7730.dll", CHINESE_NOTES])


if __name__ == "__main__":
    unittest.main()

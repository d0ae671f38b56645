"""torva5820-read.exe's usage as a Windows user meets it, under Wine: --help laid out at the
width of the console's screen buffer it is typed in, read back from the screen, in Chinese on a
technician's Chinese 64-bit Windows and in English on a 32-bit one; --version the build's own;
and --duration run in the forms that timeout(1) takes."""

import os
import subprocess
import unittest

from tests.support import driverlog
from tests.support.readertexts import TOTAL_OVERRUN, WINDOWS_HELP, help_columns, without_blanks
from tests.support.runner import ProgramRun
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_RUN, DOUBLE, VERSION, chinese_64bit_session,
                                     program_folder, session, tearDownModule)  # noqa: F401



class ReaderUsageTest(unittest.TestCase):
    def reader(self, *arguments, wine=None):
        run = ProgramRun(program_folder(), DOUBLE, wine_session=wine or session(),
                         name="torva5820-read.exe", arguments=arguments)
        self.addCleanup(run.stop)
        return run

    def typed_at_width(self, typed, width, wine):
        """What a console `width` columns wide shows after `typed` at a command prompt in the
        program's folder, and the status cmd.exe ends with."""
        run = self.reader(wine=wine)
        screen = os.path.join(run.root, "screen.txt")
        process = subprocess.run(["wine", CONSOLE_RUN, "--width", str(width), windows_path(screen),
                                  "cmd", "/c", typed], env=run.env, cwd=run.folder,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 timeout=DEADLINE * 4)
        self.assertEqual(process.returncode, 0, process.stderr)
        with open(screen, encoding="utf-8") as shown:
            _, status, text = shown.read().split("\n", 2)
        self.assertFalse(os.path.exists(run.log_path), "the board was opened")
        return text.rstrip("\n"), int(status.split()[1])

    def test_help_at_the_consoles_width(self):
        # At 80 columns, the text as into a pipe, one column short of the buffer's; at 40, every
        # line fits one column short, with the same words in the same order, laid out afresh.
        for language, wine in (("zh", chinese_64bit_session()), ("en", session())):
            for width in (80, 40):
                with self.subTest(language=language, width=width):
                    shown, status = self.typed_at_width("torva5820-read.exe --help", width, wine)
                    self.assertEqual(status, 0)
                    if width == 80:
                        self.assertEqual(shown, WINDOWS_HELP[language].rstrip("\n"))
                        continue
                    for line in shown.splitlines():
                        self.assertLessEqual(help_columns(line), width - 1, line)
                    self.assertEqual(without_blanks(shown), without_blanks(WINDOWS_HELP[language]))
                    self.assertGreater(len(shown.splitlines()),
                                       len(WINDOWS_HELP[language].splitlines()))

    def test_version_is_the_builds(self):
        for option in ("--version", "-V"):
            with self.subTest(option):
                run = self.reader(option)
                done = subprocess.run(run.command, env=run.env, capture_output=True,
                                      timeout=DEADLINE)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (0, ("torva5820-read %s\r\n" % VERSION).encode(), b""))

    def test_durations_as_timeout_writes_them(self):
        # Each of these is one second at an interval of 250 ms: four grid points, each read or
        # counted skipped by a busy machine.
        for duration in ("1e0", "0x1", "+0x.4p2"):
            with self.subTest(duration=duration):
                run = self.reader("-c", "0", "-i", "250", "-d", duration)
                done = subprocess.run(run.command, env=run.env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                written = len(done.stdout.splitlines()) - 1
                self.assertEqual(written, len(driverlog.passes(driverlog.driver_calls(
                    run.log_path))))
                total = TOTAL_OVERRUN.search(done.stderr)
                self.assertEqual(written + (int(total.group(1)) if total else 0), 4, done.stderr)


if __name__ == "__main__":
    unittest.main()

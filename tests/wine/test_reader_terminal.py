"""torva5820-read.exe's status line in a console 80 and 40 columns wide, as a person sees it
there, in English and in Chinese: each redraw within the console's width, the name and then the
words dropped where the line would not fit, and no stale line left, the line of where the
readings went alone at the end."""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests.support.readertexts import STATUS_FORMS, closing_line
from tests.support.runner import ProgramRun
from tests.support.terminal import columns_of
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_RUN, DOUBLE, chinese_64bit_session, program_folder,
                                     session, tearDownModule)  # noqa: F401



class ConsoleStatusLineTest(unittest.TestCase):
    def in_a_console(self, reader, columns):
        """Runs `reader` in a console `columns` wide of its own: its status, the console's rows at
        the end, and each text the cursor's row showed while it ran."""
        screen = os.path.join(tempfile.mkdtemp(prefix="torva-console-"), "screen.txt")
        self.addCleanup(shutil.rmtree, os.path.dirname(screen))
        subprocess.run(["wine", CONSOLE_RUN, "--watch", "--width", str(columns),
                        windows_path(screen), windows_path(reader.command[1]),
                        *reader.command[2:]], env=reader.env, check=True, capture_output=True,
                       timeout=DEADLINE)
        with open(screen, encoding="utf-8") as shown:
            _, status, text = shown.read().split("\n", 2)
        rows, _, seen = text.partition("seen\n")
        return int(status.split()[1]), rows.rstrip("\n").split("\n"), seen.splitlines()

    def test_fitted_to_the_console_and_no_stale_line_left(self):
        for language, wine_session in (("en", session()), ("zh", chinese_64bit_session())):
            for columns in (80, 40):
                with self.subTest(language=language, columns=columns):
                    directory = tempfile.mkdtemp(prefix="torva-status-")
                    self.addCleanup(shutil.rmtree, directory)
                    readings = os.path.join(directory, "readings.csv")
                    reader = ProgramRun(program_folder(), DOUBLE, wine_session=wine_session,
                                        name="torva5820-read.exe",
                                        arguments=["-i", "100", "-d", "2.5", "-c", "0", "-o",
                                                   windows_path(readings)])
                    self.addCleanup(reader.stop)
                    status, rows, seen = self.in_a_console(reader, columns)
                    self.assertEqual(status, 0, rows)
                    closing = closing_line(language, len(reader.passes()),
                                           windows_path(readings)).rstrip("\n")
                    # At the end the closing line alone, wrapped as the console wraps it.
                    self.assertEqual("".join(rows).replace(" ", ""), closing.replace(" ", ""))
                    # The closing line may be caught under the cursor, a row at a time.
                    redraws = [line for line in seen if line not in closing]
                    self.assertTrue(redraws, seen)
                    for line in redraws:
                        self.assertRegex(line, "^%s$" % STATUS_FORMS[(language, columns)])
                        self.assertLess(columns_of(line), columns, line)


if __name__ == "__main__":
    unittest.main()

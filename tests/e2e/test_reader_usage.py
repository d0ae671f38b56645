"""torva5820-read's usage as a user meets it: --help laid out at the width of the terminal it is
shown on (a pseudo-terminal set with `stty cols`), and at 79 columns into a pipe, in English and
in Chinese; and --duration run in the forms that timeout(1) takes."""

import os
import signal
import subprocess
import unittest

from tests.support.programs import built
from tests.support.readertexts import HELP, TOTAL_OVERRUN, help_columns, without_blanks
from tests.support.runner import ProgramRun
from tests.support.terminal import open_terminal, read_until_closed
from tests.support.waiting import DEADLINE, wait_for

READER = built("reader")
DOUBLE = built("double")
LANGUAGES = {"en": "C.UTF-8", "zh": "zh_CN.UTF-8"}


class ReaderUsageTest(unittest.TestCase):
    def reader(self, *arguments, language="en"):
        reader = ProgramRun(READER, DOUBLE, env=dict(os.environ, LC_ALL=LANGUAGES[language]),
                            arguments=arguments)
        self.addCleanup(reader.stop)
        return reader

    def help_on_a_terminal(self, width, language, stdout_too=True):
        """--help with standard error, and unless not `stdout_too` standard output, on a
        pseudo-terminal `width` columns wide; what the terminal showed, with its line ends as
        written ("\\n"), and what came on a pipe in standard output's place."""
        reader = self.reader("--help", language=language)
        master, terminal = open_terminal(width, rows=60, newlines_as_written=True)
        process = reader.start(stdin=terminal, stderr=terminal,
                               stdout=terminal if stdout_too else subprocess.PIPE)
        os.close(terminal)
        piped = b"" if stdout_too else process.stdout.read()
        shown = read_until_closed(master, process, DEADLINE)
        self.assertEqual(process.wait(DEADLINE), 0)
        self.assertEqual(reader.entries(), [], "the board was opened")
        return shown, piped.decode()

    def test_help_at_the_terminals_width(self):
        # At 80 columns, the text as into a pipe, one column short of the terminal's; narrower,
        # every line fits one column short, with the same words in the same order, laid out
        # afresh.
        for language in LANGUAGES:
            for width in (80, 40, 30):
                with self.subTest(language=language, width=width):
                    shown, _ = self.help_on_a_terminal(width, language)
                    if width == 80:
                        self.assertEqual(shown, HELP[language])
                        continue
                    for line in shown.splitlines():
                        self.assertLessEqual(help_columns(line), width - 1, line)
                    self.assertEqual(without_blanks(shown), without_blanks(HELP[language]))
                    self.assertGreater(len(shown.splitlines()),
                                       len(HELP[language].splitlines()))

    def test_help_into_a_pipe_at_79_whatever_the_terminal(self):
        # Only where the text goes decides: a pipe from a 40-column terminal's session gets 79.
        for language in LANGUAGES:
            with self.subTest(language=language):
                shown, piped = self.help_on_a_terminal(40, language, stdout_too=False)
                self.assertEqual((shown, piped), ("", HELP[language]))

    def test_durations_as_timeout_writes_them(self):
        # Each of these is one second at an interval of 250 ms: four grid points, each read or
        # counted skipped by a busy machine.
        for duration in ("1e0", "0x1", "1000e-3s", "+0x.4p2", "2.7777777777777777e-4h",
                         "1.1574074074074074e-5d"):
            with self.subTest(duration=duration):
                reader = self.reader("-c", "0", "-i", "250", "-d", duration)
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                written = len(out.splitlines()) - 1
                self.assertEqual(written, len(reader.passes()))
                total = TOTAL_OVERRUN.search(err)
                self.assertEqual(written + (int(total.group(1)) if total else 0), 4, err)

    def test_an_infinite_duration_reads_until_interrupted(self):
        # As --passes 0 does: until a signal, which then ends the run as asked, status 0.
        for duration in ("inf", "INFINITY", "infd"):
            with self.subTest(duration=duration):
                reader = self.reader("-c", "0", "-i", "10", "-d", duration)
                process = reader.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                wait_for(lambda: len(reader.passes()) >= 3, what="three passes")
                process.send_signal(signal.SIGINT)
                out, err = process.communicate(timeout=DEADLINE)
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(len(out.splitlines()) - 1, len(reader.passes()))
                self.assertEqual(reader.entries().count("ZB7730_Close"), 1)


if __name__ == "__main__":
    unittest.main()

"""torva5820-read's status line on a terminal of a given width, as a person sees it there: redrawn
each second also while it waits between passes, no wider than the terminal in either language and
no stale line left, shown during a summary bound for the terminal until its table, its counts
those of the run's own reports, and those reports on lines of their own."""

import os
import re
import subprocess
import unittest

from tests.support.programs import built
from tests.support.readertexts import (STATUS_FORMS, closing_line, first_overrun, overrun_total,
                                      summary_ending)
from tests.support.runner import ProgramRun
from tests.support.terminal import Screen, columns_of, open_terminal, read_until_closed

READER = built("reader")
DOUBLE = built("double")
ENGLISH = {"LC_ALL": "C.UTF-8"}
CHINESE = {"LC_ALL": None, "LANGUAGE": None, "LANG": "zh_CN.UTF-8"}

# The line in English with passes asked for, its name dropped where it would not fit: passes,
# seconds elapsed, passes left, points skipped.
PASSES_FORM = (r"(?:torva5820-read: )?(\d+) pass(?:es)?, 0:00:0(\d) elapsed, (\d+) pass(?:es)? left, "
               r"(\d+) grid points? skipped")


def redraws(shown, form):
    """The status line's texts as each redraw wrote them, each matched by `form`."""
    texts = [part.replace("\x1b[K", "").rstrip("\n") for part in shown.split("\r")]
    return [match for match in map(re.compile(form).fullmatch, texts) if match]


class StatusLineTest(unittest.TestCase):
    def on_terminal(self, arguments, columns=80, env=ENGLISH, script=None, lines_too=False):
        """Runs the reader to its end with standard error (and with `lines_too` its output) on a
        terminal `columns` wide: (the reader, what it wrote there)."""
        reader = ProgramRun(READER, DOUBLE, script=script, arguments=["-c", "0", *arguments])
        self.addCleanup(reader.stop)
        for variable, value in env.items():
            if value is None:
                reader.env.pop(variable, None)
            else:
                reader.env[variable] = value
        master, side = open_terminal(columns)
        process = reader.start(cwd=reader.folder, stderr=side,
                               stdout=side if lines_too else subprocess.DEVNULL)
        os.close(side)
        shown = read_until_closed(master, process)
        self.assertEqual(process.wait(timeout=15), 0, shown)
        return reader, shown

    def test_redrawn_each_second_while_waiting_for_the_next_pass(self):
        # Passes 5 s apart: the time elapsed goes on before the second pass.
        _, shown = self.on_terminal(["-i", "5000", "-n", "2", "-o", "run.csv"])
        before_second = [m for m in redraws(shown, r"torva5820-read: 1 pass, 0:00:0(\d) elapsed, "
                                            r"1 pass left, 0 grid points skipped")]
        self.assertGreater(len({m.group(1) for m in before_second}), 1, shown)

    def test_no_wider_than_the_terminal_and_no_stale_line_left(self):
        for language, env in (("en", ENGLISH), ("zh", CHINESE)):
            for columns in (80, 40):
                with self.subTest(language=language, columns=columns):
                    reader, shown = self.on_terminal(["-i", "100", "-d", "2.5", "-o", "run.csv"],
                                                     columns, env)
                    matches = redraws(shown, STATUS_FORMS[(language, columns)])
                    self.assertTrue(matches, shown)
                    for match in matches:
                        self.assertLess(columns_of(match.group(0)), columns, match.group(0))
                        passes, elapsed, left, skipped = match.groups()
                        if left:
                            self.assertIn(int(elapsed) + int(left), (2, 3), match.group(0))
                    # Every rewrite went back over the last: at the end, the closing line alone.
                    path = os.path.join(os.path.realpath(reader.folder), "run.csv")
                    closing = closing_line(language, len(reader.passes()), path).rstrip("\n")
                    self.assertEqual(Screen(columns).write(shown).lines, [closing], shown)

    def test_shown_during_a_summary_bound_for_the_terminal_until_its_table(self):
        reader, shown = self.on_terminal(["-s", "-n", "3", "-i", "700"], lines_too=True)
        table_at = shown.index("channel,passes")
        self.assertTrue(redraws(shown[:table_at], PASSES_FORM), shown)
        # Cleared before the table: the table, then where it went and how the run ended, and
        # nothing of the line left.
        lines = Screen(80).write(shown).lines
        self.assertEqual(lines[0], "channel,passes,min,mean,max,stdev", shown)
        self.assertRegex(lines[1], r"^0,3,[\d.]+,[\d.]+,[\d.]+,[\d.]+$")
        after = closing_line("en", 3, None, summary=True) + summary_ending(3, "passes")
        self.assertEqual(lines[2:], Screen(80).write(after).lines)

    def test_its_counts_are_the_runs_and_its_reports_come_on_lines_of_their_own(self):
        # The second pass takes 1.55 s at a 100 ms interval: 15 grid points skipped.
        reader, shown = self.on_terminal(["-i", "100", "-n", "30", "-o", "run.csv"],
                                         script={"SLOW_PASS": 1, "SLOW_PASS_MS": 1550})
        first = re.search(r"^torva5820-read: a pass took (\d+) ms, longer than the 100 ms "
                          r"--interval: (\d+) grid points? skipped so far", shown, re.M)
        total = re.search(r"^torva5820-read: (\d+) grid points? skipped in all: the longest "
                          r"pass took (\d+) ms", shown, re.M)
        self.assertTrue(first and total, shown)
        took, so_far = map(int, first.groups())
        in_all, longest = map(int, total.groups())
        self.assertGreaterEqual(so_far, 15)
        # Each report whole, on lines of its own, the status line cleared before it.
        lines = Screen(80).write(shown).lines
        path = os.path.join(os.path.realpath(reader.folder), "run.csv")
        for report in (first_overrun(took, 100, so_far), overrun_total(in_all, longest, 100)):
            chinese, english = report.splitlines()
            at = lines.index(english) if english in lines else None
            self.assertIsNotNone(at, lines)
            self.assertEqual(lines[at - 1], chinese, lines)
        self.assertEqual(lines[-1], closing_line("en", 30, path).rstrip("\n"))
        # Before the slow pass none skipped; after it, what the reports say.
        report_at = first.start()
        for match in redraws(shown[:report_at], PASSES_FORM):
            self.assertEqual(match.group(4), "0", match.group(0))
        after = redraws(shown[report_at:], PASSES_FORM)
        self.assertTrue(after, shown)
        passes_shown = 0
        for match in after:
            passes, _, left, skipped = map(int, match.groups())
            self.assertGreaterEqual(passes, passes_shown)
            passes_shown = passes
            self.assertEqual(passes + left, 30, match.group(0))
            self.assertTrue(so_far <= skipped <= in_all, (match.group(0), so_far, in_all))

if __name__ == "__main__":
    unittest.main()

"""torva5820-read stopped while its output takes nothing, as `torva5820-read -n 0 | collector`
with a collector that hangs: each stop signal ends the run there, the line held up abandoned and
no line cut, the board closed once, and the status that the same signal gives between passes."""

import os
import signal
import subprocess
import unittest

from tests.support.pipes import pipe_held_up, read_all
from tests.support.programs import built
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for

READER = built("reader")
DOUBLE = built("double")


class StopWhileHeldUpTest(unittest.TestCase):
    def test_a_stop_signal_ends_a_run_whose_pipe_is_not_read(self):
        cases = [(sent, passes_asked, expected)
                 for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
                 for passes_asked, expected in (("0", 0), ("1000000", 128 + sent))]
        for sent, passes_asked, expected in cases:
            with self.subTest(signal=sent.name, passes=passes_asked):
                reader = ProgramRun(READER, DOUBLE, arguments=["-n", passes_asked, "-i", "1"])
                self.addCleanup(reader.stop)
                read_end, write_end = os.pipe()
                self.addCleanup(os.close, read_end)
                process = reader.start(stdout=write_end, stderr=subprocess.DEVNULL)
                os.close(write_end)
                wait_for(lambda: pipe_held_up(read_end, reader, 0.3), timeout=30,
                         what="the reader held up by its pipe")
                process.send_signal(sent)
                # The pipe is still not read: the run ends all the same.
                self.assertEqual(process.wait(timeout=15), expected)
                out = read_all(read_end)
                lines = out.split(b"\n")
                self.assertEqual(lines.pop(), b"", "the last line was cut short")
                self.assertEqual(lines[0].split(b",")[:2], [b"time", b"ch00"])
                self.assertTrue(all(line.count(b",") == 32 for line in lines), out[-500:])
                # The pass whose line was held up was read, and its line abandoned.
                self.assertEqual(len(lines) - 1, len(reader.passes()) - 1)
                entries = reader.entries()
                self.assertEqual(entries[0], "ZB7730_Open")
                self.assertEqual(entries.count("ZB7730_Close"), 1)
                self.assertEqual(entries[-1], "ZB7730_Close")


if __name__ == "__main__":
    unittest.main()

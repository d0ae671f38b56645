"""torva5820-read stopped while its output takes nothing, as `torva5820-read -n 0 | collector`
with a collector that hangs: each stop signal ends the run there, the line held up abandoned and
no line cut, the board closed once, and the status that the same signal gives between passes."""

import os
import signal
import subprocess
import unittest

from tests.support.pipes import assert_held_line_abandoned, pipe_held_up, read_all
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
                assert_held_line_abandoned(self, read_all(read_end), b"\n", reader)


if __name__ == "__main__":
    unittest.main()

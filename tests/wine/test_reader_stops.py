"""torva5820-read.exe stopped while its output takes nothing, as `torva5820-read.exe -n 0 |
collector` with a collector that hangs: Ctrl+C and Ctrl+Break, sent as Windows' console sends
them, end the run there, the board closed once, with the status each gives between passes."""

import os
import subprocess
import unittest

from tests.support.pipes import assert_held_line_abandoned, pipe_held_up, read_all
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE
from tests.support.winesuite import (CONSOLE_EVENT, DOUBLE, program_folder, session,
                                     tearDownModule)  # noqa: F401


class StopWhileHeldUpTest(unittest.TestCase):
    def test_a_console_event_ends_a_run_whose_pipe_is_not_read(self):
        events = {"Ctrl+C": (0, 2), "Ctrl+Break": (1, 21)}
        for name, (event, number) in events.items():
            for passes_asked, expected in (("0", 0), ("1000000", 128 + number)):
                with self.subTest(event=name, passes=passes_asked):
                    reader = ProgramRun(program_folder(), DOUBLE, wine_session=session(),
                                        name="torva5820-read.exe",
                                        arguments=["-n", passes_asked, "-i", "1"])
                    self.addCleanup(reader.stop)
                    read_end, write_end = os.pipe()
                    self.addCleanup(os.close, read_end)
                    process = reader.start(stdout=write_end, stderr=subprocess.DEVNULL)
                    os.close(write_end)
                    try:
                        wait_for(lambda: pipe_held_up(read_end, reader, 0.5),
                                 timeout=DEADLINE * 2, what="the reader held up by its pipe")
                        subprocess.run(["wine", CONSOLE_EVENT, "torva5820-read.exe", str(event)],
                                       env=session().env, check=True, timeout=DEADLINE)
                        # The pipe is still not read: the run ends all the same.
                        self.assertEqual(process.wait(timeout=DEADLINE), expected)
                    finally:
                        if process.poll() is None:  # ended before the next is started
                            process.kill()
                            process.wait(DEADLINE)
                    assert_held_line_abandoned(self, read_all(read_end), b"\r\n", reader)


if __name__ == "__main__":
    unittest.main()

"""torva5820-read.exe stopped while its output takes nothing, as `torva5820-read.exe -n 0 |
collector` with a collector that hangs: Ctrl+C and Ctrl+Break, sent as Windows' console sends
them, end the run there, the board closed once, with the status each gives between passes."""

import os
import subprocess
import unittest

from tests.support.pipes import pipe_held_up, read_all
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
                    out = read_all(read_end)
                    lines = out.split(b"\r\n")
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

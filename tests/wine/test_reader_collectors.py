"""torva5820-read.exe for a collector, under Wine: --append over runs in Windows' text (CR LF),
refused before the board opens where the file does not fit; --format jsonl read back by jq and
Python's json; and a summary's table followed by how its run ended."""

import json
import os
import shutil
import subprocess
import unittest

from tests.support import driverlog
from tests.support.readertexts import append_refused, summary_ending
from tests.support.runner import ProgramRun
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import DOUBLE, program_folder, session, tearDownModule  # noqa: F401


class CollectorsTest(unittest.TestCase):
    def reader(self, *arguments, path=None):
        """The reader's run with `arguments`, in a copy of the program's folder of its own; FILE
        among them stands for `path`, else a file beside that folder, by its Windows path."""
        run = ProgramRun(program_folder(), DOUBLE, wine_session=session(),
                         name="torva5820-read.exe", arguments=arguments)
        self.addCleanup(run.stop)
        path = path or os.path.join(run.root, "读数 log.csv")
        command = [windows_path(path) if part == "FILE" else part for part in run.command]
        return command, run.env, run.log_path, path

    def run_reader(self, command, env):
        return subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)

    def assert_closed_once_last(self, log):
        entries = [call[1] for call in driverlog.driver_calls(log)]
        self.assertEqual((entries.count("ZB7730_Close"), entries[-1]), (1, "ZB7730_Close"))

    def test_append_over_two_runs_in_cr_lf(self):
        # One file, two runs: the header once, every pass of both in order, each line CR LF.
        held, readings = b"", []
        path = None
        for passes in ("2", "3"):
            command, env, log, path = self.reader("-n", passes, "-i", "10", "-c", "0,31", "-a",
                                                  "-o", "FILE", path=path)
            done = self.run_reader(command, env)
            self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
            with open(path, "rb") as file:
                written = file.read()
            self.assertTrue(written.startswith(held) and len(written) > len(held))
            held = written
            readings += [[driverlog.readout_text(calls[channel][3]) for channel in (0, 31)]
                         for calls in driverlog.passes(driverlog.driver_calls(log))]
            self.assert_closed_once_last(log)
        lines = written.decode().split("\r\n")
        self.assertEqual((lines.pop(0), lines.pop()), ("time,ch00,ch31", ""))
        self.assertEqual([line.split(",")[1:] for line in lines], readings)
        self.assertNotIn("\n", "".join(lines))
        times = [line.split(",")[0] for line in lines]
        self.assertEqual(times, sorted(times))

    def test_a_file_that_does_not_fit_is_refused_before_the_board_opens(self):
        cases = {"lines ended by LF alone": (b"time,ch00,ch31\nT,0,1\n", [], "end", "CR LF"),
                 "a last line cut": (b"time,ch00,ch31\r\nT,0,1", [], "end", "CR LF"),
                 "other channels": (b"time,ch00\r\nT,0\r\n", [], "header", "time,ch00,ch31"),
                 "JSON Lines onto csv": (b"time,ch00,ch31\r\n", ["--format", "jsonl"], "keys",
                                         "time, ch00, ch31")}
        for name, (held, arguments, why, names) in cases.items():
            with self.subTest(name):
                command, env, log, path = self.reader("-n", "1", "-c", "0,31", "--append",
                                                      "-o", "FILE", *arguments)
                with open(path, "wb") as file:
                    file.write(held)
                done = self.run_reader(command, env)
                self.assertEqual((done.returncode, done.stdout), (65, b""))
                expected = append_refused(command[command.index("-o") + 1], why,
                                          "" if why == "end" else names, line_end=names)
                self.assertEqual(done.stderr.decode(), expected.replace("\n", "\r\n"))
                with open(path, "rb") as file:
                    self.assertEqual(file.read(), held)
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_json_lines_read_by_jq_and_python(self):
        jq = shutil.which("jq")
        if not jq:
            self.skipTest("jq is not installed (Debian's package jq; scripts/setup installs it)")
        for arguments, count in ((["-n", "3"], 3), (["-n", "2", "-s"], 2)):
            with self.subTest(arguments=arguments):
                command, env, log, _ = self.reader("-i", "0", "-c", "0,31", "--format", "jsonl",
                                                   *arguments)
                done = self.run_reader(command, env)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(done.stdout.endswith(b"}\r\n"), done.stdout)
                lines = done.stdout.decode().split("\r\n")[:-1]
                rows = [json.loads(line) for line in lines]
                read = subprocess.run([jq, "-c", "."], input=done.stdout, capture_output=True,
                                      timeout=30)
                self.assertEqual((read.returncode, read.stderr), (0, b""))
                self.assertEqual([json.loads(line) for line in read.stdout.splitlines()], rows)
                self.assertEqual(len(rows), count)
                passes = driverlog.passes(driverlog.driver_calls(log))
                if "-s" in arguments:
                    self.assertEqual([(row["channel"], row["passes"]) for row in rows],
                                     [(0, 2), (31, 2)])
                    self.assertEqual(done.stderr.decode(),
                                     summary_ending(2, "passes").replace("\n", "\r\n"))
                    continue
                for line, calls in zip(lines, passes):
                    self.assertRegex(line, r'^\{"time": "[^"]+", "ch00": %s, "ch31": %s\}$' % tuple(
                        driverlog.readout_text(calls[channel][3]).replace(".", r"\.")
                        for channel in (0, 31)))


if __name__ == "__main__":
    unittest.main()

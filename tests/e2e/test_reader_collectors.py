"""torva5820-read for a collector: --append over runs, refused before the board opens where the
file does not fit; --format jsonl, read back by jq and Python's json as a collector reads it; and
a summary's table followed by how its run ended."""

import csv
import io
import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from tests.e2e.test_reader import Reader, without_overrun_reports
from tests.support.driverlog import double_reading, readout_text
from tests.support.readertexts import append_refused, summary_ending
from tests.support.waiting import wait_for

CHANNELS = ["ch00", "ch05", "ch31"]


class CollectorsTest(unittest.TestCase):
    def reader(self, *arguments):
        reader = Reader(*arguments)
        self.addCleanup(reader.stop)
        return reader

    def folder(self):
        """A temporary directory of the test's, for a file that outlives one run."""
        folder = tempfile.mkdtemp(prefix="torva-collectors-")
        self.addCleanup(shutil.rmtree, folder)
        return folder

    def assert_closed_once_last(self, reader):
        entries = reader.entries()
        self.assertEqual((entries[0], entries.count("ZB7730_Close"), entries[-1]),
                         ("ZB7730_Open", 1, "ZB7730_Close"))

    def readings(self, reader, channels=(0, 5, 31)):
        """The readouts of `channels` of each pass the double logged, as the lines write them."""
        return [[readout_text(conversions[channel][3]) for channel in channels]
                for conversions in reader.passes()]

    def test_append_over_two_runs(self):
        # Into a new file, then onto it: the header once, then every pass of both runs, in
        # order, the first run's bytes left as they were. JSON Lines have no header; a summary's
        # table its own.
        cases = {"csv": ([], "time,ch00,ch05,ch31"),
                 "JSON Lines": (["--format", "jsonl"], None),
                 "a summary": (["-s"], "channel,passes,min,mean,max,stdev"),
                 "no header into a new file": (["--no-header"], None)}
        for name, (arguments, header) in cases.items():
            with self.subTest(name):
                path = os.path.join(self.folder(), "读数 log.csv")
                runs, earlier = [], b""
                for passes in ("2", "3"):
                    reader = self.reader("-n", passes, "-i", "10", "-c", "0,5,31", "-a",
                                         "-o", path, *arguments)
                    status, out, err = reader.run()
                    self.assertEqual((status, out), (0, ""), err)
                    with open(path, "rb") as file:
                        written = file.read()
                    self.assertTrue(written.startswith(earlier) and len(written) > len(earlier))
                    earlier = written
                    runs.append(reader)
                lines = written.decode().split("\n")
                self.assertEqual(lines.pop(), "")
                if header:
                    self.assertEqual(lines.pop(0), header)
                if "-s" in arguments:
                    # Each run's table: a row a channel with that run's passes.
                    self.assertEqual([line.split(",")[:2] for line in lines],
                                     [[str(channel), passes] for passes in ("2", "3")
                                      for channel in (0, 5, 31)])
                    continue
                self.assertEqual(len(lines), 5)
                if "jsonl" in arguments:
                    rows = [json.loads(line) for line in lines]
                    values = [[repr(row[key]).removesuffix(".0") for key in CHANNELS]
                              for row in rows]
                    times = [row["time"] for row in rows]
                else:
                    rows = list(csv.reader(io.StringIO("\n".join(lines))))
                    values = [row[1:] for row in rows]
                    times = [row[0] for row in rows]
                self.assertEqual(values, self.readings(runs[0]) + self.readings(runs[1]))
                self.assertEqual(times, sorted(times))
                for reader in runs:
                    self.assert_closed_once_last(reader)

    def test_a_file_that_does_not_fit_is_refused_before_the_board_opens(self):
        lines = "time,ch00,ch05,ch31\nT,0,1,2\n"
        json_line = '{"time": "T", "ch00": 0, "ch05": 1, "ch31": 2}\n'
        cases = {
            "other channels": (lines, ["-c", "0,5"], "header", "time,ch00,ch05"),
            "a summary onto lines": (lines, ["-s"], "header",
                                     "channel,passes,min,mean,max,stdev"),
            "JSON Lines onto csv": (lines, ["--format", "jsonl"], "keys",
                                    "time, ch00, ch05, ch31"),
            "csv onto JSON Lines": (json_line, [], "header", "time,ch00,ch05,ch31"),
            "JSON Lines of other keys": (json_line, ["--format", "jsonl", "-c", "0"], "keys",
                                         "time, ch00"),
            "no header, other columns": ("T,0,1\n", ["--no-header"], "columns",
                                         "time,ch00,ch05,ch31"),
            "a last line cut": (lines + "T,0,1", [], "end", "LF"),
            "lines of another system": (lines.replace("\n", "\r\n"), [], "header",
                                        "time,ch00,ch05,ch31"),
        }
        for name, (held, arguments, why, names) in cases.items():
            with self.subTest(name):
                path = os.path.join(self.folder(), "log.csv")
                with open(path, "w", newline="") as file:
                    file.write(held)
                channels = [] if "-c" in arguments else ["-c", "0,5,31"]
                reader = self.reader("-n", "1", *channels, "--append", "-o", path, *arguments)
                status, out, err = reader.run()
                self.assertEqual((status, out), (65, ""))
                self.assertEqual(err, append_refused(path, why, names) if why != "end"
                                 else append_refused(path, "end", "", "LF"))
                with open(path, newline="") as file:
                    self.assertEqual(file.read(), held)
                self.assertEqual(reader.entries(), [], "the board was opened")

    def test_json_lines_read_by_jq_and_python(self):
        # A collector's reading: each line an object, its figures the CSV's digits; the summary's
        # rows too, null where a figure has none.
        jq = shutil.which("jq")
        if not jq:
            self.skipTest("jq is not installed (Debian's package jq; scripts/setup installs it)")
        cases = {"lines": (["-n", "3", "-g", "8"], 3),
                 "a summary": (["-n", "1", "-s"], 3)}
        for name, (arguments, count) in cases.items():
            with self.subTest(name):
                reader = self.reader("-i", "0", "-c", "0,5,31", "--format", "jsonl", *arguments)
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                done = subprocess.run([jq, "-c", "."], input=out, capture_output=True, text=True,
                                      timeout=30)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                rows = [json.loads(line) for line in out.splitlines()]
                self.assertEqual([json.loads(line) for line in done.stdout.splitlines()], rows)
                self.assertEqual(len(rows), count)
                if "-s" in arguments:
                    reading = float(readout_text(reader.passes()[0][0][3]))
                    self.assertEqual(rows[0], {"channel": 0, "passes": 1, "min": reading,
                                               "mean": reading, "max": reading, "stdev": None})
                    self.assertEqual([row["channel"] for row in rows], [0, 5, 31])
                    continue
                for number, row in enumerate(rows):
                    self.assertEqual(list(row), ["time"] + CHANNELS)
                    self.assertEqual([row[key] for key in CHANNELS],
                                     [float(readout_text(double_reading(channel, 3, number)))
                                      for channel in (0, 5, 31)])
                # The figures written with the CSV's digits.
                for line, values in zip(out.splitlines(), self.readings(reader)):
                    self.assertTrue(line.endswith('"ch00": %s, "ch05": %s, "ch31": %s}' %
                                                  tuple(values)), line)
                self.assert_closed_once_last(reader)

    def test_a_summary_without_its_header(self):
        for arguments in ([], ["-a", "-o", "summary.csv"]):
            with self.subTest(arguments=arguments):
                reader = self.reader("-n", "2", "-i", "0", "-s", "--no-header", "-c", "3,7",
                                     *arguments)
                process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                out, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, 0, err)
                if arguments:
                    with open(os.path.join(reader.folder, "summary.csv")) as file:
                        out = file.read()
                self.assertEqual([line.split(",")[:2] for line in out.splitlines()],
                                 [["3", "2"], ["7", "2"]])

    def test_a_summary_stopped_before_its_end_says_so(self):
        reader = self.reader("-n", "100000", "-i", "20", "-s", "-c", "0")
        process = reader.start_piped()
        wait_for(lambda: len(reader.passes()) >= 2, what="two passes")
        process.send_signal(signal.SIGTERM)
        out, err = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM, err)
        self.assertEqual(out.splitlines()[1].split(",")[:2], ["0", str(len(reader.passes()))])
        self.assertEqual(without_overrun_reports(err) + "\n",
                         summary_ending(len(reader.passes()), "SIGTERM"))
        self.assert_closed_once_last(reader)


if __name__ == "__main__":
    unittest.main()

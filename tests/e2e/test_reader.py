"""torva5820-read as a script or a production line meets it: the real executable beside the
scripted driver double, its CSV read back with Python's csv module, its exit statuses, and the
board closed once on every way out."""

import csv
import datetime
import io
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from tests.support.driverlog import double_reading, driver_calls, passes, readout_text
from tests.support.waiting import wait_for

READER = os.environ["TORVA_READER"]
DOUBLE = os.environ["TORVA_DRIVER_DOUBLE"]
HEADER = ["time"] + ["ch%02d" % channel for channel in range(32)]


class Reader:
    """One run of the reader from a directory of its own, with the double beside it."""

    def __init__(self, *arguments, driver=DOUBLE, script=None):
        self.directory = tempfile.mkdtemp(prefix="torva-reader-")
        executable = os.path.join(self.directory, "torva5820-read")
        shutil.copy2(READER, executable)
        if driver:
            shutil.copy2(driver, os.path.join(self.directory, "libZB7730.so"))
        self.log_path = os.path.join(self.directory, "driver.log")
        self.env = dict(os.environ, ZB7730_DOUBLE_LOG=self.log_path, LC_ALL="de_DE.UTF-8")
        for name, value in (script or {}).items():
            self.env["ZB7730_DOUBLE_" + name] = str(value)
        self.command = [executable, *arguments]

    def run(self):
        done = subprocess.run(self.command, env=self.env, capture_output=True, text=True,
                              timeout=60)
        return done.returncode, done.stdout, done.stderr

    def start(self):
        self.process = subprocess.Popen(self.command, env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        return self.process

    def entries(self):
        return [call[1] for call in driver_calls(self.log_path)]

    def close(self):
        if getattr(self, "process", None) and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.directory, ignore_errors=True)


class ReaderTest(unittest.TestCase):
    def reader(self, *arguments, **keywords):
        reader = Reader(*arguments, **keywords)
        self.addCleanup(reader.close)
        return reader

    def assert_closed_once_last(self, reader):
        entries = reader.entries()
        self.assertEqual(entries[0], "ZB7730_Open")
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")

    def test_passes_at_a_gain_as_csv_matching_the_driver(self):
        for gain, code in (("1", 0), ("8", 3)):
            with self.subTest(gain=gain):
                reader = self.reader("--passes", "3", "--gain", gain, "--interval", "50")
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                rows = list(csv.reader(io.StringIO(out)))
                self.assertEqual(rows[0], HEADER)
                self.assertEqual(len(rows), 4)
                calls = driver_calls(reader.log_path)
                self.assertEqual(calls[0][2][1], 0)  # ZB7730_Open(handle, 0)
                done = passes(calls)
                self.assertEqual(len(done), 3)
                for number, (row, conversions) in enumerate(zip(rows[1:], done)):
                    self.assertEqual([call[2][1] for call in conversions], list(range(32)))
                    self.assertEqual({call[2][2] for call in conversions}, {code})
                    # A full stop whatever the locale (this run's is German).
                    self.assertEqual(row[1:], [readout_text(double_reading(c, code, number))
                                               for c in range(32)])
                    stamp = datetime.datetime.fromisoformat(row[0])
                    self.assertIsNotNone(stamp.tzinfo, row[0])
                    self.assertRegex(row[0], r"T\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$")
                self.assert_closed_once_last(reader)

    def test_without_a_header_only_the_lines(self):
        status, out, _ = self.reader("--no-header", "--passes", "2", "--interval", "0").run()
        self.assertEqual(status, 0)
        rows = list(csv.reader(io.StringIO(out)))
        self.assertEqual([len(row) for row in rows], [33, 33])

    def test_exit_statuses(self):
        cases = {
            "unknown option": (["--channel", "3"], {}, 64),
            "a gain of 3": (["--gain", "3"], {}, 64),
            "a negative count": (["--passes", "-2"], {}, 64),
            "an interval without its value": (["--interval"], {}, 64),
            "no board": ([], {"script": {"OPEN_RESULT": "0x10000"}}, 2),
            "no driver library": ([], {"driver": None}, 1),
        }
        for name, (arguments, keywords, expected) in cases.items():
            with self.subTest(name):
                reader = self.reader(*arguments, **keywords)
                status, out, err = reader.run()
                self.assertEqual(status, expected, err)
                self.assertEqual(out, "")
                if expected == 64:
                    self.assertIn("Usage: torva5820-read", err)
                    self.assertEqual(reader.entries(), [], "the board was opened")
                elif expected == 2:
                    self.assertEqual(err, "没发现板卡!\ntorva5820-read: board not found\n")
                    self.assertEqual(reader.entries(), ["ZB7730_Open"])
                else:
                    self.assertIn('Cannot load the board driver library "libZB7730.so"', err)

    def test_times_carry_their_zone_offset_or_are_in_utc(self):
        for zone, arguments, suffix in (("Asia/Shanghai", [], "+08:00"), ("CST-8", [], "+08:00"),
                                        ("America/Caracas", [], "-04:00"),
                                        ("Asia/Shanghai", ["--utc"], "Z")):
            with self.subTest(zone=zone, arguments=arguments):
                reader = self.reader("--no-header", *arguments)
                reader.env["TZ"] = zone
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                stamp = out.split(",")[0]
                self.assertTrue(stamp.endswith(suffix), stamp)
                # The time and its offset agree: together they are now.
                now = datetime.datetime.now(datetime.timezone.utc)
                self.assertLess(abs(now - datetime.datetime.fromisoformat(stamp)),
                                datetime.timedelta(seconds=10), stamp)

    def test_help_and_version(self):
        status, out, _ = self.reader("--help").run()
        self.assertEqual((status, out.splitlines()[0][:21]), (0, "Usage: torva5820-read"))
        status, out, _ = self.reader("--version").run()
        self.assertEqual(status, 0)
        self.assertRegex(out, r"^torva5820-read \d+\.\d+\.\d+\n$")

    def test_a_signal_mid_run_closes_the_board_once(self):
        # Until interrupted, a signal is how the run ends: status 0. Before the passes asked for
        # are written, it is 128 + the signal's number.
        for passes_asked, sent, expected in (("0", signal.SIGINT, 0), ("0", signal.SIGHUP, 0),
                                             ("1000", signal.SIGTERM, 128 + signal.SIGTERM)):
            with self.subTest(passes=passes_asked, signal=sent.name):
                reader = self.reader("--passes", passes_asked, "--interval", "20")
                process = reader.start()
                wait_for(lambda: len(passes(driver_calls(reader.log_path))) >= 3,
                         what="three passes")
                process.send_signal(sent)
                out, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, expected, err)
                lines = out.splitlines(keepends=True)
                self.assertEqual(lines[0].rstrip("\n").split(","), HEADER)
                for line in lines[1:]:
                    self.assertTrue(line.endswith("\n") and line.count(",") == 32, line)
                self.assertEqual(len(lines) - 1, len(passes(driver_calls(reader.log_path))))
                self.assert_closed_once_last(reader)

    def test_a_closed_output_closes_the_board_once(self):
        # As `torva5820-read --passes 0 | head -n 2` does.
        for passes_asked, expected in (("0", 0), ("1000", 128 + signal.SIGPIPE)):
            with self.subTest(passes=passes_asked):
                reader = self.reader("--passes", passes_asked, "--interval", "20")
                head = subprocess.run(
                    "%s | head -n 2; exit ${PIPESTATUS[0]}" % " ".join(reader.command),
                    shell=True, executable="/bin/bash", env=reader.env, capture_output=True,
                    text=True, timeout=60)
                self.assertEqual(head.returncode, expected, head.stderr)
                self.assertEqual(len(head.stdout.splitlines()), 2)
                self.assert_closed_once_last(reader)


if __name__ == "__main__":
    unittest.main()

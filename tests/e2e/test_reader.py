"""torva5820-read as a script or a production line meets it: the real executable beside the
scripted driver double, its CSV read back with Python's csv module, its exit statuses, and the
board closed once on every way out."""

import csv
import datetime
from fractions import Fraction
import hashlib
import io
import math
import os
import pty
import re
import resource
import signal
import statistics
import subprocess
import time
import unittest
import zoneinfo

from tests.support.checkreport import (FAILING_CHECKS, FAILING_LIMITS, SHIPPED_LIMITS,
                                       limits_checks, millivolts_text, report_rows,
                                       simulated_steady_reading)
from tests.support.driverlog import double_reading, driver_calls, passes, readout_text
from tests.support.programs import built
from tests.support.readeroutput import (DRIFT_ALLOWED, assert_each_later, assert_on_grid,
                                        assert_time_column, file_reader, grid_drift, grid_origin, grid_points,
                                        pass_starts, pipe_reader, skipped_between, stamp_time,
                                        watch_lines, whole_milliseconds_now)
from tests.support.readertexts import (HELP, HELP_POINTER, LIMITS_REFUSALS, READER_NO_BOARD,
                                       USAGE_ERRORS, check_failed, check_passed, check_stopped,
                                       closing_line, first_overrun, limits_refused,
                                       limits_unreadable, overrun_total, summary_ending,
                                       usage_error)
from tests.support.reports import (READER_SIMULATED_BOARD, entry_point_report, load_report,
                                   reader_cannot_create, reader_write_failure)
from tests.support.runner import ProgramRun
from tests.support.terminal import read_until_closed
from tests.support.waiting import wait_for

READER = built("reader")
DOUBLE = built("double")
WITHOUT_AD = built("without_ad")
WITHOUT_CLOSE = built("without_close")
NOT_A_LIBRARY = built("not_a_library")
MISSING_DEPENDENCY = built("missing_dependency")
SIMULATED = built("simulated_board")
AS_SIMULATOR = built("as_simulator")
HEADER = ["time"] + ["ch%02d" % channel for channel in range(32)]
# The overrun reports' English lines; the Chinese line comes before each.
FIRST_OVERRUN = re.compile(r"^torva5820-read: a pass took (\d+) ms, longer than the (\d+) ms "
                           r"--interval: (\d+) grid points? skipped so far\. To read at every "
                           r"grid point, give an --interval above \1 ms\.$", re.M)
TOTAL_OVERRUN = re.compile(r"^torva5820-read: (\d+) grid points? skipped in all: the longest pass "
                           r"took (\d+) ms, longer than the (\d+) ms --interval\. To read at "
                           r"every grid point, give an --interval above \2 ms\.$", re.M)


# Zones east and west of UTC, UTC itself as a local zone, one on UTC in winter, and zones half an
# hour off the hour on either side.
ZONES = ("Asia/Shanghai", "America/New_York", "UTC", "Europe/London", "Asia/Kolkata",
         "America/St_Johns")


class Reader(ProgramRun):
    """One run of the reader from a folder of its own, with the double beside it, in a German
    locale."""

    def __init__(self, *arguments, driver=DOUBLE, script=None):
        super().__init__(READER, driver, script, env=dict(os.environ, LC_ALL="de_DE.UTF-8"),
                         arguments=arguments)

    def start_into(self, stdout, stderr=subprocess.PIPE):
        """Starts the reader with its output going to `stdout`, as bytes."""
        return self.start(stdout=stdout, stderr=stderr)

    def start_piped(self):
        """Starts the reader with its output and its errors piped, as text."""
        return self.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


SUMMARY_HEADER = ["channel", "passes", "min", "mean", "max", "stdev"]


def without_overrun_reports(err):
    """Standard error but for the overrun reports, each a Chinese line and an English one, which
    a busy machine may bring to any run with an interval."""
    lines = err.splitlines()
    kept = []
    for index, line in enumerate(lines):
        following = lines[index + 1] if index + 1 < len(lines) else ""
        if FIRST_OVERRUN.fullmatch(line) or TOTAL_OVERRUN.fullmatch(line):
            continue
        if FIRST_OVERRUN.fullmatch(following) or TOTAL_OVERRUN.fullmatch(following):
            continue  # its Chinese line, compared whole where the reports are tested
        kept.append(line)
    return "\n".join(kept)


def summary_rows(done, channels):
    """--summary's rows for the passes `done` (as driverlog.passes gives them), from exact
    fractions: channel, passes, min and max as readouts, mean and stdev as numbers."""
    rows = []
    for channel in channels:
        codes = [conversions[channel][3] for conversions in done]
        values = [Fraction((code & 0xFFF) * 10000, 4096) for code in codes]
        mean = sum(values) / len(values)
        stdev = (math.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1))
                 if len(values) > 1 else None)
        rows.append((str(channel), str(len(values)), readout_text(min(codes, key=lambda c: c & 0xFFF)),
                     float(mean), readout_text(max(codes, key=lambda c: c & 0xFFF)), stdev))
    return rows


class ReaderTest(unittest.TestCase):
    def assert_summary(self, text, done, channels):
        """`text` is the table of `done`'s readings of `channels`, its figures as the lines'."""
        table = list(csv.reader(io.StringIO(text)))
        self.assertEqual(table[0], SUMMARY_HEADER)
        self.assertEqual(len(table) - 1, len(channels), text)
        for row, (channel, count, least, mean, most, stdev) in zip(table[1:],
                                                                  summary_rows(done, channels)):
            self.assertEqual(row[:3] + row[4:5], [channel, count, least, most])
            self.assertAlmostEqual(float(row[3]), mean, delta=mean * 1e-13)
            self.assertRegex(row[3], r"^\d+(\.\d+)?$")
            if stdev is None:
                self.assertEqual(row[5], "")
            else:
                self.assertRegex(row[5], r"^\d+(\.\d+)?$")
                self.assertAlmostEqual(float(row[5]), stdev, delta=max(stdev, 1) * 1e-12)

    def reader(self, *arguments, **keywords):
        reader = Reader(*arguments, **keywords)
        self.addCleanup(reader.stop)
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
                # Passes that keep up are not reported.
                self.assertEqual(err, "")

    def test_readings_of_the_simulated_board_are_said_to_be_so_on_standard_error(self):
        # The double's log shows the question asked once the board is open, before the passes.
        cases = {
            "the simulated board": (SIMULATED, None, READER_SIMULATED_BOARD, None),
            "a maker's driver, without the entry point": (DOUBLE, None, "", "ZB7730_Open"),
            "the double with it": (AS_SIMULATOR, None, READER_SIMULATED_BOARD,
                                   "ZB7730_Open ZB7730_IsSimulator"),
            "the double with it, saying no": (AS_SIMULATOR, {"IS_SIMULATOR": "0"}, "",
                                              "ZB7730_Open ZB7730_IsSimulator"),
        }
        for name, (driver, script, expected, before_the_passes) in cases.items():
            with self.subTest(name):
                reader = self.reader("--passes", "2", "--interval", "0", driver=driver,
                                     script=script)
                status, out, err = reader.run()
                self.assertEqual((status, err), (0, expected))
                self.assertEqual(len(list(csv.reader(io.StringIO(out)))), 3, out)
                if before_the_passes:
                    entries = reader.entries()
                    self.assertEqual(entries[:entries.index("ZB7730_AD")],
                                     before_the_passes.split())

    def test_only_the_channels_asked_for_in_channel_order(self):
        cases = (
            (["-c", "0-3", "-n", "2", "-i", "100"], [0, 1, 2, 3]),
            (["--channels=31,0-2,12", "--passes=2", "--interval=0", "-g8"], [0, 1, 2, 12, 31]),
            (["-c", "17", "-n", "2", "-i", "0", "--no-header", "--"], [17]),
        )
        for arguments, channels in cases:
            with self.subTest(arguments=arguments):
                reader = self.reader(*arguments)
                status, out, err = reader.run()
                self.assertEqual((status, err), (0, ""))
                rows = list(csv.reader(io.StringIO(out)))
                if "--no-header" not in arguments:
                    self.assertEqual(rows.pop(0), ["time"] + ["ch%02d" % c for c in channels])
                self.assertEqual(len(rows), 2)
                done = passes(driver_calls(reader.log_path))
                self.assertEqual(len(done), 2)
                for number, (row, conversions) in enumerate(zip(rows, done)):
                    # The driver still sees the whole pass, channels 0 to 31 in order.
                    self.assertEqual([call[2][1] for call in conversions], list(range(32)))
                    code = conversions[0][2][2]
                    self.assertEqual(row[1:], [readout_text(double_reading(c, code, number))
                                               for c in channels])
                self.assert_closed_once_last(reader)

    def test_passes_that_overrun_the_interval_are_reported_once_then_in_all(self):
        # Each conversion takes 5 ms, so a pass takes over 160 ms against an interval of 100: an
        # interval long enough that a wait the scheduler holds up keeps its grid point.
        for passes_asked, stopped_by in (("6", None), ("0", signal.SIGINT)):
            with self.subTest(passes=passes_asked, stopped_by=stopped_by):
                reader = self.reader("-n", passes_asked, "-i", "100", "-c", "0-1",
                                     script={"AD_DELAY_MS": 5})
                if stopped_by:
                    process = reader.start_piped()
                    wait_for(lambda: len(passes(driver_calls(reader.log_path))) >= 4,
                             what="four passes")
                    process.send_signal(stopped_by)
                    out, err = process.communicate(timeout=30)
                    status = process.returncode
                else:
                    status, out, err = reader.run()
                # Standard output and the status are as for any run.
                self.assertEqual(status, 0, err)
                calls = driver_calls(reader.log_path)
                lines = out.splitlines()
                self.assertEqual(lines[0], "time,ch00,ch01")
                self.assertEqual(len(lines) - 1, len(passes(calls)))
                if not stopped_by:
                    self.assertEqual(len(lines) - 1, 6)
                self.assert_closed_once_last(reader)

                starts = pass_starts(calls)
                points = grid_points(starts, 0.100)
                skipped = skipped_between(points)
                self.assertTrue(all(count >= 1 for count in skipped), skipped)
                # The first overrun and the total, each in Chinese then English, whole; the
                # figures that the program measured are read off, then checked.
                took, longest = (int(ms) for ms in re.findall(r"took (\d+) ms", err)[:2])
                in_all = int(re.search(r"(\d+) grid points? skipped in all", err).group(1))
                self.assertEqual(err, first_overrun(took, 100, skipped[0])
                                 + overrun_total(in_all, longest, 100))
                self.assertGreaterEqual(took, 160)
                self.assertGreaterEqual(longest, took)
                if stopped_by:
                    # The points that the last pass ran over count too: at least those that had
                    # passed when its last conversion returned.
                    origin = grid_origin(starts, 0.100)
                    last_returned = passes(calls)[-1][-1][0]
                    ran_over = math.ceil((last_returned - origin) / 0.100) - points[-1] - 1
                    self.assertGreaterEqual(in_all, sum(skipped) + max(ran_over, 0))
                else:
                    self.assertEqual(in_all, sum(skipped))

    def test_a_driver_without_an_entry_point_is_refused_before_the_board_opens(self):
        for driver, missing in ((WITHOUT_AD, "ZB7730_AD"), (WITHOUT_CLOSE, "ZB7730_Close")):
            with self.subTest(missing=missing):
                reader = self.reader("--passes", "2", "--interval", "0", driver=driver)
                status, out, err = reader.run()
                self.assertEqual((status, out), (1, ""))
                self.assertEqual(err, entry_point_report(
                    "libZB7730.so", os.path.join(reader.folder, "libZB7730.so"), missing) + "\n")
                self.assertEqual(reader.entries(), [], "the board was opened")

    def test_a_driver_that_cannot_be_loaded_is_reported_whole(self):
        not_found = ": cannot open shared object file: No such file or directory"
        cases = {"no driver": (None, "libZB7730.so" + not_found, None, ()),
                 "not a library": (NOT_A_LIBRARY, "{file}: file too short", "wrong kind", ()),
                 "a library it needs is missing": (MISSING_DEPENDENCY,
                                                   "libZB7730_dependency.so" + not_found,
                                                   "missing", ("libZB7730_dependency.so",))}
        for name, (driver, reason, problem, missing) in cases.items():
            with self.subTest(name):
                reader = self.reader("--passes", "2", "--interval", "0", driver=driver)
                status, out, err = reader.run()
                self.assertEqual((status, out), (1, ""))
                file = os.path.join(reader.folder, "libZB7730.so")
                looked_for = [file] if driver else [file, "libZB7730.so (library search path)"]
                self.assertEqual(err, load_report("libZB7730.so", looked_for,
                                                  reason.format(file=file), reader.folder,
                                                  problem, missing) + "\n")
                self.assertEqual(reader.entries(), [], "the driver ran")

    def test_the_time_column_is_local_time_with_its_offset_in_each_zone(self):
        for zone in ZONES:
            with self.subTest(zone=zone):
                # No interval, so that no pass that a busy machine holds up can overrun one.
                reader = self.reader("-n", "3", "-i", "0", "-c", "0")
                reader.env["TZ"] = zone
                before = whole_milliseconds_now()
                status, out, err = reader.run()
                after = datetime.datetime.now(datetime.timezone.utc)
                self.assertEqual((status, err), (0, ""))
                # Each moment in the zone's own time and offset at that moment, +00:00 for UTC.
                assert_time_column(self, out, 3, before, after, lambda moment, zone=zone: moment
                                   .astimezone(zoneinfo.ZoneInfo(zone)).utcoffset(), 0)

    def test_each_time_is_later_than_the_one_before_at_the_shortest_intervals(self):
        # Back to back, and on grids of 1 and 2 ms: passes that start within one millisecond of
        # each other, or one woken late into the next pass's millisecond.
        for interval in (0, 1, 2):
            for arguments in ([], ["--utc"]):
                with self.subTest(interval=interval, arguments=arguments):
                    reader = self.reader("-n", "400", "-i", str(interval), "-c", "0", *arguments)
                    reader.env["TZ"] = "Europe/London"
                    status, out, err = reader.run()
                    self.assertEqual(status, 0, err)
                    assert_each_later(self, out, 400, interval)

    def test_one_long_pass_skipping_one_grid_point(self):
        # The second of three passes takes 1.5 s against an interval of 1 s, the others next to
        # nothing: it overruns the point at 2 s alone, unless a busy machine holds it up another
        # half second, and it is the longest pass.
        reader = self.reader("-n", "3", "-i", "1000", "-c", "0",
                             script={"SLOW_PASS": 1, "SLOW_PASS_MS": 1500})
        status, out, err = reader.run()
        self.assertEqual(status, 0, err)
        self.assertEqual(len(out.splitlines()), 4, out)
        calls = driver_calls(reader.log_path)
        done = passes(calls)
        starts = [conversions[0][0] for conversions in done]
        points = grid_points(starts, 1.0)
        skipped = skipped_between(points)
        self.assertGreaterEqual(skipped[1], 1, skipped)
        # How long each pass took, from its grid point to its end, lies between what the double
        # slept and when the next call began; the grid starts after the board opened.
        opened = calls[0][0]
        ends = [conversions[0][0] for conversions in done[1:]] + [calls[-1][0]]
        most = [math.ceil((end - opened - point) * 1000) for end, point in zip(ends, points)]
        took, longest = (int(ms) for ms in re.findall(r"took (\d+) ms", err)[:2])
        self.assertEqual(err, first_overrun(took, 1000, skipped[1])
                         + overrun_total(sum(skipped), longest, 1000))
        self.assertTrue(1500 <= took <= most[1], (took, most))
        self.assertTrue(took <= longest <= max(most), (longest, most))

    def test_passes_keep_to_a_steady_grid_without_drift(self):
        # Which point each pass aims at, what an overrun skips and drift are checked exactly on
        # a driven clock (tst_passloop); here, what the real program does of them on a real one.
        cases = {
            # Passes of some 32 ms against 50: a grid reckoned from each pass, not from the
            # first, would slip by that much at every pass.
            "keeping up": (["-n", "60", "-i", "50", "-c", "0"], {"AD_DELAY_MS": 1}, 0.050),
            # Each pass takes some 130 ms against 100: the next starts on a later grid point,
            # and the points in between are skipped, not made up.
            "overrunning": (["-n", "10", "-i", "100", "-c", "0"], {"AD_DELAY_MS": 4}, 0.100),
            # Each pass as soon as the one before has ended.
            "no interval": (["-n", "50", "-i", "0", "-c", "0"], {}, 0),
        }
        for name, (arguments, script, interval) in cases.items():
            with self.subTest(name):
                reader = self.reader(*arguments, script=script)
                realtime_less_monotonic = time.time() - time.monotonic()
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                done = passes(driver_calls(reader.log_path))
                starts = pass_starts(driver_calls(reader.log_path))
                ends = [conversions[-1][0] for conversions in done]
                stamps = [stamp_time(row[0]).timestamp()
                          for row in list(csv.reader(io.StringIO(out)))[1:]]
                self.assertEqual((len(stamps), len(starts)), (int(arguments[1]),) * 2)
                # Each line's time is its pass's start, before its first conversion returned.
                delay = script.get("AD_DELAY_MS", 0) / 1000
                lags = [start + realtime_less_monotonic - stamp
                        for start, stamp in zip(starts, stamps)]
                self.assertTrue(-0.001 < statistics.median(lags) < delay + 0.004, lags)
                if not interval:
                    gaps = [later - end for end, later in zip(ends, starts[1:])]
                    self.assertLess(statistics.median(gaps), 0.002, gaps)
                    self.assertEqual(err, "")
                    continue
                total = TOTAL_OVERRUN.search(err)
                # A pass now and then that a busy machine holds up is reported as any other.
                if name == "overrunning":
                    self.assertIsNotNone(total, err)
                points = assert_on_grid(self, starts, interval,
                                        int(total.group(1)) if total else 0)
                # The time column keeps to the same grid.
                self.assertLess(abs(grid_drift(stamps, interval, points)), DRIFT_ALLOWED, stamps)

    def test_each_line_is_out_whole_before_the_next_pass_begins(self):
        # Short lines and a few passes: a line kept in a buffer would wait there for many more.
        for into in ("a pipe", "a file"):
            with self.subTest(into=into):
                reader = self.reader("-n", "6", "-i", "100", "-c", "0")
                if into == "a pipe":
                    process = reader.start_into(subprocess.PIPE, subprocess.DEVNULL)
                    read = pipe_reader(process.stdout)
                else:
                    path = os.path.join(reader.folder, "readings.csv")
                    with open(path, "wb") as output:
                        process = reader.start_into(output, subprocess.DEVNULL)
                    read = file_reader(path)
                out = watch_lines(process, reader.log_path, read, b"\n")
                self.assertEqual(process.wait(), 0)
                self.assertEqual(out.count(b"\n"), 7)

    def test_lines_end_in_a_line_feed_alone(self):
        cases = {"the readings and the overrun report": (["-n", "3", "-i", "1", "-c", "0-1"],
                                                        {"AD_DELAY_MS": 1}),
                 "the usage": (["--help"], {}), "a usage error": (["-g", "3"], {}),
                 "no board": ([], {"OPEN_RESULT": "0"})}
        for name, (arguments, script) in cases.items():
            with self.subTest(name):
                _, out, err = self.reader(*arguments, script=script).run(text=False)
                self.assertTrue(out or err)
                for stream in (out, err):
                    if stream:
                        self.assertTrue(stream.endswith(b"\n"), stream)
                        self.assertNotIn(b"\r", stream)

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
            "a repeated option": (["--gain", "2", "-g", "4"], {}, 64),
            "an argument after --": (["-n", "1", "--", "-n", "2"], {}, 64),
            "a count too large": (["-i", "1000000000001"], {}, 64),
            "no channels": (["--channels="], {}, 64),
            "an empty count": (["--passes", ""], {}, 64),
            "an empty gain": (["-g", ""], {}, 64),
            "an empty argument": ([""], {}, 64),
            "channel 32": (["-c", "0,32"], {}, 64),
            "a range backwards": (["-c", "7-3"], {}, 64),
            "a channel twice": (["-c", "0-7,7"], {}, 64),
            "a duration in weeks": (["-d", "2w"], {}, 64),
            "a negative duration": (["--duration", "-1"], {}, 64),
            "a duration too long": (["-d", "11575d"], {}, 64),
            "an empty output file name": (["-o", ""], {}, 64),
            "an output file that cannot be created": (["-o", "/no/such/folder/run.csv"], {}, 73),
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
                    self.assertTrue(err.endswith(HELP_POINTER), err)
                    self.assertEqual(reader.entries(), [], "the board was opened")
                elif expected == 73:
                    self.assertIn("cannot create the output file", err)
                    self.assertEqual(reader.entries(), [], "the board was opened")
                elif expected == 2:
                    self.assertEqual(err, READER_NO_BOARD)
                    self.assertEqual(reader.entries(), ["ZB7730_Open"])
                else:
                    self.assertIn('Cannot load the board driver library "libZB7730.so"', err)

    def test_times_carry_their_zone_offset_or_are_in_utc(self):
        for zone, arguments, suffix in (("Asia/Shanghai", [], "+08:00"), ("CST-8", [], "+08:00"),
                                        ("America/Caracas", [], "-04:00"), ("UTC0", [], "+00:00"),
                                        ("Asia/Shanghai", ["--utc"], "Z"),
                                        ("UTC0", ["--utc"], "Z")):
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

    def test_each_usage_error_whole_then_where_to_read_more(self):
        for name, (arguments, chinese, english) in USAGE_ERRORS.items():
            with self.subTest(name):
                reader = self.reader(*arguments)
                status, out, err = reader.run()
                self.assertEqual((status, out, err), (64, "", usage_error(chinese, english)))
                self.assertEqual(reader.entries(), [], "the board was opened")

    def test_help_in_the_language_for_messages(self):
        # None: the variable unset.
        unset = {"LANGUAGE": None, "LC_ALL": None, "LC_MESSAGES": None, "LANG": None}
        cases = {
            "C": (["--help"], {"LANG": "C"}, "en"),
            "German, -h": (["-h"], {"LC_ALL": "de_DE.UTF-8"}, "en"),
            "LANG in Chinese": (["--help"], {"LANG": "zh_CN.UTF-8"}, "zh"),
            "-h, LC_MESSAGES in Chinese": (["-h"], {"LANG": "en_US.UTF-8",
                                                    "LC_MESSAGES": "zh_TW.UTF-8"}, "zh"),
            "LC_ALL in English over LC_MESSAGES": (["--help"], {"LC_ALL": "en_US.UTF-8",
                                                                "LC_MESSAGES": "zh_CN.UTF-8"}, "en"),
            "LANGUAGE Chinese, then English": (["--help"], {"LANGUAGE": "zh_CN:en",
                                                            "LANG": "en_US.UTF-8"}, "zh"),
            "LANGUAGE English, then Chinese": (["--help"], {"LANGUAGE": "en:zh_CN",
                                                            "LANG": "zh_CN.UTF-8"}, "en"),
            "LANGUAGE under the C locale": (["--help"], {"LANGUAGE": "zh_CN", "LANG": "C"}, "en"),
        }
        for name, (arguments, env, language) in cases.items():
            with self.subTest(name):
                reader = self.reader(*arguments)
                for variable, value in {**unset, **env}.items():
                    if value is None:
                        reader.env.pop(variable, None)
                    else:
                        reader.env[variable] = value
                self.assertEqual(reader.run(), (0, HELP[language], ""))
                self.assertEqual(reader.entries(), [])

    def test_version(self):
        # The build's own version, as CMake's project gives it.
        for option in ("--version", "-V"):
            with self.subTest(option):
                status, out, _ = self.reader(option).run()
                self.assertEqual((status, out), (0, "torva5820-read %s\n" % built("version")))

    def test_a_signal_mid_run_closes_the_board_once(self):
        # Until interrupted, a signal is how the run ends: status 0. Before the passes asked for
        # are written, it is 128 + the signal's number. A signal while the reader waits out a
        # long interval ends the run at once.
        cases = [(passes_asked, interval, sent, expected, 3)
                 for sent in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
                 for passes_asked, interval, expected in (("0", "20", 0),
                                                          ("1000", "20", 128 + sent))]
        cases += [("0", "600000", signal.SIGINT, 0, 1),
                  ("1000", "600000", signal.SIGTERM, 128 + signal.SIGTERM, 1),
                  # With no interval there is no wait between passes: a signal still ends it.
                  ("0", "0", signal.SIGINT, 0, 3),
                  ("1000000", "0", signal.SIGTERM, 128 + signal.SIGTERM, 3)]
        for passes_asked, interval, sent, expected, passes_before in cases:
            with self.subTest(passes=passes_asked, interval=interval, signal=sent.name):
                reader = self.reader("--passes", passes_asked, "--interval", interval)
                # Into a file, which an unread pipe would not be at no interval: a signal while a
                # pipe holds a line up abandons it (test_reader_stops).
                out_path = os.path.join(reader.root, "out.csv")
                with open(out_path, "w") as out_file:
                    process = reader.start(stdout=out_file, stderr=subprocess.PIPE, text=True)
                wait_for(lambda: len(passes(driver_calls(reader.log_path))) >= passes_before,
                         what="%d passes" % passes_before)
                process.send_signal(sent)
                _, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, expected, err)
                with open(out_path) as out_file:
                    lines = out_file.read().splitlines(keepends=True)
                self.assertEqual(lines[0].rstrip("\n").split(","), HEADER)
                for line in lines[1:]:
                    self.assertTrue(line.endswith("\n") and line.count(",") == 32, line)
                self.assertEqual(len(lines) - 1, len(passes(driver_calls(reader.log_path))))
                self.assert_closed_once_last(reader)

    def test_a_second_signal_while_the_board_closes_changes_nothing(self):
        # The board takes a second to close, and the second signal comes meanwhile: the run ends
        # as the first signal said, the board closed once.
        cases = ((("1000", signal.SIGTERM, signal.SIGINT, 128 + signal.SIGTERM)),
                 (("1000", signal.SIGINT, signal.SIGINT, 128 + signal.SIGINT)),
                 (("1000", signal.SIGHUP, signal.SIGTERM, 128 + signal.SIGHUP)),
                 (("0", signal.SIGINT, signal.SIGTERM, 0)))
        for passes_asked, first, second, expected in cases:
            with self.subTest(passes=passes_asked, first=first.name, second=second.name):
                reader = self.reader("-n", passes_asked, "-i", "20", "-c", "0",
                                     script={"CLOSE_DELAY_MS": 1000})
                closing = os.path.join(reader.folder, "closing")
                reader.env["ZB7730_DOUBLE_CLOSING"] = closing
                process = reader.start_piped()
                wait_for(lambda: len(passes(driver_calls(reader.log_path))) >= 2,
                         what="two passes")
                process.send_signal(first)
                wait_for(lambda: os.path.exists(closing), what="the board being closed")
                process.send_signal(second)
                self.assertNotIn("ZB7730_Close", reader.entries(), "the board closed too soon")
                out, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, expected, err)
                lines = out.splitlines()
                self.assertEqual(lines[0], "time,ch00")
                self.assertEqual(len(lines) - 1, len(passes(driver_calls(reader.log_path))))
                self.assertTrue(all(line.count(",") == 1 for line in lines), out)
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

    def test_a_full_output_is_an_error_and_closes_the_board_once(self):
        # The header, or with none the first pass's line, is what fails; the board was opened.
        whole_pass = ["ZB7730_AD"] * 32
        cases = ((["-n", "0", "-i", "100"], []), (["-n", "3", "-i", "10"], []),
                 (["-n", "3", "-i", "10", "--no-header"], whole_pass))
        for arguments, before_close in cases:
            with self.subTest(arguments=arguments):
                reader = self.reader(*arguments)
                with open("/dev/full", "wb") as full:
                    process = reader.start(stdout=full, stderr=subprocess.PIPE, text=True)
                _, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, 74, err)
                self.assertEqual(err, reader_write_failure("No space left on device"))
                self.assertEqual(reader.entries(), ["ZB7730_Open"] + before_close + ["ZB7730_Close"])

    def test_a_file_too_large_is_an_error_and_ends_on_a_whole_line(self):
        # RLIMIT_FSIZE holds for every file the process writes, the double's log too, which
        # grows faster than the readings: appended to a file near the limit, the readings reach
        # it first; in a new file, the double keeps no log, and only says that it was closed.
        def limited(limit):
            return lambda: resource.setrlimit(
                resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
        cases = {"appended to a file near the limit": (65536, b"earlier readings\n" * 3700),
                 "a new file": (16384, b"")}
        for name, (limit, earlier) in cases.items():
            with self.subTest(name):
                reader = self.reader("-n", "0", "-i", "0")
                path = os.path.join(reader.folder, "readings.csv")
                closing = os.path.join(reader.folder, "closing")
                if earlier:
                    with open(path, "wb") as existing:
                        existing.write(earlier)
                else:
                    del reader.env["ZB7730_DOUBLE_LOG"]
                    reader.env["ZB7730_DOUBLE_CLOSING"] = closing
                with open(path, "ab") as output:
                    process = reader.start(stdout=output, stderr=subprocess.PIPE, text=True,
                                           preexec_fn=limited(limit))
                _, err = process.communicate(timeout=60)
                self.assertEqual(process.returncode, 74, err)
                self.assertEqual(err, reader_write_failure("File too large", cause="too large"))
                with open(path, "rb") as written:
                    data = written.read()
                self.assertTrue(data.startswith(earlier))
                self.assertTrue(data.endswith(b"\n"), data[-100:])
                lines = data[len(earlier):].split(b"\n")[:-1]
                self.assertEqual(lines[0].decode().split(","), HEADER)
                self.assertTrue(all(line.count(b",") == 32 for line in lines), lines[-1])
                # It stopped at the limit: the next line did not fit.
                self.assertLess(limit - len(data), max(len(line) + 1 for line in lines))
                if earlier:
                    # Every pass but the last, whose line failed, is in the file.
                    self.assertEqual(len(lines) - 1, len(reader.passes()) - 1)
                    self.assert_closed_once_last(reader)
                else:
                    self.assertTrue(os.path.exists(closing), "the board was not closed")

    def test_the_lines_go_to_the_output_file_emptied_first(self):
        for name in ("readings.csv", "读数 2026.csv"):
            with self.subTest(name):
                reader = self.reader("-n", "3", "-i", "0", "-c", "0-1", "-o", name)
                path = os.path.join(reader.folder, name)
                with open(path, "wb") as earlier:
                    earlier.write(b"an earlier run's readings, longer than this run's\n" * 100)
                process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                out, err = process.communicate(timeout=30)
                self.assertEqual((process.returncode, out, err), (0, "", ""))
                with open(path, encoding="utf-8") as written:
                    rows = list(csv.reader(written))
                self.assertEqual(rows[0], ["time", "ch00", "ch01"])
                self.assertEqual(len(rows), 4)
                self.assertEqual(len(rows) - 1, len(reader.passes()))
                self.assert_closed_once_last(reader)

    def test_an_output_file_that_cannot_be_created_is_refused_before_the_board_opens(self):
        cases = {"a folder that is not there": ("no such folder/run.csv",
                                                "No such file or directory", "no folder"),
                 "a folder": (".", "Is a directory", "a folder"),
                 "a file for a folder": ("libZB7730.so/run.csv", "Not a directory", "no folder")}
        for name, (path, reason, cause) in cases.items():
            with self.subTest(name):
                reader = self.reader("-n", "1", "--output", path)
                process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                out, err = process.communicate(timeout=30)
                self.assertEqual((process.returncode, out), (73, ""))
                self.assertEqual(err, reader_cannot_create(path, reason, cause))
                self.assertEqual(reader.entries(), [], "the board was opened")

    def test_an_output_file_that_fails_is_an_error_naming_it(self):
        for arguments in (["-n", "0", "-i", "10"], ["-n", "3", "-i", "10", "--no-header"]):
            with self.subTest(arguments=arguments):
                reader = self.reader(*arguments, "-o", "/dev/full")
                status, out, err = reader.run()
                self.assertEqual((status, out), (74, ""))
                self.assertEqual(err, reader_write_failure("No space left on device", "/dev/full"))
                self.assert_closed_once_last(reader)

    def test_a_duration_takes_the_grid_points_before_it(self):
        # Which points a duration takes is checked exactly on a driven clock (tst_passloop);
        # here, what a busy machine cannot change: each of the points is read or counted
        # skipped, and --passes ends the run first when it comes first.
        cases = {"1 s at 100 ms": (["-i", "100", "-d", "1"], 10),
                 "0.5 s at 100 ms, with a fraction and a unit": (["-i", "100", "-d", "0.5s"], 5),
                 "passes first": (["-i", "100", "-d", "1m", "-n", "3"], 3),
                 "a duration shorter than the interval": (["-i", "600000", "-d", "0.2"], 1)}
        for name, (arguments, points) in cases.items():
            with self.subTest(name):
                reader = self.reader("-c", "0", *arguments)
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                written = len(out.splitlines()) - 1
                self.assertEqual(written, len(reader.passes()))
                total = TOTAL_OVERRUN.search(err)
                skipped = int(total.group(1)) if total else 0
                self.assertLessEqual(written, points)
                self.assertEqual(written + skipped, points, err)
                self.assert_closed_once_last(reader)

    def test_a_signal_ends_a_run_of_a_duration_early(self):
        reader = self.reader("-d", "10m", "-i", "20", "-c", "0")
        process = reader.start_piped()
        wait_for(lambda: len(reader.passes()) >= 2, what="two passes")
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 128 + signal.SIGINT, err)
        self.assertEqual(len(out.splitlines()) - 1, len(reader.passes()))
        self.assert_closed_once_last(reader)

    def test_a_summary_in_place_of_the_lines(self):
        cases = ((["-n", "4", "-i", "0", "-g", "2"], list(range(32)), "passes"),
                 (["-n", "1", "-c", "31,0-1"], [0, 1, 31], "passes"),
                 (["-d", "0.3", "-i", "100", "-c", "5"], [5], "duration"))
        for arguments, channels, ended in cases:
            with self.subTest(arguments=arguments):
                reader = self.reader("--summary", *arguments)
                status, out, err = reader.run()
                self.assertEqual(status, 0, err)
                # Then how the run ended.
                self.assertEqual(without_overrun_reports(err) + "\n",
                                 summary_ending(len(reader.passes()), ended))
                self.assert_summary(out, reader.passes(), channels)
                self.assert_closed_once_last(reader)

    def test_a_signal_ends_a_summary_run_with_its_table(self):
        for sent in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sent.name):
                reader = self.reader("-n", "0", "-s", "-i", "20", "-c", "0-3")
                process = reader.start_piped()
                wait_for(lambda: len(reader.passes()) >= 3, what="three passes")
                process.send_signal(sent)
                out, err = process.communicate(timeout=30)
                self.assertEqual((process.returncode, without_overrun_reports(err) + "\n"),
                                 (0, summary_ending(len(reader.passes()), sent.name,
                                                    limited=False)))
                self.assert_summary(out, reader.passes(), [0, 1, 2, 3])
                self.assert_closed_once_last(reader)

    def test_a_summary_that_cannot_be_written_leaves_nothing(self):
        # A limit on the file's size below the table's: the double keeps no log, which would
        # reach it first, and only says that it was closed.
        limit = 1000
        reader = self.reader("-n", "2", "-i", "0", "--summary", "-o", "summary.csv")
        del reader.env["ZB7730_DOUBLE_LOG"]
        closing = os.path.join(reader.folder, "closing")
        reader.env["ZB7730_DOUBLE_CLOSING"] = closing
        process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, preexec_fn=lambda: resource.setrlimit(
                                   resource.RLIMIT_FSIZE,
                                   (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1])))
        out, err = process.communicate(timeout=30)
        self.assertEqual((process.returncode, out), (74, ""))
        self.assertEqual(err, reader_write_failure("File too large", "summary.csv", "too large"))
        self.assertEqual(os.path.getsize(os.path.join(reader.folder, "summary.csv")), 0)
        self.assertTrue(os.path.exists(closing), "the board was not closed")

    def status_lines(self, reader, stdout, env, stop=False, status=0):
        """What the reader writes on a pseudo-terminal as its standard error, to its end with
        `status`; with `stop`, SIGINT once two passes are read."""
        reader.env.update(env)
        for variable in [name for name, value in env.items() if value is None]:
            del reader.env[variable]
        master, terminal = pty.openpty()
        process = reader.start(cwd=reader.folder, stdout=terminal if stdout == "terminal"
                               else subprocess.DEVNULL, stderr=terminal)
        os.close(terminal)

        def stop_once_two_passes_are_read(_):
            nonlocal stop
            if stop and len(reader.passes()) >= 2:
                process.send_signal(signal.SIGINT)
                stop = False

        shown = read_until_closed(master, process, 60, stop_once_two_passes_are_read)
        self.assertEqual(process.wait(timeout=60), status, shown)
        return shown

    @staticmethod
    def closing_shown(shown):
        """What came before the line after the status line's last erasing, and that line; a run
        too short for a status line shows that line alone."""
        before, erased, after = shown.rpartition("\r\x1b[K\r")
        return before + erased, after.replace("\r\n", "\n")

    def test_a_status_line_on_a_terminal_while_the_lines_go_elsewhere(self):
        english = re.compile(r"torva5820-read: (\d+) pass(?:es)?, 0:00:(\d\d) elapsed, (?:0:00:(\d\d)|"
                             r"(\d+) passes) left, (\d+) grid points? skipped")
        chinese = re.compile(r"torva5820-read: 已读 (\d+) 次，用时 0:00:(\d\d)(?:，剩余 0:00:(\d\d)|，还剩 "
                             r"(\d+) 次)，跳过 (\d+) 个时间点")
        cases = {"a duration, in English": (["-d", "2.5"], {}, english, "en"),
                 "passes, in Chinese": (["-n", "25"], {"LC_ALL": None, "LANG": "zh_CN.UTF-8"},
                                        chinese, "zh"),
                 "a duration, in Chinese by LC_MESSAGES": (
                     ["-d", "2.5"], {"LC_ALL": None, "LANG": "C", "LC_MESSAGES": "zh_TW.UTF-8"},
                     chinese, "zh")}
        for name, (arguments, env, form, language) in cases.items():
            with self.subTest(name):
                reader = self.reader("-i", "100", "-c", "0", "-o", "run.csv", *arguments)
                shown, closing = self.closing_shown(self.status_lines(reader, None, env))
                # Each rewrite goes back to the start of the line and erases what was left; the
                # last leaves it empty, the cursor at its start, for the line that ends the run.
                self.assertTrue(shown.startswith("\r"), shown)
                path = os.path.join(os.path.realpath(reader.folder), "run.csv")
                self.assertEqual(closing, closing_line(language, len(reader.passes()), path))
                lines = [part.replace("\x1b[K", "") for part in shown.split("\r")]
                lines = [line for line in lines if line]
                self.assertTrue(lines, shown)
                written = 0
                for line in lines:
                    match = form.fullmatch(line)
                    self.assertIsNotNone(match, line)
                    passes, elapsed, seconds_left, passes_left, skipped = match.groups()
                    self.assertGreaterEqual(int(passes), max(written, 1))
                    written = int(passes)
                    if seconds_left is not None:
                        self.assertIn(int(elapsed) + int(seconds_left), (2, 3), line)
                    else:
                        self.assertEqual(int(passes) + int(passes_left), 25, line)
                    self.assertLessEqual(int(passes) + int(skipped), 25, line)
                # Once a second at most, the first after the first pass: a busy machine that
                # makes the run longer makes more.
                self.assertLessEqual(len(lines), int(elapsed) + 2, shown)

    def test_the_run_ends_with_how_many_passes_went_where_after_its_status_line(self):
        # The lines or the summary's table, to a file by its full path or to standard output
        # redirected, and a run that a stop request ended, in each language.
        chinese = {"LC_ALL": None, "LANG": "zh_CN.UTF-8"}
        cases = {"a summary into a file": (["-n", "3", "-s", "-o", "汇总.csv"], {}, False),
                 # One pass ends before the status line's first second: the line alone.
                 "lines to standard output, in Chinese": (["-n", "1"], chinese, False),
                 "stopped, lines into a file, in Chinese": (["-n", "0", "-o", "读数.csv"],
                                                            chinese, True),
                 "a summary stopped, to standard output": (["-n", "0", "-s"], {}, True)}
        for name, (arguments, env, stop) in cases.items():
            with self.subTest(name):
                reader = self.reader("-i", "100", "-c", "0", *arguments)
                shown, closing = self.closing_shown(self.status_lines(reader, None, env, stop))
                path = (os.path.join(os.path.realpath(reader.folder), arguments[-1])
                        if "-o" in arguments else None)
                # A summary's table is followed by how its run ended.
                ending = ("" if "-s" not in arguments else summary_ending(
                    len(reader.passes()), "SIGINT" if stop else "passes", limited=False))
                self.assertEqual(closing, closing_line("zh" if env else "en", len(reader.passes()),
                                                       path, summary="-s" in arguments,
                                                       stopped=stop) + ending)

    def test_a_check_ends_with_where_its_report_went_then_its_verdict(self):
        # On a terminal, while the report goes to a file: the line in the status line's place,
        # then the verdict, or for a check stopped, that there is none.
        chinese = {"LC_ALL": None, "LANG": "zh_CN.UTF-8"}
        for name, (arguments, env, stop, status) in {
                "to its end, in Chinese": (["-n", "3"], chinese, False, 0),
                "stopped, in English": (["-n", "1000"], {}, True, 128 + signal.SIGINT)}.items():
            with self.subTest(name):
                reader = self.reader("-C", "limits.csv", "-i", "100", "-o", "报告.csv", *arguments)
                with open(os.path.join(reader.folder, "limits.csv"), "w") as file:
                    file.write("channel,gain,expected_mv,tolerance_mv\n0,1,0,25\n")
                shown, closing = self.closing_shown(self.status_lines(reader, None, env, stop,
                                                                      status))
                path = os.path.join(os.path.realpath(reader.folder), "报告.csv")
                self.assertEqual(closing, closing_line(
                    "zh" if env else "en", len(reader.passes()), path, stopped=stop, check=True)
                    + (check_stopped(0, 1) if stop else check_passed(1)))

    def test_no_status_line_when_quiet_or_the_lines_are_on_the_terminal(self):
        for arguments, stdout in ((["-q", "-o", "run.csv"], None),
                                  (["--quiet", "-o", "run.csv"], None),
                                  (["-q", "--summary"], "terminal"), ([], "terminal")):
            with self.subTest(arguments=arguments, stdout=stdout):
                reader = self.reader("-i", "100", "-d", "1.5", "-c", "0", *arguments)
                shown = self.status_lines(reader, stdout, {})
                self.assertNotIn("\r" if stdout is None else "elapsed", shown)
                if stdout is None:
                    self.assertEqual(shown, "")
                else:
                    # The lines alone, each ended by the terminal's CR LF, and no closing line.
                    self.assertTrue(shown.startswith(("time,ch00\r\n", "channel,passes")), shown)
                    # A summary's table is followed by how its run ended, and by nothing else.
                    ending = (summary_ending(len(reader.passes()), "duration")
                              if "--summary" in arguments else "").replace("\n", "\r\n")
                    self.assertTrue(shown.endswith(ending), shown)
                    self.assertNotIn("torva5820-read", shown[:len(shown) - len(ending)])

    def test_a_failed_output_ends_with_its_report_alone_after_the_status_line(self):
        # The lines refused from the first pass on, or the summary's table at the end.
        for arguments in (["--no-header", "-n", "3"], ["-s", "-n", "3"]):
            with self.subTest(arguments=arguments):
                reader = self.reader("-i", "100", "-c", "0", "-o", "/dev/full", *arguments)
                shown = self.status_lines(reader, None, {}, status=74)
                _, report = self.closing_shown(shown)
                self.assertEqual(report, reader_write_failure("No space left on device",
                                                              "/dev/full"))

    def test_nothing_on_standard_error_that_is_not_a_terminal(self):
        # Scripts rely on a quiet standard error: no status line, and no line at the end.
        for arguments in (["-o", "run.csv"], ["-s", "-o", "run.csv"], []):
            with self.subTest(arguments=arguments):
                reader = self.reader("-i", "100", "-n", "3", "-c", "0", *arguments)
                process = reader.start(cwd=reader.folder, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, text=True)
                _, err = process.communicate(timeout=30)
                # But for a summary's table, followed by how its run ended.
                ending = summary_ending(3, "passes") if "-s" in arguments else ""
                self.assertEqual((process.returncode, without_overrun_reports(err)),
                                 (0, ending.rstrip("\n")))

    def test_a_stop_signal_ignored_at_start_stays_ignored(self):
        # As nohup leaves SIGHUP, and a shell SIGINT for a command run in the background. The
        # signal ignored changes nothing; another still ends the run.
        for ignored, ender in ((signal.SIGHUP, signal.SIGTERM), (signal.SIGINT, signal.SIGTERM),
                               (signal.SIGTERM, signal.SIGINT)):
            with self.subTest(ignored=ignored.name):
                reader = self.reader("-n", "0", "-i", "20", "-c", "0")
                process = reader.start(
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                    preexec_fn=lambda ignored=ignored: signal.signal(ignored, signal.SIG_IGN))
                wait_for(lambda: len(reader.passes()) >= 2, what="two passes")
                process.send_signal(ignored)
                # Taken, it would end the run once the pass under way was written.
                seen = len(reader.passes())
                wait_for(lambda: process.poll() is not None or len(reader.passes()) >= seen + 3,
                         what="three more passes or the end of the run")
                self.assertIsNone(process.poll(), "the ignored signal ended the run")
                process.send_signal(ender)
                out, err = process.communicate(timeout=30)
                self.assertEqual((process.returncode, err), (0, ""))
                self.assertEqual(len(out.splitlines()) - 1, len(reader.passes()))
                self.assert_closed_once_last(reader)

    # -- --check -----------------------------------------------------------------------------
    def assert_record(self, rows, limits_path, given, simulated):
        """Each row's record: the program and its version, the driver, the limits file as
        `given` and its SHA-256, and the start and the end in the time column's form."""
        version = self.reader("--version").run()[1].split()[1]
        with open(limits_path, "rb") as limits:
            digest = hashlib.sha256(limits.read()).hexdigest()
        record = {key: rows[0][key] for key in ("program", "version", "simulated", "limits_file",
                                                "limits_sha256", "started", "ended")}
        self.assertEqual(record | {"started": None, "ended": None},
                         {"program": "torva5820-read", "version": version,
                          "simulated": "true" if simulated else "false", "limits_file": given,
                          "limits_sha256": digest, "started": None, "ended": None})
        started, ended = (datetime.datetime.fromisoformat(record[key]) for key in ("started",
                                                                                   "ended"))
        self.assertLessEqual(started, ended)
        for row in rows:
            self.assertEqual({key: row[key] for key in record}, record)

    def test_the_examples_pass_and_fail_on_the_simulated_board(self):
        # The shipped example passes; the failing one fails on the checks that its comments name
        # and on no other. The steady channels read what the simulated board's inputs give.
        cases = {"the shipped example": (SHIPPED_LIMITS, []),
                 "the failing example": (FAILING_LIMITS, FAILING_CHECKS)}
        for name, (limits, failing) in cases.items():
            with self.subTest(name):
                reader = self.reader("--check", limits, "-i", "0", driver=SIMULATED)
                status, out, err = reader.run()
                checks = limits_checks(limits)
                verdict = check_failed(len(checks), failing) if failing else check_passed(len(checks))
                self.assertEqual((status, err), (3 if failing else 0, READER_SIMULATED_BOARD + verdict))
                rows = report_rows(out)
                self.assertEqual([(int(row["channel"]), row["gain"]) for row in rows], checks)
                for row in rows:
                    key = (int(row["channel"]), row["gain"])
                    self.assertEqual((row["passes"], row["result"]),
                                     ("10", "fail" if key in failing else "pass"), row)
                    if key[0] < 6:
                        reading = simulated_steady_reading(*key)
                        error = reading - Fraction(row["expected_mv"])
                        self.assertEqual([row[column] for column in ("mean_mv", "error_mv",
                                                                     "error_lsb", "stdev_mv")],
                                         [millivolts_text(reading), ("-" if error < 0 else "")
                                          + millivolts_text(abs(error)),
                                          "%g" % (error * 4096 / 10000), "0"])
                self.assert_record(rows, limits, limits, simulated=True)

    def test_a_check_at_each_gain_in_turn_as_the_double_reads_it(self):
        # A limits file saved by a spreadsheet, under a Chinese name, checked on the double, whose
        # readings tell channel, gain and pass apart: two passes thrown away, then three measured
        # at each gain in ascending order. Each mean is the middle pass's code; the checks are
        # exactly at their tolerance, just past it, or over a noise limit one hair below the
        # deviation of exactly one code.
        limits = ("\ufeff# 治具 A, bench 2\r\n"
                  "channel,gain,expected_mv,tolerance_mv,max_stdev_mv,,\r\n"
                  "17,8,4231,0.05,,,\r\n"
                  "3,8,813,0.01171874,,,\r\n"
                  "2,4,556.640625,0,2.44140624,,\r\n"
                  '"0,1",1,250,242.67578125,"",,\r\n'
                  ",,,,,,\r\n")
        reader = self.reader("-C", "限值 1.csv", "-n", "3", "--discard", "2", "-i", "0", "--utc",
                             "--serial", "SN 7, line 2", "--operator", "张三", "-o", "报告 1.csv")
        with open(os.path.join(reader.folder, "限值 1.csv"), "w", encoding="utf-8",
                  newline="") as file:
            file.write(limits)
        process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True)
        out, err = process.communicate(timeout=30)
        self.assertEqual((process.returncode, out), (3, ""), err)
        self.assertEqual(err, check_failed(5, [(2, "4"), (3, "8")]))
        with open(os.path.join(reader.folder, "报告 1.csv"), encoding="utf-8", newline="") as report:
            text = report.read()
        self.assertIn(',"SN 7, line 2",张三\n', text)
        rows = report_rows(text)
        self.assert_closed_once_last(reader)
        done = reader.passes()
        self.assertEqual([conversions[0][2][2] for conversions in done], [0] * 5 + [2] * 5 + [3] * 5)
        self.assertTrue(all([call[2][1] for call in conversions] == list(range(32))
                            for conversions in done))
        measured = {code: done[first + 2:first + 5] for code, first in ((0, 0), (2, 5), (3, 10))}
        expected = {(0, "1"): ("250", "242.67578125", "pass"),
                    (1, "1"): ("250", "242.67578125", "pass"),
                    (2, "4"): ("556.640625", "0", "fail"), (3, "8"): ("813", "0.01171874", "fail"),
                    (17, "8"): ("4231", "0.05", "pass")}
        self.assertEqual([(int(row["channel"]), row["gain"]) for row in rows], list(expected))
        for row in rows:
            key = (int(row["channel"]), row["gain"])
            values = [Fraction((conversions[key[0]][3] & 0xFFF) * 10000, 4096)
                      for conversions in measured[{"1": 0, "4": 2, "8": 3}[key[1]]]]
            mean = sum(values) / 3
            stdev = math.sqrt(sum((value - mean) ** 2 for value in values) / 2)
            self.assertEqual((row["expected_mv"], row["tolerance_mv"], row["result"]), expected[key])
            self.assertEqual((row["passes"], row["mean_mv"], row["stdev_mv"]),
                             ("3", millivolts_text(mean), "2.44140625"), row)
            self.assertEqual(Fraction(row["error_mv"]), mean - Fraction(row["expected_mv"]))
            self.assertEqual(Fraction(row["error_lsb"]) * 10000 / 4096, Fraction(row["error_mv"]))
            self.assertEqual((row["serial"], row["operator"]), ("SN 7, line 2", "张三"))
        self.assert_record(rows, os.path.join(reader.folder, "限值 1.csv"), "限值 1.csv",
                           simulated=False)
        self.assertTrue(rows[0]["started"].endswith("Z"), rows[0]["started"])

    def test_a_stop_signal_ends_a_check_with_its_status_and_no_verdict(self):
        # Stopped while the first gain's passes are read: its checks unfinished and the next
        # gain's not begun, each a row with what was measured and no result.
        limits = "channel,gain,expected_mv,tolerance_mv\n0-1,1,0,5\n2,2,0,5\n"
        for sent in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sent.name):
                reader = self.reader("--check", "limits.csv", "-n", "1000", "-i", "20")
                with open(os.path.join(reader.folder, "limits.csv"), "w") as file:
                    file.write(limits)
                process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                wait_for(lambda: len(reader.passes()) >= 3, what="three passes")
                process.send_signal(sent)
                out, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, 128 + sent, err)
                self.assertEqual(without_overrun_reports(err) + "\n", check_stopped(0, 3))
                measured = str(len(reader.passes()) - 1)
                self.assertEqual([[row[key] for key in ("channel", "gain", "passes", "result")]
                                  for row in report_rows(out)],
                                 [["0", "1", measured, ""], ["1", "1", measured, ""],
                                  ["2", "2", "0", ""]])
                self.assert_closed_once_last(reader)

    def test_a_limits_file_that_cannot_be_taken_is_refused_before_the_board_opens(self):
        # Nothing is read and the report of an earlier run stays as it was.
        cases = {name: (content, 65, limits_refused(chinese.format(file="limits.csv"),
                                                    english.format(file="limits.csv")))
                 for name, (content, chinese, english) in LIMITS_REFUSALS.items()}
        cases["a file that is not there"] = (None, 66, limits_unreadable(
            "limits.csv", "No such file or directory"))
        cases["a folder"] = ("folder", 66, limits_unreadable("limits.csv", "Is a directory"))
        for name, (content, expected, says) in cases.items():
            with self.subTest(name):
                reader = self.reader("--check", "limits.csv", "-o", "report.csv")
                path = os.path.join(reader.folder, "limits.csv")
                if content == "folder":
                    os.mkdir(path)
                elif content is not None:
                    with open(path, "wb") as file:
                        file.write(content)
                with open(os.path.join(reader.folder, "report.csv"), "w") as earlier:
                    earlier.write("an earlier report\n")
                process = reader.start(cwd=reader.folder, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
                out, err = process.communicate(timeout=30)
                self.assertEqual((process.returncode, out, err), (expected, "", says))
                self.assertEqual(reader.entries(), [], "the board was opened")
                with open(os.path.join(reader.folder, "report.csv")) as report:
                    self.assertEqual(report.read(), "an earlier report\n")


if __name__ == "__main__":
    unittest.main()

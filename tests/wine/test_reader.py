"""torva5820-read.exe, the console reader, as a script or a command prompt on Windows meets it:
from the program's folder unpacked from its zip, beside the double, under Wine; its CSV, its
reports, its line ends and the console's events."""

import csv
import datetime
import hashlib
import io
import math
import os
import re
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest
import zoneinfo

from tests.support import driverlog, readeroutput, wine
from tests.support.checkreport import (FAILING_CHECKS, FAILING_LIMITS, limits_checks,
                                       report_rows)
from tests.support.readertexts import (LIMITS_REFUSALS, READER_NO_BOARD, USAGE_ERRORS,
                                       WINDOWS_HELP, check_failed, check_passed, check_stopped,
                                       closing_line, first_overrun, limits_refused,
                                       limits_unreadable, overrun_total, summary_ending,
                                       usage_error)
from tests.support.reports import (READER_SIMULATED_BOARD, reader_cannot_create,
                                   reader_write_failure)
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_EVENT, CONSOLE_RUN, DOUBLE, DOUBLE_WITHOUT_AD,
                                     DOUBLE_WITHOUT_CLOSE, SIMULATED_BOARD, chinese_64bit_session,
                                     program_folder, session, tearDownModule)  # noqa: F401


class ReaderTest(unittest.TestCase):
    """torva5820-read.exe, the console reader, from the same folder, beside the double."""

    def reading(self, command, env, log):
        """The reader started with its output piped, once it has read two passes."""
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.addCleanup(process.kill)
        wait_for(lambda: len(driverlog.passes(driverlog.driver_calls(log))) >= 2,
                 timeout=DEADLINE, what="two passes")
        return process

    def reader(self, *arguments, script=None, wine_session=None, driver=DOUBLE):
        """The reader's command line with `arguments`, its environment and the double's log,
        in a copy of the program's folder of its own."""
        run = ProgramRun(program_folder(), driver, script, wine_session=wine_session or session(),
                         name="torva5820-read.exe", arguments=arguments)
        self.addCleanup(run.stop)
        return run.command, run.env, run.log_path

    def assert_closed_once_last(self, log):
        entries = [call[1] for call in driverlog.driver_calls(log)]
        self.assertEqual(entries.count("ZB7730_Close"), 1)
        self.assertEqual(entries[-1], "ZB7730_Close")

    def test_three_passes_at_gain_8_as_csv(self):
        command, env, log = self.reader("--passes", "3", "--gain", "8", "--interval", "100")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = list(csv.reader(io.StringIO(done.stdout)))
        self.assertEqual(rows[0], ["time"] + ["ch%02d" % channel for channel in range(32)])
        conversions = driverlog.passes(driverlog.driver_calls(log))
        self.assertEqual(len(rows) - 1, 3)
        self.assertEqual(len(conversions), 3)
        for number, (row, calls) in enumerate(zip(rows[1:], conversions)):
            self.assertEqual([call[2][1] for call in calls], list(range(32)))
            self.assertEqual({call[2][2] for call in calls}, {3})
            self.assertEqual(row[1:], [driverlog.readout_text(driverlog.double_reading(c, 3, number))
                                       for c in range(32)])
        self.assert_closed_once_last(log)

    def test_ctrl_c_ends_the_run_and_closes_the_board_once(self):
        command, env, log = self.reader("--passes", "0", "--interval", "50")
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            wait_for(lambda: len(driverlog.passes(driverlog.driver_calls(log))) >= 3,
                     timeout=DEADLINE, what="three passes")
            # Wine turns the terminal's interrupt into the console's Ctrl+C event.
            process.send_signal(signal.SIGINT)
            out, err = process.communicate(timeout=DEADLINE)
        finally:
            if process.poll() is None:
                process.kill()
        self.assertEqual(process.returncode, 0, err)
        self.assertEqual(len(out.splitlines()) - 1, len(driverlog.passes(driverlog.driver_calls(log))))
        self.assert_closed_once_last(log)

    def in_a_console(self, command, env, watch=False, width=None):
        """Runs the reader's `command` in a console of its own, as from a command prompt, `width`
        columns wide, else wide enough that nothing wraps: the console's code page, the reader's
        status and what the console shows; with `watch`, also each text the cursor's line showed
        while it ran."""
        screen = os.path.join(tempfile.mkdtemp(prefix="torva-console-"), "screen.txt")
        self.addCleanup(shutil.rmtree, os.path.dirname(screen))
        subprocess.run(["wine", CONSOLE_RUN, *(["--watch"] if watch else []),
                        *(["--width", str(width)] if width else []), windows_path(screen),
                        windows_path(command[1]), *command[2:]], env=env, check=True,
                       capture_output=True, timeout=DEADLINE)
        with open(screen, encoding="utf-8") as shown:
            codepage, status, text = shown.read().split("\n", 2)
        seen = []
        if watch:
            text, _, seen_text = text.partition("seen\n")
            seen = seen_text.splitlines()
        result = int(codepage.split()[1]), int(status.split()[1]), text.rstrip("\n")
        return result + (seen,) if watch else result

    def test_its_messages_and_lines_in_a_chinese_console(self):
        # A Chinese Windows' console shows code page 936; written UTF-16, the text shows whole.
        wine = chinese_64bit_session()
        cases = {"no board": ([], {"OPEN_RESULT": "0"}, DOUBLE, 2),
                 "no driver": ([], None, None, 1),
                 "a pass": (["--passes", "1"], None, DOUBLE, 0),
                 "--help": (["--help"], None, DOUBLE, 0),
                 "a usage error": (USAGE_ERRORS["a range backwards"][0], None, DOUBLE, 64)}
        for name, (arguments, script, driver, expected) in cases.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, script=script, wine_session=wine,
                                                driver=driver)
                # --help in a console 80 columns wide, as Windows opens one.
                codepage, status, shown = self.in_a_console(
                    command, env, width=80 if name == "--help" else None)
                self.assertEqual((codepage, status), (936, expected), shown)
                if name == "no board":
                    self.assertEqual(shown, READER_NO_BOARD.rstrip("\n"))
                elif name == "--help":
                    self.assertEqual(shown, WINDOWS_HELP["zh"].rstrip("\n"))
                elif name == "a usage error":
                    self.assertEqual(shown, usage_error(*USAGE_ERRORS["a range backwards"][1:]).rstrip("\n"))
                elif name == "no driver":
                    # The same report as a file or a pipe gets, in UTF-8 with Windows' line
                    # ends.
                    piped = subprocess.run(command, env=env, capture_output=True,
                                           timeout=DEADLINE)
                    self.assertEqual(piped.returncode, 1)
                    report = piped.stderr.decode("utf-8").replace("\r\n", "\n").rstrip("\n")
                    self.assertTrue(report.startswith("无法加载板卡驱动程序库“ZB7730.dll”。"), report)
                    self.assertEqual(shown, report)
                else:
                    header, line = shown.split("\n")
                    self.assertEqual(header.split(","),
                                     ["time"] + ["ch%02d" % channel for channel in range(32)])
                    self.assertEqual(len(line.split(",")), 33, line)

    def test_a_status_line_in_the_console_while_the_lines_go_to_a_file(self):
        # Rewritten in place once a second, in the console's language, and at the end the line
        # of the passes written and where in its place; with -q, neither.
        def chinese(passes, elapsed, left, skipped):
            return (f"torva5820-read: 已读 {passes} 次，用时 0:00:0{elapsed}，剩余 0:00:0{left}，"
                    f"跳过 {skipped} 个时间点")

        def english(passes, elapsed, left, skipped):
            return (f"torva5820-read: {passes} {'pass' if passes == 1 else 'passes'}, "
                    f"0:00:0{elapsed} elapsed, 0:00:0{left} left, "
                    f"{skipped} grid {'point' if skipped == 1 else 'points'} skipped")

        figures = re.compile(r"torva5820-read\D+(\d+)\D+0:00:0(\d)\D+0:00:0(\d)\D+(\d+)\D*")
        for name, wine_session, expected, language in (
                ("Chinese", chinese_64bit_session(), chinese, "zh"),
                ("English", session(), english, "en")):
            for quiet in (False, True):
                with self.subTest(name, quiet=quiet):
                    directory = tempfile.mkdtemp(prefix="torva-status-")
                    self.addCleanup(shutil.rmtree, directory)
                    readings = os.path.join(directory, "readings.csv")
                    command, env, log = self.reader(
                        "-i", "1000", "-d", "3", "-o", windows_path(readings),
                        *(["-q"] if quiet else []), wine_session=wine_session)
                    codepage, status, shown, seen = self.in_a_console(command, env, watch=True)
                    with open(readings, newline="") as lines:
                        written = len(lines.read().split("\r\n")) - 2
                    self.assertEqual(written, len(driverlog.passes(driverlog.driver_calls(log))))
                    if quiet:
                        self.assertEqual((status, shown, seen), (0, "", []))
                        continue
                    closing = closing_line(language, written, windows_path(readings))
                    self.assertEqual((status, shown), (0, closing.rstrip("\n")), seen)
                    # The closing line may be caught under the cursor as it is written.
                    seen = [line for line in seen if line != shown]
                    self.assertGreaterEqual(len(seen), 1)
                    passes_shown = []
                    for line in seen:
                        match = figures.fullmatch(line)
                        self.assertIsNotNone(match, line)
                        passes, elapsed, left, skipped = map(int, match.groups())
                        self.assertEqual(line, expected(passes, elapsed, left, skipped))
                        self.assertTrue(elapsed + left == 3 or left == 0, line)
                        passes_shown.append(passes)
                    self.assertEqual(passes_shown, sorted(passes_shown))
                    self.assertLessEqual(passes_shown[-1], written)

    def test_readings_of_the_simulated_board_are_said_to_be_so_on_standard_error(self):
        # Piped, in UTF-8 with Windows' line ends, and in a Chinese console, above the lines.
        wine = chinese_64bit_session()
        for name, driver, expected in (("the simulated board", SIMULATED_BOARD,
                                        READER_SIMULATED_BOARD),
                                       ("a maker's driver", DOUBLE, "")):
            with self.subTest(name):
                command, env, log = self.reader("--passes", "1", wine_session=wine,
                                                driver=driver)
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                self.assertEqual((done.returncode, done.stderr.decode("utf-8")),
                                 (0, expected.replace("\n", "\r\n")))
                self.assertEqual(len(done.stdout.splitlines()), 2, done.stdout)
                codepage, status, shown = self.in_a_console(command, env)
                self.assertEqual((codepage, status), (936, 0), shown)
                self.assertEqual(shown.split("\n")[:-2], expected.splitlines(), shown)

    def test_its_times_agree_with_their_offset_whatever_tz_holds(self):
        # Wine takes Windows' time zone from TZ, or from the machine's own when it is unset;
        # the C runtime knows no "Asia/Shanghai". A machine on UTC gives +00:00: Z is for --utc.
        wine = chinese_64bit_session()
        machine = subprocess.run(["date", "+%:z"], env={"PATH": os.environ["PATH"]},
                                 capture_output=True, text=True, check=True).stdout.strip()
        london = datetime.datetime.now(zoneinfo.ZoneInfo("Europe/London")).isoformat()[-6:]
        cases = (("Asia/Shanghai", [], "+08:00"), (None, [], machine),
                 ("Europe/London", [], london), ("Asia/Shanghai", ["--utc"], "Z"))
        for zone, arguments, suffix in cases:
            with self.subTest(TZ=zone, arguments=arguments):
                command, env, log = self.reader("--no-header", *arguments, wine_session=wine)
                env.pop("TZ", None)
                if zone:
                    env["TZ"] = zone
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                stamp = done.stdout.split(",")[0]
                self.assertTrue(stamp.endswith(suffix), stamp)
                now = datetime.datetime.now(datetime.timezone.utc)
                self.assertLess(abs(now - datetime.datetime.fromisoformat(stamp)),
                                datetime.timedelta(seconds=10), stamp)

    def test_only_the_channels_asked_for_and_passes_that_overrun_reported(self):
        # Each conversion takes 5 ms, so a pass takes over 160 ms against an interval of 100: an
        # interval long enough that a wait the scheduler holds up keeps its grid point.
        command, env, log = self.reader("-c", "0-3,31", "-n", "4", "-i", "100", "-g", "4",
                                        script={"AD_DELAY_MS": 5})
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = list(csv.reader(io.StringIO(done.stdout)))
        channels = [0, 1, 2, 3, 31]
        self.assertEqual(rows[0], ["time"] + ["ch%02d" % channel for channel in channels])
        conversions = driverlog.passes(driverlog.driver_calls(log))
        self.assertEqual((len(rows) - 1, len(conversions)), (4, 4))
        for number, (row, calls) in enumerate(zip(rows[1:], conversions)):
            # The driver sees whole passes, all 32 channels in order.
            self.assertEqual([call[2][1] for call in calls], list(range(32)))
            self.assertEqual(row[1:], [driverlog.readout_text(driverlog.double_reading(c, 2, number))
                                       for c in channels])
        self.assert_closed_once_last(log)
        # The first overrun once, then the total, each in Chinese then English, with the points
        # skipped as the passes' own grid points show them.
        points = readeroutput.grid_points([calls[0][0] for calls in conversions], 0.100)
        skipped = readeroutput.skipped_between(points)
        took, longest = (int(ms) for ms in re.findall(r"took (\d+) ms", done.stderr)[:2])
        self.assertEqual(done.stderr, first_overrun(took, 100, skipped[0])
                         + overrun_total(sum(skipped), longest, 100))
        self.assertGreaterEqual(took, 160)
        self.assertGreaterEqual(longest, took)

    def test_one_long_pass_skipping_one_grid_point(self):
        # The second of three passes takes 1.5 s against an interval of 1 s, the others next to
        # nothing: it overruns the point at 2 s alone, unless a busy machine holds it up another
        # half second, and it is the longest pass.
        command, env, log = self.reader("-n", "3", "-i", "1000", "-c", "0",
                                        script={"SLOW_PASS": 1, "SLOW_PASS_MS": 1500},
                                        wine_session=chinese_64bit_session())
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(done.stdout.splitlines()), 4, done.stdout)
        calls = driverlog.driver_calls(log)
        conversions = driverlog.passes(calls)
        points = readeroutput.grid_points([pass_calls[0][0] for pass_calls in conversions], 1.0)
        skipped = readeroutput.skipped_between(points)
        self.assertGreaterEqual(skipped[1], 1, skipped)
        # How long each pass took, from its grid point to its end, lies between what the double
        # slept and when the next call began; the grid starts after the board opened.
        opened = calls[0][0]
        ends = [pass_calls[0][0] for pass_calls in conversions[1:]] + [calls[-1][0]]
        most = [math.ceil((end - opened - point) * 1000) for end, point in zip(ends, points)]
        took, longest = (int(ms) for ms in re.findall(r"took (\d+) ms", done.stderr)[:2])
        self.assertEqual(done.stderr, first_overrun(took, 1000, skipped[1])
                         + overrun_total(sum(skipped), longest, 1000))
        self.assertTrue(1500 <= took <= most[1], (took, most))
        self.assertTrue(took <= longest <= max(most), (longest, most))

    def test_a_driver_without_an_entry_point_is_refused_before_the_board_opens(self):
        for driver, missing in ((DOUBLE_WITHOUT_AD, "ZB7730_AD"),
                                (DOUBLE_WITHOUT_CLOSE, "ZB7730_Close")):
            with self.subTest(missing=missing):
                command, env, log = self.reader("-n", "2", driver=driver)
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                err = done.stderr.decode("utf-8", errors="replace")
                self.assertEqual((done.returncode, done.stdout), (1, b""), err)
                self.assertIn('The board driver library "ZB7730.dll" has no entry point "%s".'
                              % missing, err)
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_the_time_column_is_local_time_with_its_offset_in_each_zone(self):
        # Wine takes Windows' time zone from TZ: east and west of UTC, UTC itself and half an
        # hour off the hour, written as POSIX rules and as zone names (which Windows' C runtime
        # alone would misread).
        zones = {"CST-8": datetime.timedelta(hours=8), "EST5": datetime.timedelta(hours=-5),
                 "UTC0": datetime.timedelta(0), "IST-5:30": datetime.timedelta(hours=5, minutes=30),
                 "Asia/Shanghai": datetime.timedelta(hours=8),
                 "Asia/Kolkata": datetime.timedelta(hours=5, minutes=30)}
        for zone, offset in zones.items():
            with self.subTest(zone=zone):
                # No interval, so that no pass that a busy machine holds up can overrun one.
                command, env, log = self.reader("-n", "2", "-i", "0", "-c", "0")
                before = readeroutput.whole_milliseconds_now()
                done = subprocess.run(command, env=dict(env, TZ=zone), capture_output=True,
                                      text=True, timeout=DEADLINE)
                after = datetime.datetime.now(datetime.timezone.utc)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                readeroutput.assert_time_column(self, done.stdout, 2, before, after,
                                                lambda moment, offset=offset: offset, 0)

    def test_each_time_is_later_than_the_one_before_at_the_shortest_intervals(self):
        # Back to back and on a grid of 1 ms, on Windows' own clock.
        for interval in (0, 1):
            with self.subTest(interval=interval):
                command, env, log = self.reader("-n", "300", "-i", str(interval), "-c", "0")
                done = subprocess.run(command, env=dict(env, TZ="UTC0"), capture_output=True,
                                      text=True, timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                readeroutput.assert_each_later(self, done.stdout, 300, interval)

    def test_passes_keep_to_a_steady_grid_without_drift(self):
        # The exact rules are checked on a driven clock (tst_passloop, built for Windows too);
        # here, what the real program does of them on Windows' clock and waits.
        cases = {
            # Passes of some 32 ms against 50: a grid reckoned from each pass, not from the
            # first, would slip by that much at every pass.
            "keeping up": (["-n", "40", "-i", "50", "-c", "0"], {"AD_DELAY_MS": 1}, 0.050),
            # Each pass takes over 128 ms against 100: the next starts on a later grid point.
            "overrunning": (["-n", "8", "-i", "100", "-c", "0"], {"AD_DELAY_MS": 4}, 0.100),
        }
        for name, (arguments, script, interval) in cases.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, script=script)
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual(done.returncode, 0, done.stderr)
                passes = driverlog.passes(driverlog.driver_calls(log))
                self.assertEqual(len(passes), int(arguments[1]))
                self.assertEqual(len(done.stdout.splitlines()), len(passes) + 1)
                total = re.search(r"^torva5820-read: (\d+) grid points? skipped in all",
                                  done.stderr, re.M)
                # A pass now and then that a busy machine holds up is reported as any other.
                if name == "overrunning":
                    self.assertIsNotNone(total, done.stderr)
                readeroutput.assert_on_grid(self, [calls[0][0] for calls in passes], interval,
                                            int(total.group(1)) if total else 0)

    def test_each_line_is_out_whole_before_the_next_pass_begins_ended_by_cr_lf(self):
        for into in ("a pipe", "a file"):
            with self.subTest(into=into):
                command, env, log = self.reader("-n", "6", "-i", "150", "-c", "0")
                path = os.path.join(os.path.dirname(log), "readings.csv")
                if into == "a pipe":
                    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                               stderr=subprocess.DEVNULL)
                    read = readeroutput.pipe_reader(process.stdout)
                else:
                    with open(path, "wb") as output:
                        process = subprocess.Popen(command, env=env, stdout=output,
                                                   stderr=subprocess.DEVNULL)
                    read = readeroutput.file_reader(path)
                self.addCleanup(process.kill)
                out = readeroutput.watch_lines(process, log, read, b"\r\n", timeout=DEADLINE)
                self.assertEqual(process.wait(), 0)
                self.assertEqual(out.count(b"\r\n"), 7)
                self.assertEqual(out.count(b"\n"), 7, out)

    def test_other_lines_end_in_cr_lf_too(self):
        cases = {"a usage error": (["-g", "3"], {}), "the usage": (["--help"], {}),
                 "no board": ([], {"OPEN_RESULT": "0"}),
                 "the overrun report": (["-n", "3", "-i", "1", "-c", "0"], {"AD_DELAY_MS": 1})}
        for name, (arguments, script) in cases.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, script=script)
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                self.assertTrue(done.stdout or done.stderr)
                for stream in (done.stdout, done.stderr):
                    if stream:
                        self.assertTrue(stream.endswith(b"\r\n"), stream)
                        self.assertEqual(stream.count(b"\n"), stream.count(b"\r\n"), stream)

    def test_each_console_event_ends_the_run_with_its_status_and_closes_the_board_once(self):
        # Sent as Windows' console sends them, by consoleevent. Until interrupted, any event
        # ends the run with 0; before the passes asked for are written, with 128 + its number.
        events = {"Ctrl+C": (0, 2), "Ctrl+Break": (1, 21), "the console closed": (2, 1)}
        for name, (event, number) in events.items():
            for passes_asked, expected in (("0", 0), ("1000", 128 + number)):
                with self.subTest(event=name, passes=passes_asked):
                    command, env, log = self.reader("-n", passes_asked, "-i", "50", "-c", "0")
                    process = self.reading(command, env, log)
                    self.console_event(event)
                    out, err = process.communicate(timeout=DEADLINE)
                    self.assertEqual(process.returncode, expected, err.decode(errors="replace"))
                    self.assertEqual(out.count(b"\r\n") - 1,
                                     len(driverlog.passes(driverlog.driver_calls(log))))
                    self.assertTrue(out.endswith(b"\r\n"), out[-100:])
                    self.assert_closed_once_last(log)

    def test_a_closed_output_closes_the_board_once(self):
        # As `torva5820-read.exe -n 0 | head -n 2`: the output closed after two lines.
        for passes_asked, expected in (("0", 0), ("1000", 128 + signal.SIGPIPE)):
            with self.subTest(passes=passes_asked):
                command, env, log = self.reader("-n", passes_asked, "-i", "20", "-c", "0")
                process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL)
                self.addCleanup(process.kill)
                lines = [process.stdout.readline() for _ in range(2)]
                process.stdout.close()
                self.assertEqual(process.wait(DEADLINE), expected)
                self.assertEqual(lines[0], b"time,ch00\r\n")
                self.assertRegex(lines[1], rb"^\d{4}-.*,\d+(\.\d+)?\r\n$")
                self.assert_closed_once_last(log)

    def test_a_second_console_event_while_the_board_closes_changes_nothing(self):
        # The board takes a second to close, and the second event comes meanwhile.
        cases = (("Ctrl+Break, then Ctrl+C", 1, 0, 128 + 21),
                 ("the console closed, then Ctrl+C", 2, 0, 128 + 1),
                 ("Ctrl+C, then the console closed", 0, 2, 128 + 2),
                 ("Ctrl+C twice", 0, 0, 128 + 2))
        for name, first, second, expected in cases:
            with self.subTest(name):
                command, env, log = self.reader("-n", "1000", "-i", "50", "-c", "0",
                                                script={"CLOSE_DELAY_MS": 1000})
                closing = os.path.join(os.path.dirname(log), "closing")
                env["ZB7730_DOUBLE_CLOSING"] = wine.windows_path(closing)
                process = self.reading(command, env, log)
                self.console_event(first)
                wait_for(lambda: os.path.exists(closing), timeout=DEADLINE,
                         what="the board being closed")
                self.console_event(second)
                self.assertNotIn("ZB7730_Close", [call[1] for call in driverlog.driver_calls(log)],
                                 "the board closed too soon")
                out, err = process.communicate(timeout=DEADLINE)
                self.assertEqual(process.returncode, expected, err.decode(errors="replace"))
                self.assertEqual(out.count(b"\r\n") - 1,
                                 len(driverlog.passes(driverlog.driver_calls(log))))
                self.assert_closed_once_last(log)

    def console_event(self, event):
        """Gives the running reader console event `event` (0 Ctrl+C, 1 Ctrl+Break, 2 the console
        closed) as Windows' console does."""
        subprocess.run(["wine", CONSOLE_EVENT, "torva5820-read.exe", str(event)],
                       env=session().env, check=True, timeout=DEADLINE)

    def test_empty_values_are_refused(self):
        # Empty arguments reach the program as such through Windows' command line.
        cases = {("--gain", ""): '--gain takes 1, 2, 4 or 8, not ""',
                 ("-n", ""): '-n takes a whole number from 0 up, not ""',
                 ("--interval=",): '--interval takes a whole number from 0 up, not ""',
                 ("-c", ""): "-c needs at least one channel, such as 0-7,12,31",
                 ("-n", "1", ""): 'unexpected argument "": the program takes options only'}
        for arguments, says in cases.items():
            with self.subTest(arguments=arguments):
                command, env, log = self.reader(*arguments)
                done = subprocess.run(command, env=env, capture_output=True, text=True,
                                      timeout=DEADLINE)
                self.assertEqual((done.returncode, done.stdout), (64, ""))
                self.assertIn("torva5820-read: " + says + "\n", done.stderr)
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_each_usage_error_whole_in_a_chinese_windows(self):
        prefix = chinese_64bit_session()
        for name, (arguments, chinese, english) in USAGE_ERRORS.items():
            with self.subTest(name):
                command, env, log = self.reader(*arguments, wine_session=prefix)
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                self.assertEqual((done.returncode, done.stdout), (64, b""))
                self.assertEqual(done.stderr.decode("utf-8"),
                                 usage_error(chinese, english).replace("\n", "\r\n"))
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_help_in_the_display_language(self):
        for language, prefix in (("en", session()), ("zh", chinese_64bit_session())):
            for option in ("--help", "-h"):
                with self.subTest(language=language, option=option):
                    command, env, log = self.reader(option, wine_session=prefix)
                    done = subprocess.run(command, env=env, capture_output=True,
                                          timeout=DEADLINE)
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
                    self.assertEqual(done.stdout.decode("utf-8"),
                                     WINDOWS_HELP[language].replace("\n", "\r\n"))
                    self.assertFalse(os.path.exists(log), "the board was opened")

    def test_no_board_and_a_usage_error(self):
        command, env, log = self.reader(script={"OPEN_RESULT": "0"})
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertEqual(done.stderr, READER_NO_BOARD)
        command, env, log = self.reader("--gain", "3")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout), (64, ""))
        self.assertEqual(done.stderr, usage_error("--gain 只取 1、2、4 或 8，不能是“3”。",
                                                  '--gain takes 1, 2, 4 or 8, not "3"'))
        self.assertFalse(os.path.exists(log), "the board was opened")

    def test_a_full_output_is_an_error_and_closes_the_board_once(self):
        # Wine gives a write to /dev/full as Windows gives a full disk: ERROR_DISK_FULL.
        whole_pass = ["ZB7730_AD"] * 32
        for arguments, before_close in ((["-n", "3", "-i", "10"], []),
                                        (["-n", "0", "-i", "10", "--no-header"], whole_pass)):
            with self.subTest(arguments=arguments):
                command, env, log = self.reader(*arguments)
                with open("/dev/full", "wb") as full:
                    done = subprocess.run(command, env=env, stdout=full, stderr=subprocess.PIPE,
                                          text=True, timeout=DEADLINE)
                self.assertEqual(done.returncode, 74, done.stderr)
                self.assertEqual(done.stderr, reader_write_failure("Disk full. (112)"))
                self.assertEqual([call[1] for call in driverlog.driver_calls(log)],
                                 ["ZB7730_Open"] + before_close + ["ZB7730_Close"])

    def test_a_write_that_fails_partway_leaves_the_file_on_a_whole_line(self):
        # Windows has no limit on a file's size to set, but Wine, under one (its SIGXFSZ
        # ignored, as a Windows program cannot), writes part of a line and then fails. The
        # readings are appended by a command prompt's ">>", so that standard output is a file
        # that Windows opened: a file near the limit, which they reach before the double's log.
        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE,
                               (65536, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
        command, env, log = self.reader("-n", "0", "-i", "0")
        path = os.path.join(os.path.dirname(log), "readings.csv")
        earlier = b"earlier readings\r\n" * 3500
        with open(path, "wb") as existing:
            existing.write(earlier)
        done = subprocess.run(["wine", "cmd", "/c", "%s %s >> %s" % (
            windows_path(command[1]), " ".join(command[2:]), windows_path(path))], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=DEADLINE,
            preexec_fn=limited)
        self.assertEqual(done.returncode, 74, done.stderr)
        # The reason is Wine's, in Windows' words and with its code.
        reason = re.match(r"torva5820-read: .*原因：(.+ \(\d+\))\n", done.stderr)
        self.assertIsNotNone(reason, done.stderr)
        # Wine gives a file grown past the limit as a general failure, which has no advice of
        # its own.
        self.assertEqual(done.stderr, reader_write_failure(reason.group(1), cause="other"))
        with open(path, "rb") as written:
            data = written.read()
        self.assertTrue(data.startswith(earlier))
        self.assertTrue(data.endswith(b"\r\n"), data[-100:])
        lines = data[len(earlier):].split(b"\r\n")[:-1]
        self.assertEqual(lines[0], b",".join([b"time"] + [b"ch%02d" % c for c in range(32)]))
        self.assertTrue(all(line.count(b",") == 32 for line in lines), lines[-1])
        self.assertLess(65536 - len(data), max(len(line) + 2 for line in lines))
        # Every pass but the last, whose line failed, is in the file.
        self.assertEqual(len(lines) - 1, len(driverlog.passes(driverlog.driver_calls(log))) - 1)
        self.assert_closed_once_last(log)

    def test_the_lines_go_to_an_output_file_named_in_chinese(self):
        command, env, log = self.reader("-n", "3", "-i", "0", "-c", "0-1", "-o", "placeholder")
        path = os.path.join(os.path.dirname(log), "读数 2026.csv")
        with open(path, "wb") as earlier:
            earlier.write(b"an earlier run's readings, longer than this run's\r\n" * 100)
        command[-1] = windows_path(path)
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))
        with open(path, "rb") as written:
            lines = written.read().split(b"\r\n")
        self.assertEqual(lines.pop(), b"")
        self.assertEqual(lines[0], b"time,ch00,ch01")
        self.assertEqual(len(lines) - 1, 3)
        self.assertEqual(len(lines) - 1, len(driverlog.passes(driverlog.driver_calls(log))))
        self.assert_closed_once_last(log)

    def test_an_output_file_that_cannot_be_created_or_written(self):
        command, env, log = self.reader("-n", "1", "-o", "placeholder")
        folder = windows_path(os.path.join(os.path.dirname(log), "没有的文件夹"))
        command[-1] = folder + "\\run.csv"
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout), (73, ""))
        self.assertEqual(done.stderr, reader_cannot_create(command[-1], "Path not found. (3)"))
        self.assertFalse(os.path.exists(log), "the board was opened")
        # Wine gives a write to /dev/full as Windows gives a full disk.
        command, env, log = self.reader("-n", "3", "-i", "10", "-o", "/dev/full")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stdout), (74, ""), done.stderr)
        self.assertEqual(done.stderr, reader_write_failure("Disk full. (112)", "/dev/full"))
        self.assert_closed_once_last(log)

    def test_a_duration_takes_the_grid_points_before_it(self):
        # Each of the ten points is read or counted skipped, however busy the machine.
        command, env, log = self.reader("-i", "100", "-d", "1s", "-c", "0")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        written = len(done.stdout.splitlines()) - 1
        self.assertEqual(written, len(driverlog.passes(driverlog.driver_calls(log))))
        total = re.search(r"^torva5820-read: (\d+) grid points? skipped in all", done.stderr, re.M)
        self.assertLessEqual(written, 10)
        self.assertEqual(written + (int(total.group(1)) if total else 0), 10, done.stderr)
        self.assert_closed_once_last(log)

    def test_passes_end_a_run_of_a_duration_when_they_come_first(self):
        command, env, log = self.reader("-i", "100", "-d", "1m", "-n", "3", "-c", "0")
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(done.stdout.splitlines()) - 1, 3)
        self.assertEqual(len(driverlog.passes(driverlog.driver_calls(log))), 3)
        self.assert_closed_once_last(log)

    def test_ctrl_c_ends_a_summary_run_with_its_table(self):
        # `-n 0 --summary`, then Ctrl+C: the way a summary is taken over a run of any length.
        command, env, log = self.reader("-n", "0", "-s", "-i", "50", "-c", "2,7")
        process = self.reading(command, env, log)
        self.console_event(0)
        out, err = process.communicate(timeout=DEADLINE)
        conversions = driverlog.passes(driverlog.driver_calls(log))
        # Then how the run ended.
        self.assertEqual((process.returncode, err.decode()),
                         (0, summary_ending(len(conversions), "Ctrl+C",
                                            limited=False).replace("\n", "\r\n")))
        lines = out.decode().split("\r\n")
        self.assertEqual(lines[:1] + lines[-1:], ["channel,passes,min,mean,max,stdev", ""])
        self.assertEqual([line.split(",")[:2] for line in lines[1:-1]],
                         [[str(channel), str(len(conversions))] for channel in (2, 7)])
        self.assert_closed_once_last(log)

    def test_a_summary_in_place_of_the_lines_ended_by_cr_lf(self):
        command, env, log = self.reader("-n", "3", "-i", "0", "--summary", "-c", "0,31")
        done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
        self.assertEqual((done.returncode, done.stderr.decode()),
                         (0, summary_ending(3, "passes").replace("\n", "\r\n")))
        lines = done.stdout.split(b"\r\n")
        self.assertEqual(lines.pop(), b"")
        self.assertEqual(lines[0], b"channel,passes,min,mean,max,stdev")
        conversions = driverlog.passes(driverlog.driver_calls(log))
        self.assertEqual(len(conversions), 3)
        for line, channel in zip(lines[1:], (0, 31)):
            texts = [driverlog.readout_text(calls[channel][3]) for calls in conversions]
            fields = line.decode().split(",")
            self.assertEqual(fields[:2], [str(channel), "3"])
            self.assertEqual((fields[2], fields[4]), (min(texts, key=float), max(texts, key=float)))
        self.assertEqual(len(lines), 3)
        self.assert_closed_once_last(log)

    # -- --check -----------------------------------------------------------------------------
    def test_a_check_of_the_simulated_board_in_a_chinese_console(self):
        # A Chinese 64-bit Windows: the program folder's own example, saved as a spreadsheet
        # saves CSV there, and the failing one, each under a Chinese name, the report into a file
        # of a Chinese name. The console shows the note, where the report went, and the verdict,
        # whole.
        wine = chinese_64bit_session()
        shipped = os.path.join(program_folder(), "simulated-board-limits.csv")
        with open(shipped, "rb") as example:
            self.assertTrue(example.read().startswith(b"\xef\xbb\xbf# "), "no byte-order mark")
        for name, limits, expected, failing in (("the shipped example", shipped, 0, []),
                                                ("the failing example", FAILING_LIMITS, 3,
                                                 FAILING_CHECKS)):
            with self.subTest(name):
                command, env, log = self.reader("-C", "LIMITS", "-i", "0", "-o", "REPORT",
                                                wine_session=wine, driver=SIMULATED_BOARD)
                folder = os.path.dirname(log)
                copy = os.path.join(folder, "限值 模拟板卡.csv")
                shutil.copyfile(limits, copy)
                report = os.path.join(folder, "报告 SN-0042.csv")
                command[command.index("LIMITS")] = windows_path(copy)
                command[command.index("REPORT")] = windows_path(report)
                codepage, status, shown = self.in_a_console(command, env)
                checks = limits_checks(limits)
                verdict = check_failed(len(checks), failing) if failing else check_passed(len(checks))
                self.assertEqual((codepage, status), (936, expected), shown)
                # A pass thrown away and ten measured at each gain.
                passes = len({gain for _, gain in checks}) * 11
                self.assertEqual(shown, (READER_SIMULATED_BOARD + closing_line(
                    "zh", passes, windows_path(report), check=True) + verdict).rstrip("\n"))
                with open(report, encoding="utf-8", newline="") as written:
                    text = written.read()
                self.assertEqual(text.count("\n"), text.count("\r\n"), text)
                rows = report_rows(text.replace("\r\n", "\n"))
                self.assertEqual([(int(row["channel"]), row["gain"], row["result"]) for row in rows],
                                 [check + ("fail" if check in failing else "pass",)
                                  for check in checks])
                with open(copy, "rb") as limits_file:
                    digest = hashlib.sha256(limits_file.read()).hexdigest()
                self.assertEqual({(row["simulated"], row["limits_file"], row["limits_sha256"])
                                  for row in rows}, {("true", windows_path(copy), digest)})

    def test_ctrl_c_ends_a_check_with_its_status_and_no_verdict(self):
        command, env, log = self.reader("--check", "LIMITS", "-n", "1000", "-i", "50")
        limits = os.path.join(os.path.dirname(log), "limits.csv")
        with open(limits, "w", newline="") as file:
            file.write("channel,gain,expected_mv,tolerance_mv\r\n0-1,1,0,5\r\n2,2,0,5\r\n")
        command[command.index("LIMITS")] = windows_path(limits)
        process = self.reading(command, env, log)
        self.console_event(0)
        out, err = process.communicate(timeout=DEADLINE)
        self.assertEqual(process.returncode, 128 + 2, err.decode(errors="replace"))
        self.assertEqual(err.decode(), check_stopped(0, 3).replace("\n", "\r\n"))
        measured = str(len(driverlog.passes(driverlog.driver_calls(log))) - 1)
        self.assertEqual([[row[key] for key in ("channel", "gain", "passes", "result")]
                          for row in report_rows(out.decode().replace("\r\n", "\n"))],
                         [["0", "1", measured, ""], ["1", "1", measured, ""], ["2", "2", "0", ""]])
        self.assert_closed_once_last(log)

    def test_a_limits_file_that_cannot_be_taken_is_refused_in_a_chinese_windows(self):
        # Named in Chinese; the board never opened.
        prefix = chinese_64bit_session()
        for name, (content, chinese, english) in {
                **LIMITS_REFUSALS, "a file that is not there": (None, None, None)}.items():
            with self.subTest(name):
                command, env, log = self.reader("--check", "LIMITS", wine_session=prefix)
                path = os.path.join(os.path.dirname(log), "限值 1.csv")
                if content is not None:
                    with open(path, "wb") as file:
                        file.write(content)
                given = windows_path(path)
                command[command.index("LIMITS")] = given
                done = subprocess.run(command, env=env, capture_output=True, timeout=DEADLINE)
                if content is None:
                    # The reason in Windows' own words, in the user's language.
                    expected = 66, limits_unreadable(given, "找不到文件。 (2)")
                else:
                    expected = 65, limits_refused(chinese.format(file=given),
                                                  english.format(file=given))
                self.assertEqual((done.returncode, done.stdout, done.stderr.decode("utf-8")),
                                 (expected[0], b"", expected[1].replace("\n", "\r\n")))
                self.assertFalse(os.path.exists(log), "the board was opened")


    def test_the_statuses_the_pages_give_for_each_way_a_run_ends_are_the_readers(self):
        # The ways a run is ended early, each brought about here; then each row of 说明.txt's
        # exit-code tables, and each sentence of README.txt and of the manual page, that names
        # one of them, against the status the reader ended with.
        observed = {}
        for way, event, passes in (("Ctrl+C", 0, "1000"), ("Ctrl+Break", 1, "1000"),
                                   ("a closed console", 2, "1000"), ("Ctrl+C with -n 0", 0, "0")):
            command, env, log = self.reader("-n", passes, "-i", "50", "-c", "0")
            process = self.reading(command, env, log)
            self.console_event(event)
            process.communicate(timeout=DEADLINE)
            observed[way] = process.returncode
        command, env, log = self.reader("-n", "1000", "-i", "20", "-c", "0")
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(process.kill)
        process.stdout.readline()
        process.stdout.close()
        observed["a closed pipe"] = process.wait(DEADLINE)
        command, env, log = self.reader("-n", "1", "-o", "placeholder")
        command[-1] = windows_path(os.path.join(os.path.dirname(log), "no-folder", "run.csv"))
        observed["an output that cannot be created"] = subprocess.run(
            command, env=env, capture_output=True, timeout=DEADLINE).returncode

        # Each way as 说明.txt's table rows name it.
        named = {"Ctrl+C": r"(?<!-n 0 时按 )Ctrl\+C", "Ctrl+C with -n 0": r"-n 0 时按 Ctrl\+C",
                 "Ctrl+Break": r"Ctrl\+Break", "a closed console": "命令提示符窗口被关闭",
                 "a closed pipe": "管道被关闭", "an output that cannot be created": "无法创建"}
        with open(os.path.join(program_folder(), "说明.txt"), encoding="utf-8-sig") as notes:
            tables = re.findall(r"(?m)^\S*退出码.*：\n((?:    .*\n)+)", notes.read())
        self.assertEqual(len(tables), 2, "说明.txt's two exit-code tables")
        rows = [re.match(r"    (\S+)\s+(.*)", row).groups()
                for table in tables for row in table.splitlines()]
        stated = {way: sorted({int(status) for statuses, text in rows if re.search(words, text)
                               for status in statuses.split("、")})
                  for way, words in named.items()}
        self.assertEqual(stated, {way: [status] for way, status in observed.items()},
                         "说明.txt")
        with open(os.path.join(program_folder(), "README.txt"), encoding="utf-8-sig") as readme:
            readme = " ".join(readme.read().split())
        sentences = {"an output that cannot be created": r"-o or --output FILE, .*?\(status (\d+)",
                     "Ctrl+C": r"Ctrl\+C ends a check with (\d+)"}
        self.assertEqual({way: re.findall(pattern, readme) for way, pattern in sentences.items()},
                         {way: [str(observed[way])] for way in sentences}, "README.txt")
        page = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
            os.path.abspath(__file__)))), "packaging", "torva5820-read.1.scd")
        with open(page, encoding="utf-8") as manual:
            manual = " ".join(manual.read().split())
        given = {way: (128 + int(number), int(status)) for way, number, status in re.findall(
            r"(Ctrl\+C|a closed console|Ctrl\+Break) (?:counts )?as (\d+) \((\d+)\)", manual)}
        given["a closed pipe"] = (128 + signal.SIGPIPE, int(re.search(
            r"a closed standard output counts as \*SIGPIPE\* \((\d+)\)", manual).group(1)))
        self.assertEqual(given, {way: (status, status) for way, status in observed.items()
                                 if way in ("Ctrl+C", "Ctrl+Break", "a closed console",
                                            "a closed pipe")},
                         "the manual page's EXIT STATUS")


if __name__ == "__main__":
    unittest.main()

"""torva5820-read's output as a script meets it, on Linux and under Wine: its lines as they arrive
beside the double's log, its time stamps, and where its passes fall on the grid."""

import csv
import datetime
import io
import math
import os
import re
import statistics
import time

from tests.support.driverlog import conversions, driver_calls, passes

# The time column: ISO 8601 with milliseconds or microseconds, and the offset from UTC or Z.
STAMP = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.(\d{3}|\d{6})(Z|[+-]\d\d:\d\d)")


def fraction_digits(interval_ms):
    """The digits of every time's fraction in a run at --interval `interval_ms`: microseconds
    where two passes can start within one millisecond, else milliseconds."""
    return 6 if interval_ms < 2 else 3


def stamp_time(text, interval_ms=None):
    """A time column's text as an aware datetime, its format checked first: with `interval_ms`,
    its fraction's digits too."""
    match = STAMP.fullmatch(text)
    if not match:
        raise AssertionError("not a time with a fraction and an offset: %r" % text)
    if interval_ms is not None and len(match.group(1)) != fraction_digits(interval_ms):
        raise AssertionError("not %d digits after the second at --interval %d: %r"
                             % (fraction_digits(interval_ms), interval_ms, text))
    return datetime.datetime.fromisoformat(text)


def watch_lines(process, log_path, read_output, newline, header=True, timeout=60.0):
    """Reads the output while `process` runs and checks, each time the double's log shows a pass
    begun, that every line before that pass is out whole: the header, and the line of each pass
    before it. `read_output` returns the bytes written so far. Returns those bytes once the
    process has ended; raises AssertionError with what was seen when a line was late."""
    end = time.monotonic() + timeout
    while True:
        ended = process.poll() is not None
        # The log first: a pass logged as begun was begun after every line before it was out.
        begun = -(-len(conversions(driver_calls(log_path))) // 32)
        output = read_output()
        due = 0
        if begun:
            due = (1 if header else 0) + begun - 1
        lines = output.count(newline)
        if lines < due or (output and not output.endswith(newline)):
            raise AssertionError("pass %d had begun, but only %d lines of %d were out whole: %r"
                                 % (begun - 1, lines, due, output[-200:]))
        if ended:
            return output
        if time.monotonic() > end:
            raise AssertionError("the reader still ran after %.0f s" % timeout)
        time.sleep(0.002)


def pipe_reader(pipe):
    """A read_output for watch_lines: what has come down `pipe` so far, read without waiting."""
    os.set_blocking(pipe.fileno(), False)
    received = bytearray()

    def read():
        while True:
            try:
                chunk = os.read(pipe.fileno(), 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            received.extend(chunk)
        return bytes(received)
    return read


def file_reader(path):
    """A read_output for watch_lines: the file at `path` as it is now."""
    def read():
        with open(path, "rb") as output:
            return output.read()
    return read


def pass_starts(calls):
    """When each whole pass began: its first conversion, in seconds on the double's clock."""
    return [done[0][0] for done in passes(calls)]


def grid_origin(starts, interval):
    """Where the grid's point 0 lies. No pass starts before its point, and a busy machine starts
    many after it: round the interval, the passes' phases lie in one arc that begins at the
    origin, so the origin is where the widest gap between them ends. The first pass alone would
    do but for a busy machine, which may hold its first conversion up too."""
    phases = sorted((start - starts[0]) % interval for start in starts)
    gaps = [later - earlier for earlier, later in zip(phases, phases[1:] + [phases[0] + interval])]
    widest = gaps.index(max(gaps))
    arc_begins = phases[(widest + 1) % len(phases)]
    return starts[0] - (interval - arc_begins) % interval


def grid_points(starts, interval, early=0.002):
    """The grid point that each start falls on: the last point at or before it. A pass woken
    late keeps its point; one that starts up to `early` seconds before its point (a wait rounded
    to whole milliseconds) does too."""
    origin = grid_origin(starts, interval)
    return [math.floor((start - origin + early) / interval) for start in starts]


# How far the passes may move off their grid over a whole-program run: a grid reckoned from each
# pass rather than from the first slips by a pass's time at every pass, many times this over the
# runs here, while a busy machine moves the medians below by a few milliseconds at most. The exact
# rules are checked on a driven clock (tests/tst_passloop.cpp).
DRIFT_ALLOWED = 0.010


def grid_drift(starts, interval, points):
    """How far the passes moved off their grid over the run, in seconds: how far past its grid
    point the earliest of the last quarter of the starts lies, less the earliest of the first
    quarter. No pass starts before its point, so the earliest of each quarter is the one that a
    busy machine held up least. A grid that slips a little at every pass shows in full, until it
    has slipped by a whole interval, when its points no longer match the ones the reader skipped
    (assert_on_grid)."""
    origin = grid_origin(starts, interval)
    past = [start - origin - point * interval for start, point in zip(starts, points)]
    quarter = max(3, len(past) // 4)
    return min(past[-quarter:]) - min(past[:quarter])


def skipped_between(points):
    """Grid points passed over between each pass and the next, from the points they began on."""
    return [later - earlier - 1 for earlier, later in zip(points, points[1:])]


def assert_on_grid(test, starts, interval, reported_skipped):
    """Checks on `test` what a busy machine cannot break of passes begun at `starts` (seconds):
    each on a grid point of its own, none made up; the points passed over as many as the reader
    itself reported; and no drift off the grid over the run. A wait that the scheduler holds
    up keeps its point unless it runs past the next, and then the reader reports that point as
    skipped. Returns the grid points."""
    points = grid_points(starts, interval)
    skipped = skipped_between(points)
    test.assertTrue(all(count >= 0 for count in skipped), points)
    test.assertEqual(reported_skipped, sum(skipped), points)
    test.assertLess(abs(grid_drift(starts, interval, points)), DRIFT_ALLOWED, starts)
    return points


def whole_milliseconds_now():
    """The time now in UTC, down to the millisecond, the coarser of the time column's units."""
    now = datetime.datetime.now(datetime.timezone.utc)
    return now.replace(microsecond=now.microsecond // 1000 * 1000)


def time_column(out):
    """The texts of the time column of the CSV `out`, its header left out."""
    return [row[0] for row in csv.reader(io.StringIO(out))][1:]


def assert_time_column(test, out, rows, before, after, offset_of, interval_ms):
    """Checks on `test` the time column of the CSV `out` of a run at --interval `interval_ms`:
    `rows` passes, each at a moment between `before` and `after`, written in local time with the
    offset that `offset_of(moment)` gives, +00:00 included (Z is for --utc alone)."""
    times = time_column(out)
    test.assertEqual(len(times), rows)
    for text in times:
        stamp = stamp_time(text, interval_ms)
        test.assertTrue(before <= stamp <= after, (before, text, after))
        test.assertEqual(stamp.utcoffset(), offset_of(stamp), text)
        test.assertFalse(text.endswith("Z"), text)


def assert_each_later(test, out, rows, interval_ms):
    """Checks on `test` that the CSV `out` of a run at --interval `interval_ms` has `rows` times,
    each of the width that interval gives and later than the one before."""
    times = time_column(out)
    test.assertEqual(len(times), rows)
    stamps = [stamp_time(text, interval_ms) for text in times]
    not_later = [(times[k], times[k + 1]) for k in range(len(stamps) - 1)
                 if stamps[k + 1] <= stamps[k]]
    test.assertEqual(not_later, [])

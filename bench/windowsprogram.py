"""Figures of the Windows program under Wine, in a fresh prefix in Xvfb. Writes the in-process
benchmarks' JSON, run from the program's folder beside its Qt DLLs, to INPROCESS_JSON, and prints
JSON rows of the whole program, as wholeprogram.py does for Linux: start-up and memory against a
minimal Qt 5.15 Windows window with one Chinese caption, and the one-second tick on the double.

    python3 -m bench.windowsprogram PROGRAM_ZIP DOUBLE_DLL MINIMAL_EXE BENCH_INPROCESS_EXE
                                    INPROCESS_JSON GEOMETRY_TOOL_EXE"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench.wholeprogram import STARTS, TICKS, start_up
from tests.support import geometry, wine, xwindows
from tests.support.driverlog import conversions, driver_calls
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for
from tests.support.wine import WineSession


def conversions_logged(log_path):
    """Stamps (seconds, the double's clock) of the conversions in the double's log."""
    return [call[0] for call in conversions(driver_calls(log_path))]


def main(program_zip, double, minimal, inprocess, inprocess_json, geometry_tool):
    session = WineSession()
    work = tempfile.mkdtemp(prefix="torva-bench-windows-")
    run = None
    rows = []
    try:
        unpacked = wine.unpacked(program_zip, work)
        drawn = wine.program_geometry(session, unpacked, geometry_tool)
        run = ProgramRun(unpacked, double, wine_session=session, name="torva5820-test.exe")
        folder = run.folder
        # The benchmarks and the minimal window run beside the same Qt DLLs as the panel.
        shutil.copy2(minimal, folder)
        shutil.copy2(inprocess, folder)
        with open(inprocess_json, "w") as out:
            subprocess.run(["wine", os.path.join(folder, os.path.basename(inprocess)),
                            "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                            "--benchmark_format=json"], env=session.env, stdout=out, check=True)
        panel = run.command
        reference = ["wine", os.path.join(folder, os.path.basename(minimal)), "--chinese-caption"]
        panel_runs, reference_runs = [], []
        for _ in range(STARTS):
            panel_runs.append(start_up(session, panel, session.env))
            reference_runs.append(start_up(session, reference, session.env))
        rows.append(("start-up to window shown (ms, median) vs a minimal Qt 5.15 window "
                     "with one Chinese caption",
                     1000 * statistics.median(r[0] for r in panel_runs),
                     1000 * statistics.median(r[0] for r in reference_runs), 1.2))
        rows.append(("peak resident memory (KiB, median) vs the same",
                     statistics.median(r[1] for r in panel_runs),
                     statistics.median(r[1] for r in reference_runs), 1.2))

        # The tick: Wine's clock is not this process's, so the first pass is timed by when its
        # first line reaches the log, polled every half millisecond; the period and the drift
        # come from the double's own stamps.
        log_path = run.log_path
        process = run.start(run.root, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: xwindows.first_shown_window(session.env, name=drawn.caption),
                              timeout=60, what="the panel's window")
            time.sleep(1)
            x, y, _, _ = xwindows.window_geometry(session.env, window)
            start_x, start_y = geometry.centre(drawn.control("Command1"), (x, y))
            session.xdotool("mousemove", str(start_x), str(start_y))
            session.xdotool("click", "--delay", "0", "1")
            clicked = time.monotonic()
            wait_for(lambda: conversions_logged(log_path), interval=0.0005,
                     what="the first conversion")
            first_seen = time.monotonic()
            wait_for(lambda: len(conversions_logged(log_path)) >= 32 * TICKS,
                     timeout=TICKS + 20, interval=0.2, what="%d passes" % TICKS)
        finally:
            process.kill()
            process.wait()
        stamps = conversions_logged(log_path)
        pass_starts = [stamps[i] for i in range(0, 32 * TICKS, 32)]
        periods = [b - a for a, b in zip(pass_starts, pass_starts[1:])]
        deviations = [abs(p - 1.0) * 1000 for p in periods]
        rows.append(("first pass after Start (ms from the click, as the log shows it)",
                     1000 * (first_seen - clicked), 1000.0, None))
        rows.append(("period, median deviation from 1000 ms (ms)",
                     statistics.median(deviations), 1.0, None))
        rows.append(("period, worst deviation from 1000 ms (ms)", max(deviations), 5.0,
                     None))
        rows.append(("drift: 61st pass minus first pass minus 60 s (ms)",
                     1000 * (pass_starts[60] - pass_starts[0] - 60.0), 5.0, None))
    finally:
        if run:
            run.stop()
        session.close()
        shutil.rmtree(work, ignore_errors=True)
    print(json.dumps(rows))


if __name__ == "__main__":
    main(*sys.argv[1:7])

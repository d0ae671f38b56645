"""Whole-program figures of the real panel in Xvfb: the one-second tick, start-up and memory
against a minimal Qt program, and the CPU that acquisition costs; and how closely torva5820-read
keeps to its grid. Prints JSON rows."""

import json
import os
import statistics
import subprocess
import sys
import time

from tests.support import geometry, xwindows
from tests.support.geometry import Geometry
from tests.support.panel import Panel
from tests.support.driverlog import passes
from tests.support.process import cpu_seconds, status_kib
from tests.support.readeroutput import grid_drift, grid_points, pass_starts
from tests.support.runner import ProgramRun
from tests.support.session import Session
from tests.support.waiting import wait_for

TICKS = 61
STARTS = 10
READER_PASSES, READER_INTERVAL = 200, 0.010


def visible_window(session, pid):
    return xwindows.visible_windows(session.env, pid=pid)


def start_up(session, command, env):
    """Seconds from launch to a visible window, and peak resident KiB once it shows."""
    launched = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: visible_window(session, process.pid), interval=0.001,
                 what="a window")
        shown = time.monotonic() - launched
        time.sleep(0.5)
        return shown, status_kib(process.pid, "VmHWM")
    finally:
        process.kill()
        process.wait()


def reader_grid(reader, double):
    """Rows for the reader's grid on the double: how late its passes start past their grid
    points, the points skipped, and how far the passes moved off the grid over the run."""
    run = ProgramRun(reader, double, arguments=["-n", str(READER_PASSES), "-i",
                                                str(round(READER_INTERVAL * 1000)), "-c", "0"])
    try:
        status, _, err = run.run()
        if status != 0:
            raise RuntimeError("torva5820-read ended with status %d: %s" % (status, err))
        calls = run.calls()
    finally:
        run.stop()
    starts = pass_starts(calls)
    if len(passes(calls)) != READER_PASSES:
        raise RuntimeError("torva5820-read made %d passes" % len(passes(calls)))
    points = grid_points(starts, READER_INTERVAL)
    # The grid is reckoned from the first pass, which starts as the run does.
    late = [1000 * (start - starts[0] - point * READER_INTERVAL)
            for start, point in zip(starts, points)]
    what = "torva5820-read, %d passes at %d ms: " % (READER_PASSES, 1000 * READER_INTERVAL)
    return [(what + "median start past its grid point (ms)", statistics.median(late), 1.0, None),
            (what + "latest start past its grid point (ms)", max(late), 5.0, None),
            (what + "grid points skipped", points[-1] - points[0] + 1 - len(points), 0, None),
            (what + "movement off the grid over the run, either way (ms)",
             abs(1000 * grid_drift(starts, READER_INTERVAL, points)), 1.0, None)]


def main(executable, double, simulated, minimal, geometry_tool, reader):
    drawn = Geometry.written_by([geometry_tool], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    session = Session()
    rows = []
    copies = []
    try:
        # Start-up and memory, the panel and the minimal program by turns.
        env = dict(session.env)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        copies.append(ProgramRun(executable, double, env=env))
        panel_runs, minimal_runs, chinese_runs = [], [], []
        for _ in range(STARTS):
            panel_runs.append(start_up(session, copies[0].command, env))
            minimal_runs.append(start_up(session, [minimal], env))
            chinese_runs.append(start_up(session, [minimal, "--chinese-caption"], env))
        for reference, runs in (("a minimal Qt window", minimal_runs),
                                ("it with one Chinese caption", chinese_runs)):
            rows.append(("start-up to window shown (ms, median) vs " + reference,
                         1000 * statistics.median(r[0] for r in panel_runs),
                         1000 * statistics.median(r[0] for r in runs), 1.2))
            rows.append(("peak resident memory (KiB, median) vs " + reference,
                         statistics.median(r[1] for r in panel_runs),
                         statistics.median(r[1] for r in runs), 1.2))

        # The tick on the driver double, and CPU use on the simulated board, side by side.
        # CPU use on the simulated board, with the accessibility bridge off as on a technician's
        # desktop: Start is pressed where the window draws it.
        copies.append(ProgramRun(executable, simulated, env=dict(env, LC_ALL="C.UTF-8")))
        idle = copies[-1].start(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ticking = None
        try:
            window = wait_for(lambda: visible_window(session, idle.pid),
                              what="the idle panel")[0]
            time.sleep(0.5)
            x, y, _, _ = xwindows.window_geometry(session.env, window)
            start_x, start_y = geometry.centre(drawn.control("Command1"), (x, y))
            session.xdotool("mousemove", str(start_x), str(start_y), "click", "1")
            time.sleep(2)
            cpu_before, wall_before = cpu_seconds(idle.pid), time.monotonic()

            # The tick on the driver double. Start's place is taken first, so that the click is
            # timed by itself.
            ticking = Panel(session, executable, driver=double)
            start = ticking.control("push button", "开始")
            extents = start.queryComponent().getExtents(session.atspi.DESKTOP_COORDS)
            x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
            session.xdotool("mousemove", str(x), str(y))
            before_click = time.monotonic()
            session.xdotool("click", "--delay", "0", "1")
            after_click = time.monotonic()
            # xdotool sends the press and release after its own start-up, and exits right after:
            # the click reached the X server within this interval, near its end.
            clicked = after_click
            wait_for(lambda: ticking.entries().count("ZB7730_AD") >= 32 * TICKS,
                     timeout=TICKS + 10, interval=0.2, what="%d passes" % TICKS)
            cpu = cpu_seconds(idle.pid) - cpu_before
            wall = time.monotonic() - wall_before
            conversions = [c for c in ticking.calls() if c[1] == "ZB7730_AD"]
            pass_starts = [conversions[i][0] for i in range(0, 32 * TICKS, 32)]
        finally:
            if ticking:
                ticking.stop()
        periods = [b - a for a, b in zip(pass_starts, pass_starts[1:])]
        deviations = [abs(p - 1.0) * 1000 for p in periods]
        rows.append(("first pass after Start (ms from the click sent; %.1f ms more from "
                      "starting xdotool)" % (1000 * (after_click - before_click)),
                     1000 * (pass_starts[0] - clicked), 1000.0, None))
        rows.append(("period, median deviation from 1000 ms (ms)",
                     statistics.median(deviations), 1.0, None))
        rows.append(("period, worst deviation from 1000 ms (ms)", max(deviations), 5.0, None))
        # Pass n (from 1) falls due n seconds after Start.
        rows.append(("60th pass after Start minus 60 s (ms)",
                     1000 * (pass_starts[59] - clicked - 60.0), 5.0, None))
        rows.append(("drift: 61st pass minus first pass minus 60 s (ms)",
                     1000 * (pass_starts[60] - pass_starts[0] - 60.0), 5.0, None))
        rows.append(("CPU while acquiring on the simulated board (% of one core)",
                     100.0 * cpu / wall, 0.2, None))
        rows.extend(reader_grid(reader, double))
    finally:
        for copy in copies:
            copy.stop()
        session.close()
    print(json.dumps(rows))


if __name__ == "__main__":
    main(*sys.argv[1:7])

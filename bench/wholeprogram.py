"""Whole-program figures of the real panel in Xvfb: the one-second tick, start-up and memory
against a minimal Qt program, and the CPU that acquisition costs. Prints JSON rows."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from harness import Panel, Session, wait_for  # noqa: E402

TICKS = 61
STARTS = 10


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def visible_window(session, pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           env=session.env, capture_output=True, text=True)
    return found.stdout.split()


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


def main(executable, double, simulated, minimal):
    session = Session()
    rows = []
    try:
        # Start-up and memory, the panel and the minimal program by turns.
        directory = tempfile.mkdtemp(prefix="torva-bench-")
        panel_copy = os.path.join(directory, "torva5820-test")
        subprocess.run(["cp", executable, panel_copy], check=True)
        subprocess.run(["cp", double, os.path.join(directory, "libZB7730.so")], check=True)
        env = dict(session.env)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        panel_runs, minimal_runs = [], []
        for _ in range(STARTS):
            panel_runs.append(start_up(session, [panel_copy], env))
            minimal_runs.append(start_up(session, [minimal], env))
        rows.append(("start-up to window shown (ms, median)",
                     1000 * statistics.median(r[0] for r in panel_runs),
                     1000 * statistics.median(r[0] for r in minimal_runs), 1.2))
        rows.append(("peak resident memory (KiB, median)",
                     statistics.median(r[1] for r in panel_runs),
                     statistics.median(r[1] for r in minimal_runs), 1.2))

        # The tick on the driver double, and CPU use on the simulated board, side by side.
        # Both windows open at the same place: each is started while it is the one on top.
        idle = Panel(session, executable, driver=simulated)
        ticking = None
        try:
            idle.click(idle.control("push button", "开始"))
            wait_for(lambda: all(idle.box_texts()), what="readings on the simulated board")
            ticking = Panel(session, executable, driver=double)
            start = ticking.control("push button", "开始")
            ticking.click(start)
            clicked = time.monotonic()
            cpu_before, wall_before = cpu_seconds(idle.process.pid), time.monotonic()
            wait_for(lambda: ticking.entries().count("ZB7730_AD") >= 32 * TICKS,
                     timeout=TICKS + 10, interval=0.2, what="%d passes" % TICKS)
            cpu = cpu_seconds(idle.process.pid) - cpu_before
            wall = time.monotonic() - wall_before
            conversions = [c for c in ticking.calls() if c[1] == "ZB7730_AD"]
            pass_starts = [conversions[i][0] for i in range(0, 32 * TICKS, 32)]
        finally:
            if ticking:
                ticking.stop()
            idle.stop()
        periods = [b - a for a, b in zip(pass_starts, pass_starts[1:])]
        deviations = [abs(p - 1.0) * 1000 for p in periods]
        rows.append(("first pass after Start (ms)", 1000 * (pass_starts[0] - clicked), 1000.0,
                     None))
        rows.append(("period, median deviation from 1000 ms (ms)",
                     statistics.median(deviations), 1.0, None))
        rows.append(("period, worst deviation from 1000 ms (ms)", max(deviations), 5.0, None))
        rows.append(("60th pass after Start minus 60 s (ms)",
                     1000 * (pass_starts[60] - clicked - 60.0), 5.0, None))
        rows.append(("CPU while acquiring on the simulated board (% of one core)",
                     100.0 * cpu / wall, 0.2, None))
    finally:
        session.close()
    print(json.dumps(rows))


if __name__ == "__main__":
    main(*sys.argv[1:5])

"""Runs the real panel on the simulated board, acquiring, for a while, and reports how its
resident memory moves. Fails if it grew by 1 % or more after the first minute's warm-up."""

import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from harness import Panel, Session, wait_for  # noqa: E402

WARM_UP = 60  # seconds: caches of fonts, the accessibility bridge and the like fill up first
SAMPLE_EVERY = 10


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for %d" % pid)


def main(executable, simulated_board, minutes):
    session = Session()
    try:
        panel = Panel(session, executable, driver=simulated_board)
        try:
            panel.click(panel.control("push button", "开始"))
            wait_for(lambda: all(panel.box_texts()), what="the first readings")
            started = time.monotonic()
            end = started + 60 * float(minutes)
            baseline = None
            peak = 0
            while time.monotonic() < end:
                time.sleep(SAMPLE_EVERY)
                if panel.process.poll() is not None:
                    print("the panel ended early with status %d" % panel.process.returncode)
                    return 1
                kib = resident_kib(panel.process.pid)
                elapsed = time.monotonic() - started
                if baseline is None and elapsed >= WARM_UP:
                    baseline = kib
                peak = max(peak, kib) if baseline is not None else peak
                print("%6.0f s  %d KiB" % (elapsed, kib), flush=True)
            final = resident_kib(panel.process.pid)
            panel.close_box()
            status = panel.wait_exit()
            growth = 100.0 * (final - baseline) / baseline
            print("resident after warm-up %d KiB, at the end %d KiB, peak %d KiB: %+.2f %%; "
                  "exit status %d" % (baseline, final, peak, growth, status))
            return 0 if growth < 1.0 and status == 0 else 1
        finally:
            panel.stop()
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))

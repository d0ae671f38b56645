"""Runs the real panel on the simulated board, acquiring, for a while, and reports how its
resident memory moves. Fails if it grew by 1 % or more after the first minute's warm-up."""

import argparse
import sys
import time

from tests.support.panel import acquiring_panel
from tests.support.process import status_kib

# Seconds before the baseline: caches of fonts, the accessibility bridge and the like fill up
# first. A run shorter than four minutes takes its first quarter.
WARM_UP = 60
SAMPLE_EVERY = 10


def resident_kib(pid):
    kib = status_kib(pid, "VmRSS")
    if not kib:
        raise RuntimeError("no VmRSS for %d" % pid)
    return kib


def main(executable, simulated_board, minutes):
    with acquiring_panel(executable, simulated_board) as panel:
        started = time.monotonic()
        end = started + 60 * float(minutes)
        warm_up = min(WARM_UP, 15 * float(minutes))
        baseline = None
        peak = 0
        while time.monotonic() < end:
            time.sleep(SAMPLE_EVERY)
            if panel.process.poll() is not None:
                print("the panel ended early with status %d" % panel.process.returncode)
                return 1
            kib = resident_kib(panel.process.pid)
            elapsed = time.monotonic() - started
            if baseline is None and elapsed >= warm_up:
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


def positive_minutes(text):
    minutes = float(text)
    if not minutes > 0:
        raise ValueError(text)
    return minutes


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable")
    parser.add_argument("simulated_board")
    parser.add_argument("minutes", type=positive_minutes,
                        help="how long to run, a number of minutes above 0")
    arguments = parser.parse_args()
    sys.exit(main(arguments.executable, arguments.simulated_board, arguments.minutes))

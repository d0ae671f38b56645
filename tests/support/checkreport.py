"""What the whole-program tests of torva5820-read --check share: the two example limits files,
the report's columns, the report read back, the checks of a limits file read independently of
the program, and what the simulated board reads on its steady channels."""

import csv
import io
import os
from fractions import Fraction

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The example that a build installs, which passes on the simulated board, and the one that fails
# there on the checks its comments name.
SHIPPED_LIMITS = os.path.join(SOURCE, "packaging", "simulated-board-limits.csv")
FAILING_LIMITS = os.path.join(SOURCE, "tests", "support", "simulated-board-failing-limits.csv")
FAILING_CHECKS = [(3, "1"), (28, "1"), (1, "4")]

REPORT_COLUMNS = ["channel", "gain", "expected_mv", "tolerance_mv", "passes", "mean_mv",
                  "error_mv", "error_lsb", "stdev_mv", "result", "program", "version",
                  "simulated", "limits_file", "limits_sha256", "started", "ended", "serial",
                  "operator"]

# The simulated board's steady inputs, channels 0 to 5 (sim/simulatedboard.cpp).
STEADY_MILLIVOLTS = [0, 1000, 2500, 5000, 7500, 9990]


def report_rows(text, header=True):
    """The report's rows as dicts by column; its header, when it has one, checked first."""
    table = list(csv.reader(io.StringIO(text, newline="")))
    if header:
        assert table[0] == REPORT_COLUMNS, table[0]
        table = table[1:]
    return [dict(zip(REPORT_COLUMNS, row, strict=True)) for row in table]


def limits_checks(path):
    """The checks of the limits file at `path` as (channel, gain), in the order measured: by gain,
    then by channel. Read with Python's csv module, for the examples' plain forms."""
    with open(path, encoding="utf-8-sig", newline="") as limits:
        lines = [line for line in limits if line.strip() and not line.lstrip().startswith("#")]
    checks = []
    for row in csv.DictReader(lines):
        for item in row["channel"].split(","):
            first, _, last = item.partition("-")
            checks += [(channel, row["gain"]) for channel in range(int(first), int(last or first) + 1)]
    return sorted(checks, key=lambda check: (int(check[1]), check[0]))


def millivolts_text(value):
    """A Fraction of millivolts as exact decimal text, as the report writes the levels."""
    whole, rest = divmod(value, 1)
    text = str(whole)
    digits = ""
    while rest:
        rest *= 10
        digit, rest = divmod(rest, 1)
        digits += str(digit)
    return text + ("." + digits if digits else "")


def simulated_steady_reading(channel, gain):
    """What the simulated board reads on steady channel `channel` at `gain`, in millivolts: the
    input times the gain as a whole code, rounded half away from zero, and clipped at full
    scale."""
    code = min(int(Fraction(STEADY_MILLIVOLTS[channel] * int(gain) * 4096, 10000) + Fraction(1, 2)),
               4095)
    return Fraction(code * 10000, 4096)

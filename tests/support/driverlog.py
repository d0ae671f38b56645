"""The scripted driver double's log, one line a call, and what the double answers."""

import os
from fractions import Fraction


def driver_calls(log_path):
    """The calls in the driver double's log: (seconds on the double's clock, entry point,
    [arguments], result) each, a line still being written left out."""
    if not os.path.exists(log_path):
        return []
    calls = []
    with open(log_path) as log:
        for line in log:
            if not line.endswith("\n"):
                break
            fields, result = line.split(" -> ")
            stamp, entry, *arguments = fields.split()
            calls.append((int(stamp) / 1e9, entry, [int(a) for a in arguments], int(result)))
    return calls


def conversions(calls):
    """The ZB7730_AD calls among `calls`."""
    return [call for call in calls if call[1] == "ZB7730_AD"]


def passes(calls):
    """The whole passes among `calls`, each the list of its 32 conversions."""
    converted = conversions(calls)
    return [converted[i:i + 32] for i in range(0, len(converted) - 31, 32)]


def double_reading(channel, gain, pass_number):
    """What the double answers by default (see driverdouble.h)."""
    return 0x7ABCF000 | (channel * 100 + gain * 10 + pass_number % 10)


def readout_text(raw_code, separator="."):
    """The readout of a raw code, from exact fractions: its low 12 bits times 10000 / 4096."""
    value = Fraction((raw_code & 0xFFF) * 10000, 4096)
    whole, rest = divmod(value, 1)
    text = str(whole)
    if rest:
        digits = ""
        while rest:
            rest *= 10
            digit, rest = divmod(rest, 1)
            digits += str(digit)
        text += separator + digits
    return text

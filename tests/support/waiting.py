"""Waiting for a condition with a deadline, never for a fixed time."""

import time

DEADLINE = 15.0  # seconds to wait for anything that should happen at once


def pump_events():
    """Lets the accessibility client take in what the bus announced: new applications, windows."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, timeout=DEADLINE, interval=0.02, what="condition"):
    """Polls `condition` until it returns something true, or fails after `timeout` seconds."""
    end = time.monotonic() + timeout
    while True:
        pump_events()
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out after %.1f s waiting for %s (last seen: %r)"
                                 % (timeout, what, value))
        time.sleep(interval)

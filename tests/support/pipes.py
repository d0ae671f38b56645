"""A pipe that the program under test writes into and no one reads, as a collector that hangs."""

import array
import fcntl
import os
import termios
import time

F_GETPIPE_SZ = 1032


def pipe_held_up(read_end, program, settled):
    """Whether the pipe is filled (a pipe takes a line into a page of its own when the last has no
    room, so that it refuses more when well short of its capacity) and `program` (a ProgramRun on
    the double, started) has made no pass for `settled` s, asleep all along rather than kept from
    running by a busy machine: it waits to write a line that the pipe cannot take."""
    capacity = fcntl.fcntl(read_end, F_GETPIPE_SZ)
    waiting = array.array("i", [0])
    fcntl.ioctl(read_end, termios.FIONREAD, waiting)
    if waiting[0] < capacity // 2 or not asleep(program.process.pid):
        return False
    before = len(program.passes())
    time.sleep(settled)
    return len(program.passes()) == before and asleep(program.process.pid)


def asleep(pid):
    """Whether process `pid` is waiting for something, not running or ready to run."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rpartition(")")[2].split()[0] == "S"
    except FileNotFoundError:
        return False


def read_all(read_end):
    """What the pipe holds, once the program that wrote into it has ended."""
    out = b""
    while chunk := os.read(read_end, 65536):
        out += chunk
    return out


def assert_held_line_abandoned(test, out, line_end, program):
    """That `out`, what the pipe held once `program` (a ProgramRun on the double) ended, is the
    header and whole lines ended in `line_end`, one for each pass but the last, whose line the
    pipe held up and the stop abandoned; and that the board was opened and closed once."""
    lines = out.split(line_end)
    test.assertEqual(lines.pop(), b"", "the last line was cut short")
    test.assertEqual(lines[0].split(b",")[:2], [b"time", b"ch00"])
    test.assertTrue(all(line.count(b",") == 32 for line in lines), out[-500:])
    test.assertEqual(len(lines) - 1, len(program.passes()) - 1)
    entries = program.entries()
    test.assertEqual(entries[0], "ZB7730_Open")
    test.assertEqual(entries.count("ZB7730_Close"), 1)
    test.assertEqual(entries[-1], "ZB7730_Close")

"""A program's standard error on a pseudo-terminal of a given width, and what a person sees there:
the bytes it wrote replayed as a terminal lays them out, each carriage return, erase to the end of
the line and wrap at the last column taken as a terminal takes it."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time
import unicodedata


def columns_of(text):
    """The columns `text` takes on a terminal: a wide or full-width character two, any other one."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def open_terminal(columns, rows=24, newlines_as_written=False):
    """A pseudo-terminal `columns` wide and `rows` high: (the side the test reads, the side the
    program writes). With `newlines_as_written`, a line feed comes through as it was written
    rather than as a terminal's CR LF."""
    master, side = pty.openpty()
    fcntl.ioctl(side, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    if newlines_as_written:
        attributes = termios.tcgetattr(side)
        attributes[1] &= ~termios.ONLCR
        termios.tcsetattr(side, termios.TCSANOW, attributes)
    return master, side


def read_until_closed(master, process, deadline=60, on_chunk=None):
    """Everything written to the terminal until the program has ended and closed it; `on_chunk`,
    if given, is called with what was read so far, as it comes."""
    shown = b""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if not select.select([master], [], [], 0.05)[0]:
            if process.poll() is not None and not select.select([master], [], [], 0.2)[0]:
                break
            continue
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the program has ended, and the terminal with it
            break
        if not chunk:
            break
        shown += chunk
        if on_chunk:
            on_chunk(shown)
    else:
        process.send_signal(signal.SIGKILL)
        raise AssertionError("the program did not end within %d s: %r" % (deadline, shown[-300:]))
    os.close(master)
    return shown.decode()


class Screen:
    """Text replayed onto a terminal `columns` wide: `lines`, each row as shown, a row the one
    before wrapped onto joined to it, and `wrapped`, whether any text ran past the last column."""

    def __init__(self, columns):
        self.columns = columns
        self.rows = [[]]
        self.continues = [False]  # whether each row goes on from the one before
        self.row = self.column = 0
        self.wrapped = False

    def write(self, text):
        index = 0
        while index < len(text):
            c = text[index]
            if text.startswith("\x1b[K", index):
                del self.rows[self.row][self.column:]
                index += 3
                continue
            index += 1
            if c == "\r":
                self.column = 0
            elif c == "\n":
                self.next_row(False)
            else:
                width = columns_of(c)
                if self.column + width > self.columns:
                    self.wrapped = True
                    self.next_row(True)
                cells = self.rows[self.row]
                cells.extend([None] * (self.column + width - len(cells)))
                cells[self.column] = c
                for cell in range(self.column + 1, self.column + width):
                    cells[cell] = ""  # the second column of a wide character
                self.column += width
        return self

    def next_row(self, continues):
        self.row += 1
        self.column = 0
        if self.row == len(self.rows):
            self.rows.append([])
            self.continues.append(continues)

    @property
    def lines(self):
        lines = []
        for cells, continues in zip(self.rows, self.continues):
            # A row that wrapped is full to its last column, its blanks part of the line.
            text = "".join(cell if cell else " " if cell is None else "" for cell in cells)
            if continues:
                lines[-1] += text
            else:
                lines.append(text)
        lines = [line.rstrip(" ") for line in lines]
        while lines and not lines[-1]:
            lines.pop()
        return lines

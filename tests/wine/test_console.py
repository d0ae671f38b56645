"""The Windows programs typed at a command prompt on a technician's Chinese 64-bit Windows, with
only their output or only their messages redirected to a file: what the file then holds, in the
encoding the programs promise (UTF-8 with Windows' line ends), and what the console shows, read
back from its screen."""

import os
import subprocess
import unittest

from tests.support import driverlog, xwindows
from tests.support.reports import READER_NO_BOARD, load_report
from tests.support.readertexts import usage_error
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_RUN, DOUBLE, chinese_64bit_session, geometry,
                                     program_folder, tearDownModule)  # noqa: F401

HEADER = ",".join(["time"] + ["ch%02d" % channel for channel in range(3)])
# A usage error: what is wrong, in Chinese then English, then where to read more.
USAGE_ERROR = usage_error("--gain 只取 1、2、4 或 8，不能是“3”。", '--gain takes 1, 2, 4 or 8, not "3"')
# Qt's warning, on standard error, for each icon of a message box that Wine's Chinese Windows
# does not hand over: Wine's alone.
WINE_ICON_WARNING = "QPixmap::fromWinHICON(), failed to GetIconInfo() (无效光标句柄。)"


class CommandPromptTest(unittest.TestCase):
    def run_typed(self, name, typed, script=None, driver=DOUBLE, answer_box=False):
        """Types `typed` (the program `name` with its arguments and a redirection) at a command
        prompt in the program's folder, as a technician does; what the console then shows, the
        status cmd.exe ends with, the file that the redirection names (its bytes, None if there
        is none) and the double's log."""
        wine = chinese_64bit_session()
        run = ProgramRun(program_folder(), driver, script, wine_session=wine, name=name)
        self.addCleanup(run.stop)
        screen = os.path.join(run.root, "screen.txt")
        # cmd.exe takes the line after /c as typed: the quotes around it go.
        process = subprocess.Popen(["wine", CONSOLE_RUN, windows_path(screen), "cmd", "/c",
                                    typed], env=run.env, cwd=run.folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        if answer_box:
            self.answer_message_box(wine, process)
        self.assertEqual(process.wait(DEADLINE), 0, process.stderr.read())
        with open(screen, encoding="utf-8") as shown:
            codepage, status, text = shown.read().split("\n", 2)
        self.assertEqual(codepage, "codepage 936")
        redirected = os.path.join(run.folder, typed.rsplit(" ", 1)[1])
        if os.path.exists(redirected):
            with open(redirected, "rb") as file:
                written = file.read()
        else:
            written = None
        return text.rstrip("\n"), int(status.split()[1]), written, run.log_path

    def answer_message_box(self, wine, process):
        """Presses Return in the panel's message box, through the X server, until the program
        has ended."""
        title = geometry().application_title

        def answered():
            box = xwindows.first_shown_window(wine.env, name=title)
            if box:
                subprocess.run(["xdotool", "windowfocus", "--sync", box, "key", "Return"],
                               env=wine.env, capture_output=True)
            try:
                process.wait(2)
                return True
            except subprocess.TimeoutExpired:
                return False
        wait_for(answered, timeout=DEADLINE, interval=0, what="the message box answered")

    def reader_cases(self):
        """Each case: the arguments, the double's script, the status and the messages."""
        return {"two passes": (["-n", "2", "-i", "0", "-c", "0-2"], None, 0, ""),
                "no board": ([], {"OPEN_RESULT": "0"}, 2, READER_NO_BOARD),
                "a usage error": (["--gain", "3"], None, 64, USAGE_ERROR)}

    def test_the_reader_with_only_its_readings_redirected(self):
        # The readings in the file, UTF-8 with CR LF; the messages on the console, whole.
        for name, (arguments, script, status, messages) in self.reader_cases().items():
            with self.subTest(name):
                screen, cmd_status, written, log = self.run_typed(
                    "torva5820-read.exe", " ".join(["torva5820-read.exe", *arguments,
                                                    ">", "readings.csv"]), script)
                # The status line, shown while the readings go to a file, is gone at the end.
                self.assertEqual((cmd_status, screen), (status, messages.rstrip("\n")))
                if name == "two passes":
                    lines = written.decode("utf-8").split("\r\n")
                    self.assertEqual(lines.pop(), "")
                    self.assertEqual(lines[0], HEADER)
                    self.assert_readings(lines[1:], log)
                else:
                    self.assertEqual(written, b"")

    def test_the_reader_with_only_its_messages_redirected(self):
        # The messages in the file, whole, UTF-8 with CR LF; the readings on the console.
        for name, (arguments, script, status, messages) in self.reader_cases().items():
            with self.subTest(name):
                screen, cmd_status, written, log = self.run_typed(
                    "torva5820-read.exe", " ".join(["torva5820-read.exe", *arguments,
                                                    "2>", "errors.txt"]), script)
                self.assertEqual(cmd_status, status)
                self.assertEqual(written, messages.replace("\n", "\r\n").encode("utf-8"))
                if name == "two passes":
                    lines = screen.split("\n")
                    self.assertEqual(lines[0], HEADER)
                    self.assert_readings(lines[1:], log)
                else:
                    self.assertEqual(screen, "")

    def assert_readings(self, lines, log):
        """`lines` are the passes the double's log shows, each its readings."""
        passes = driverlog.passes(driverlog.driver_calls(log))
        self.assertEqual(len(lines), len(passes))
        self.assertEqual(len(passes), 2)
        for number, line in enumerate(lines):
            self.assertEqual(line.split(",")[1:], [
                driverlog.readout_text(driverlog.double_reading(channel, 0, number))
                for channel in range(3)])

    def test_the_panel_with_its_report_redirected_or_not(self):
        # No driver beside the program or in the system folder: the report on standard error, as
        # in the message box, on the console or whole in the file, in UTF-8 with CR LF.
        for redirection, into in ((">", "the console"), ("2>", "the file")):
            with self.subTest(redirection=redirection):
                screen, status, written, log = self.run_typed(
                    "torva5820-test.exe", "torva5820-test.exe %s output.txt" % redirection,
                    driver=None, answer_box=True)
                folder = windows_path(os.path.join(os.path.dirname(log), "program"))
                report = load_report("ZB7730.dll", [folder + "\\ZB7730.dll",
                                                    "C:\\windows\\syswow64\\ZB7730.dll"],
                                     "找不到模块。 (126)", folder)
                self.assertEqual(status, 1)
                if into == "the console":
                    self.assertEqual(written, b"")
                    messages = screen + "\n"
                else:
                    self.assertEqual(screen, "")
                    self.assertNotIn(b"\n", written.replace(b"\r\n", b""))
                    messages = written.decode("utf-8", errors="replace").replace("\r\n",
                                                                                  "\n")
                self.assertEqual(messages[:len(report) + 1], report + "\n")
                self.assertEqual(set(messages[len(report) + 1:].splitlines()) -
                                 {WINE_ICON_WARNING}, set())

if __name__ == "__main__":
    unittest.main()

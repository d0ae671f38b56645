"""The Windows programs typed at a command prompt on a technician's Chinese 64-bit Windows, with
only their output or only their messages redirected to a file: what the file then holds, in the
encoding the programs promise (UTF-8 with Windows' line ends), and what the console shows, read
back from its screen; the reader's usage there and on an English 32-bit Windows, and the line
that ends its run."""

import os
import re
import subprocess
import unittest

from tests.support import driverlog, xwindows
from tests.support.reports import READER_NO_BOARD, load_report
from tests.support.readertexts import WINDOWS_HELP, closing_line, usage_error
from tests.support.runner import ProgramRun
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (CONSOLE_RUN, DOUBLE, chinese_64bit_session, geometry,
                                     program_folder, session, tearDownModule)  # noqa: F401

HEADER = ",".join(["time"] + ["ch%02d" % channel for channel in range(3)])
# A usage error: what is wrong, in Chinese then English, then where to read more.
USAGE_ERROR = usage_error("--gain 只取 1、2、4 或 8，不能是“3”。", '--gain takes 1, 2, 4 or 8, not "3"')
# Qt's warning, on standard error, for each icon of a message box that Wine's Chinese Windows
# does not hand over: Wine's alone.
WINE_ICON_WARNING = "QPixmap::fromWinHICON(), failed to GetIconInfo() (无效光标句柄。)"
# The reader's status line in Chinese, of a run with a duration.
CHINESE_STATUS_LINE = re.compile(r"torva5820-read: 已读 \d+ 次，用时 0:00:0\d，剩余 0:00:0\d，"
                                 r"跳过 \d+ 个时间点")


class CommandPromptTest(unittest.TestCase):
    def run_typed(self, name, typed, script=None, driver=DOUBLE, answer_box=False, wine=None,
                  codepage=936, watch=False, width=None):
        """Types `typed` (the program `name` with its arguments and, last, a redirection or the
        file it writes) at a command prompt in the program's folder, as a technician does, on a
        Chinese 64-bit Windows unless `wine` is another; what the console then shows, the status
        cmd.exe ends with, the file named last (its bytes, None if there is none) and the
        double's log; with `watch`, also each text shown under the cursor while it ran. The
        console is `width` columns wide, else wide enough that nothing wraps."""
        wine = wine or chinese_64bit_session()
        run = ProgramRun(program_folder(), driver, script, wine_session=wine, name=name)
        self.addCleanup(run.stop)
        screen = os.path.join(run.root, "screen.txt")
        # cmd.exe takes the line after /c as typed: the quotes around it go.
        process = subprocess.Popen(["wine", CONSOLE_RUN, *(["--watch"] if watch else []),
                                    *(["--width", str(width)] if width else []),
                                    windows_path(screen), "cmd", "/c", typed], env=run.env,
                                   cwd=run.folder, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        if answer_box:
            self.answer_message_box(wine, process)
        self.assertEqual(process.wait(DEADLINE), 0, process.stderr.read())
        with open(screen, encoding="utf-8") as shown:
            shown_codepage, status, text = shown.read().split("\n", 2)
        self.assertEqual(shown_codepage, "codepage %d" % codepage)
        text, _, seen = text.partition("seen\n")
        redirected = os.path.join(run.folder, typed.rsplit(" ", 1)[1])
        if os.path.exists(redirected):
            with open(redirected, "rb") as file:
                written = file.read()
        else:
            written = None
        result = text.rstrip("\n"), int(status.split()[1]), written, run.log_path
        return result + (seen.splitlines(),) if watch else result

    def answer_message_box(self, wine, process):
        """Presses Return in the panel's message box, through the X server, until the program
        has ended."""
        title = geometry().application_title
        xwindows.press_return_until_ended(
            wine.env, process, lambda: xwindows.first_shown_window(wine.env, name=title), 2,
            DEADLINE, "the message box answered")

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
                # The status line, on while the readings go to a file, gives way at the end to
                # the line of the passes written, to standard output as the reader sees it.
                if name == "two passes":
                    messages = closing_line("zh", 2, None)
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

    def test_the_readers_usage_at_a_command_prompt(self):
        # Whole, in Windows' words, in the display language: Chinese on the technician's Chinese
        # 64-bit Windows, English on an English 32-bit one; in an 80-column console, as Windows
        # opens one.
        for language, wine, codepage in (("zh", chinese_64bit_session(), 936),
                                         ("en", session(), 437)):
            with self.subTest(language):
                screen, status, written, log = self.run_typed(
                    "torva5820-read.exe", "torva5820-read.exe --help", wine=wine,
                    codepage=codepage, width=80)
                self.assertEqual((status, written), (0, None))
                self.assertEqual(screen, WINDOWS_HELP[language].rstrip("\n"))
                self.assertFalse(os.path.exists(log), "the board was opened")

    def test_the_readers_run_ends_with_where_the_readings_went(self):
        # A technician's run into a file named in Chinese: the status line while it reads, then
        # in its place the passes written and the file's full path.
        screen, status, written, log, seen = self.run_typed(
            "torva5820-read.exe", "torva5820-read.exe -d 3 -o 读数.csv", watch=True)
        # Three passes, but for a grid point that a busy machine made a pass skip.
        passes = len(driverlog.passes(driverlog.driver_calls(log)))
        self.assertEqual(status, 0, seen)
        self.assertIn(passes, (1, 2, 3))
        self.assertEqual(len(written.decode("utf-8").split("\r\n")), 1 + passes + 1)
        path = windows_path(os.path.join(os.path.dirname(log), "program", "读数.csv"))
        self.assertEqual(screen, closing_line("zh", passes, path).rstrip("\n"))
        # Under the cursor while it ran: the status line, perhaps the closing line as written.
        status_lines = [line for line in seen if line != screen]
        self.assertTrue(status_lines, seen)
        for line in status_lines:
            self.assertIsNotNone(CHINESE_STATUS_LINE.fullmatch(line), line)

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

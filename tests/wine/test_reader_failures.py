"""torva5820-read.exe's report of an output it could not create or write, under Wine, for each
cause a user meets (a full disk, >&-, -o ., a read-only file, a folder that is not there, a name
Windows refuses, a file past ulimit -f, which Wine gives as a general failure, a file that
another program holds open as Excel does), whole, in an English and a Chinese Windows: the
advice for the cause, and Windows' reason in the user's language on the Chinese line, in English
on the English one. And the log a run writes, read while it runs as a viewer (Notepad, Excel)
opens it.

A read-only disk is not made here: Wine's server, which opens the files, runs outside any mount
namespace of the test's; the code's cause is held by tst_outputfailure."""

import os
import resource
import signal
import subprocess
import unittest

from tests.support import driverlog
from tests.support.programs import built
from tests.support.reports import reader_cannot_create, reader_write_failure
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, windows_path
from tests.support.winesuite import (DOUBLE, chinese_session, program_folder, session,
                                     tearDownModule)  # noqa: F401

VIEW_FILE = built("view_file")
HOLD_FILE = built("hold_file")
# Windows' reasons as Wine gives them, Chinese then English, by code.
WINE_REASONS = {
    3: ("找不到路径。", "Path not found."),
    5: ("访问被拒绝。", "Access denied."),
    6: ("无效的句柄。", "Invalid handle."),
    31: ("一般性错误。", "General failure."),
    32: ("共享冲突。", "Sharing violation."),
    112: ("磁盘满。", "Disk full."),
    123: ("无效名字。", "Invalid name."),
}
# The readings appended to a file this near the limit reach it before the double's log does.
FILE_SIZE_LIMIT = 65536
EARLIER = b"earlier readings\r\n" * 3500
# Last run's log, open in Excel when the reader is run again into it.
LAST_RUN = b"time,ch00\r\n2027-01-03T09:00:00+08:00,1234.5\r\n"


def limited_file_size():
    # Wine under a limit, its SIGXFSZ ignored as a Windows program cannot, fails the write.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE,
                       (FILE_SIZE_LIMIT, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))


def closed_output():
    os.close(1)


# name: the reader's arguments, how its standard output is given, whether the failure is a file
# that cannot be created, Windows' code, the cause, and the file the report names (none for
# standard output).
CASES = {
    "/dev/full": (["-n", "3", "-i", "10"], "/dev/full", False, 112, "no space", None),
    "ulimit -f": (["-n", "0", "-i", "0"], limited_file_size, False, 31, "other", None),
    ">&-": (["-n", "3", "-i", "10"], closed_output, False, 6, "not open", None),
    "-o .": (["-n", "1", "-o", "."], None, True, 5, "a folder", "."),
    "a read-only file": (["-n", "1", "-o", "read-only.csv"], None, True, 5, "no permission",
                         "read-only.csv"),
    "a folder that is not there": (["-n", "1", "-o", "没有的文件夹\\run.csv"], None, True, 3,
                                   "no folder", "没有的文件夹\\run.csv"),
    "a name Windows refuses": (["-n", "1", "-o", "a<b.csv"], None, True, 123, "other",
                               "a<b.csv"),
    "a file open in Excel": (["-n", "1", "-o", "log.csv"], None, True, 32, "in use", "log.csv"),
}


class ReaderFailureTest(unittest.TestCase):

    def reader(self, wine_session, *arguments):
        run = ProgramRun(program_folder(), DOUBLE, wine_session=wine_session,
                         name="torva5820-read.exe", arguments=arguments)
        self.addCleanup(run.stop)
        return run

    def run_case(self, name, wine_session):
        """The reader run into the failure `name`: the finished process and its run."""
        arguments, output, creating, code, cause, file = CASES[name]
        run = self.reader(wine_session, *arguments)
        command, popen = run.command, {}
        if name == "a read-only file":
            if os.geteuid() == 0:
                self.skipTest("以 root 运行时，替 Wine 打开文件的 wineserver 可以写入只读文件。 / run as "
                              "root, the wineserver that opens files for Wine writes read-only "
                              "files too.")
            path = os.path.join(run.folder, "read-only.csv")
            open(path, "w").close()
            os.chmod(path, 0o444)
        elif name == "a file open in Excel":
            self.hold(run, "log.csv")
        elif name == "ulimit -f":
            # A command prompt's ">>" makes standard output a file that Windows opened.
            path = os.path.join(run.root, "readings.csv")
            with open(path, "wb") as existing:
                existing.write(EARLIER)
            command = ["wine", "cmd", "/c", "%s %s >> %s" % (
                windows_path(command[1]), " ".join(command[2:]), windows_path(path))]
            popen["stdout"] = subprocess.DEVNULL
        if callable(output):
            popen["preexec_fn"] = output
        elif output:
            popen["stdout"] = open(output, "wb")
            self.addCleanup(popen["stdout"].close)
        popen.setdefault("stdout", subprocess.PIPE)
        return subprocess.run(command, env=run.env, cwd=run.folder, stderr=subprocess.PIPE,
                              text=True, timeout=DEADLINE, **popen), run

    def hold(self, run, name):
        """The file `name` in the run's folder, with last run's log in it, held open by
        holdfile.exe until the test ends."""
        path = os.path.join(run.folder, name)
        with open(path, "wb") as log:
            log.write(LAST_RUN)
        said = os.path.join(run.root, "holdfile.out")
        with open(said, "wb") as out:
            holder = subprocess.Popen(["wine", HOLD_FILE, windows_path(path)], env=run.env,
                                      stdin=subprocess.PIPE, stdout=out, stderr=subprocess.PIPE)

        def release():
            # Its standard input closed, as communicate does, it closes the file and ends.
            _, err = holder.communicate(timeout=DEADLINE)
            self.assertEqual((holder.returncode, err), (0, b""))
        self.addCleanup(release)

        def held():
            with open(said, "rb") as out:
                return out.read().rstrip() == b"held" or holder.poll() is not None
        wait_for(held, timeout=DEADLINE, what="holdfile.exe to open " + name)
        if holder.poll() is not None:
            self.fail("holdfile.exe ended: %r" % (holder.communicate(),))

    def check_each_cause(self, wine_session, language):
        for name, (_, _, creating, code, cause, file) in CASES.items():
            with self.subTest(name):
                done, run = self.run_case(name, wine_session)
                chinese, english = ("%s (%d)" % (reason, code) for reason in WINE_REASONS[code])
                chinese = chinese if language == "zh" else english
                if creating:
                    expected = reader_cannot_create(file, chinese, cause, english)
                else:
                    expected = reader_write_failure(chinese, file, cause, english)
                self.assertEqual(done.stderr, expected)
                self.assertEqual(done.returncode, 73 if creating else 74)
                entries = run.entries() if os.path.exists(run.log_path) else []
                if name == "a file open in Excel":
                    with open(os.path.join(run.folder, "log.csv"), "rb") as log:
                        self.assertEqual(log.read(), LAST_RUN)
                if creating:
                    self.assertEqual(entries, [], "the board was opened")
                else:
                    self.assertEqual((entries[0], entries[-1], entries.count("ZB7730_Close")),
                                     ("ZB7730_Open", "ZB7730_Close", 1))

    def test_each_cause_in_english(self):
        self.check_each_cause(session(), "en")

    def test_each_cause_in_chinese(self):
        self.check_each_cause(chinese_session(), "zh")

    def test_a_running_log_can_be_read_by_a_viewer(self):
        run = self.reader(session(), "-n", "0", "-i", "50", "-c", "0", "-o", "log.csv")
        process = run.start(cwd=run.folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        wait_for(lambda: len(driverlog.passes(driverlog.driver_calls(run.log_path))) >= 2,
                 timeout=DEADLINE, what="two passes")
        viewed = subprocess.run(["wine", VIEW_FILE, windows_path(os.path.join(run.folder,
                                                                              "log.csv"))],
                                env=run.env, capture_output=True, timeout=DEADLINE)
        # Ctrl+C, as a user ends the log.
        process.send_signal(signal.SIGINT)
        _, err = process.communicate(timeout=DEADLINE)
        self.assertEqual((viewed.returncode, viewed.stderr), (0, b""))
        lines = viewed.stdout.split(b"\r\n")
        self.assertEqual(lines[0], b"time,ch00")
        self.assertGreaterEqual(len(lines), 3, viewed.stdout)
        self.assertEqual(process.returncode, 0, err)


if __name__ == "__main__":
    unittest.main()

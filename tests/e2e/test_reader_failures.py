"""torva5820-read's report of an output it could not create or write, for each cause a user
meets (a full disk, ulimit -f, >&-, -o ., a read-only file, a folder that is not there, a
read-only disk, a program that is running, anything else), whole, in an English and in a Chinese environment: the advice
for the cause, and the system's reason in the environment's language on the Chinese line, in
English on the English one."""

import errno
import gettext
import os
import re
import resource
import shutil
import subprocess
import tempfile
import unittest

from tests.support.programs import built
from tests.support.reports import (READER_CREATION_ADVICE, READER_WRITE_ADVICE,
                                   reader_cannot_create, reader_write_failure)
from tests.support.runner import ProgramRun

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
READER = built("reader")
DOUBLE = built("double")
# The system's reasons in Chinese: glibc's own catalogue (Debian's libc-l10n), which the program's
# C library reads as well.
LIBC_CATALOGUE = gettext.find("libc", languages=["zh_CN"])
# A read-only disk of the test's own: a folder mounted read-only over itself, in a mount
# namespace that the user's own namespace gives without privileges.
READ_ONLY_MOUNT = ['mount --bind "$0" "$0" && mount -o remount,ro,bind "$0" "$0" && exec "$@"']


def limited_file_size():
    resource.setrlimit(resource.RLIMIT_FSIZE,
                       (16384, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))


def closed_output():
    os.close(1)


def can_mount_read_only():
    folder = tempfile.mkdtemp(prefix="torva-mount-")
    try:
        return subprocess.run(["unshare", "-rm", "sh", "-c", *READ_ONLY_MOUNT, folder, "true"],
                              capture_output=True).returncode == 0
    except FileNotFoundError:
        return False
    finally:
        os.rmdir(folder)


# name: the reader's arguments (FOLDER for its folder), how its standard output is given, whether
# the failure is a file that cannot be created, the error, the cause, and the file the report
# names (none for standard output).
CASES = {
    "/dev/full": (["-n", "3", "-i", "10"], "/dev/full", False, errno.ENOSPC, "no space", None),
    "ulimit -f": (["-n", "0", "-i", "0", "-o", "readings.csv"], limited_file_size, False,
                  errno.EFBIG, "too large", "readings.csv"),
    ">&-": (["-n", "3", "-i", "10"], closed_output, False, errno.EBADF, "not open", None),
    "-o .": (["-n", "1", "-o", "."], None, True, errno.EISDIR, "a folder", "."),
    "a read-only file": (["-n", "1", "-o", "read-only.csv"], None, True, errno.EACCES,
                         "no permission", "read-only.csv"),
    "a folder that is not there": (["-n", "1", "-o", "没有的文件夹/run.csv"], None, True,
                                   errno.ENOENT, "no folder", "没有的文件夹/run.csv"),
    "a read-only disk": (["-n", "1", "-o", "read-only disk/run.csv"], None, True, errno.EROFS,
                         "read-only disk", "read-only disk/run.csv"),
    "a program that is running": (["-n", "1", "-o", "running"], None, True, errno.ETXTBSY,
                                  "in use", "running"),
    "a link to itself": (["-n", "1", "-o", "loop.csv"], None, True, errno.ELOOP, "other",
                         "loop.csv"),
}


class ReaderFailureTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.mkdtemp(prefix="torva-locales-")
        cls.read_only_mounts = can_mount_read_only()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales)

    def run_case(self, name, env):
        """The reader run into the failure `name`: its status, standard error and driver calls,
        or None where this machine cannot make it, with the reason skipped."""
        arguments, output, creating, code, cause, file = CASES[name]
        reader = ProgramRun(READER, DOUBLE, env=env, arguments=arguments)
        self.addCleanup(reader.stop)
        command, popen = reader.command, {}
        if name == "a read-only file":
            path = os.path.join(reader.folder, "read-only.csv")
            open(path, "w").close()
            os.chmod(path, 0o444)
            if os.geteuid() == 0:
                # root writes any file: the run is given no such power.
                command = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search",
                           *command]
        elif name == "a read-only disk":
            if not self.read_only_mounts:
                self.skipTest("这台机器不让本用户在自己的挂载命名空间里挂载只读文件夹（unshare -rm）。 / "
                              "this machine lets no user mount a folder read-only in a mount "
                              "namespace of their own (unshare -rm).")
            folder = os.path.join(reader.folder, "read-only disk")
            os.mkdir(folder)
            command = ["unshare", "-rm", "sh", "-c", *READ_ONLY_MOUNT, folder, *command]
        elif name == "a program that is running":
            self.run_program(os.path.join(reader.folder, "running"))
        elif name == "a link to itself":
            os.symlink("loop.csv", os.path.join(reader.folder, "loop.csv"))
        elif name == "ulimit -f":
            # The double's log would reach the limit first: it keeps none, and says it closed.
            del reader.env["ZB7730_DOUBLE_LOG"]
            reader.env["ZB7730_DOUBLE_CLOSING"] = os.path.join(reader.root, "closing")
        if callable(output):
            popen["preexec_fn"] = output
        elif output:
            popen["stdout"] = open(output, "wb")
            self.addCleanup(popen["stdout"].close)
        else:
            popen["stdout"] = subprocess.PIPE
        done = subprocess.run(command, env=reader.env, cwd=reader.folder, stderr=subprocess.PIPE,
                              text=True, timeout=60, **popen)
        return done, reader

    def run_program(self, path):
        """A copy of sleep at `path`, running until the test ends: Linux lets no one write a
        program while it runs."""
        shutil.copy2(shutil.which("sleep"), path)
        # Popen returns once the program is running.
        sleeper = subprocess.Popen([path, "600"])
        self.addCleanup(sleeper.wait)
        self.addCleanup(sleeper.kill)
        try:
            os.close(os.open(path, os.O_WRONLY))
        except OSError as error:
            if error.errno == errno.ETXTBSY:
                return
            raise
        self.skipTest("这台机器的内核允许写入正在运行的程序（ETXTBSY 不会出现）。 / this machine's kernel "
                      "lets a running program be written to (there is no ETXTBSY).")

    def check_each_cause(self, env, chinese_reason):
        for name, (_, _, creating, code, cause, file) in CASES.items():
            with self.subTest(name):
                done, reader = self.run_case(name, env)
                english = os.strerror(code)
                if creating:
                    expected = reader_cannot_create(file, chinese_reason(english), cause, english)
                else:
                    expected = reader_write_failure(chinese_reason(english), file, cause,
                                                    english)
                self.assertEqual(done.stderr, expected)
                self.assertEqual(done.returncode, 73 if creating else 74)
                if creating:
                    self.assertEqual(reader.entries(), [], "the board was opened")
                elif name == "ulimit -f":
                    self.assertTrue(os.path.exists(os.path.join(reader.root, "closing")),
                                    "the board was not closed")
                else:
                    entries = reader.entries()
                    self.assertEqual((entries[0], entries[-1], entries.count("ZB7730_Close")),
                                     ("ZB7730_Open", "ZB7730_Close", 1))

    def test_each_cause_in_english(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
        self.check_each_cause(dict(env, LC_ALL="C.UTF-8"), lambda english: english)

    def test_each_cause_in_chinese(self):
        # The locale is made for the test rather than installed on the machine.
        if not LIBC_CATALOGUE:
            self.skipTest("缺少 C 库的中文消息（Debian 的 libc-l10n）：scripts/setup 会装上它。 / "
                          "the C library's Chinese messages (Debian's libc-l10n) are missing: "
                          "scripts/setup installs them.")
        made = subprocess.run(["localedef", "-i", "zh_CN", "-f", "UTF-8",
                               os.path.join(self.locales, "zh_CN.UTF-8")], capture_output=True)
        if made.returncode not in (0, 1):  # 1: made, with warnings
            self.skipTest("无法生成 zh_CN.UTF-8 区域设置（Debian 的 locales）：scripts/setup 会装上它。 / "
                          "the zh_CN.UTF-8 locale cannot be made (Debian's locales): scripts/setup "
                          "installs it. " + made.stderr.decode())
        catalogue = gettext.GNUTranslations(open(LIBC_CATALOGUE, "rb"))
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
        env.update(LC_ALL="zh_CN.UTF-8", LOCPATH=self.locales)

        def chinese(english):
            reason = catalogue.gettext(english)
            self.assertNotEqual(reason, english, "no Chinese for it in the C library")
            return reason
        self.check_each_cause(env, chinese)

    def test_the_pages_quote_each_advice_as_the_reader_gives_it(self):
        # The manual page in English, wrapped as its source is; 说明.txt in Chinese, a line each.
        with open(os.path.join(SOURCE, "packaging", "torva5820-read.1.scd"),
                  encoding="utf-8") as page:
            manual = " ".join(page.read().split())
        with open(os.path.join(SOURCE, "packaging", "windows", "说明.txt"),
                  encoding="utf-8") as page:
            notes = re.sub(r"\n\s*", "", page.read())
        for table in (READER_CREATION_ADVICE, READER_WRITE_ADVICE):
            for cause, (chinese, english) in table.items():
                with self.subTest(cause=cause, english=english):
                    self.assertIn(english, manual)
                    self.assertIn(chinese, notes)


if __name__ == "__main__":
    unittest.main()

"""A program under test put beside a driver and started: copied into a folder of its own in a
temporary directory, the driver (the double, the simulated board, a broken one, or none) beside
it under the name the program loads, the double's log and script in its environment. On Linux
the program runs as it is; under Wine, from a copy of its whole Windows folder, in a
WineSession's prefix and X server.

    run = ProgramRun(executable, driver, script={"OPEN_RESULT": 0}, env=session.env)
    run = ProgramRun(program_folder, driver, wine_session=session, name="torva5820-read.exe",
                     arguments=["--passes", "3"])
    run.start(stdout=...) or run.start_logged() or run.run(); run.calls(); run.stop()
"""

import os
import shutil
import subprocess
import tempfile

from tests.support import driverlog
from tests.support.waiting import DEADLINE

LINUX_DRIVER = "libZB7730.so"
WINDOWS_DRIVER = "ZB7730.dll"


def windows_path(path):
    """A Linux path as a Windows program under Wine names it."""
    return "Z:" + path.replace("/", "\\")


class ProgramRun:
    """One program in a temporary directory (`root`): its folder (`folder`) with the program
    (`program`) and the driver in it, and the double's log (`log_path`) beside the folder.

    On Linux `program` is an executable, copied alone, and `env` (this process's environment
    unless given) is what it runs in. Under Wine, in `wine_session`, `program` is the program's
    folder, copied whole, `name` the program in it, and `env` (the session's unless given) what
    wine runs in. `script` sets the double's ZB7730_DOUBLE_* variables; `arguments` are the
    program's (`command`, the whole command line)."""

    deadline = DEADLINE  # for the program to end once asked to

    def __init__(self, program, driver=None, script=None, env=None, wine_session=None,
                 name=None, arguments=()):
        self.wine_session = wine_session
        self.process = None
        self.root = tempfile.mkdtemp(prefix="torva-run-")
        self.folder = os.path.join(self.root, "program")
        if wine_session:
            shutil.copytree(program, self.folder)
            self.program = os.path.join(self.folder, name)
            env = wine_session.env if env is None else env
        else:
            os.mkdir(self.folder)
            self.program = os.path.join(self.folder, os.path.basename(program))
            shutil.copy2(program, self.program)
            env = os.environ if env is None else env
        self.driver_path = os.path.join(self.folder,
                                        WINDOWS_DRIVER if wine_session else LINUX_DRIVER)
        if driver:
            shutil.copy2(driver, self.driver_path)
        self.log_path = os.path.join(self.root, "driver.log")
        self.env = dict(env, ZB7730_DOUBLE_LOG=self.path_for_program(self.log_path))
        for variable, value in (script or {}).items():
            self.env["ZB7730_DOUBLE_" + variable] = str(value)
        self.stderr_path = os.path.join(self.root, "stderr.txt")
        self.command = (["wine"] if wine_session else []) + [self.program, *arguments]

    def path_for_program(self, path):
        """`path` as the program names it: under Wine, a Windows path."""
        return windows_path(path) if self.wine_session else path

    # -- running it -------------------------------------------------------------------------
    def start(self, cwd=None, **popen):
        """Starts the program in `cwd`, else in this process's directory; the process."""
        self.process = subprocess.Popen(self.command, env=self.env, cwd=cwd, **popen)
        return self.process

    def start_logged(self, cwd=None):
        """Starts the program with its output going to files beside its folder, which never fill
        up and stall it as an unread pipe would; the process."""
        with open(os.path.join(self.root, "stdout.txt"), "w") as out, \
                open(self.stderr_path, "w") as err:
            return self.start(cwd, stdout=out, stderr=err)

    def run(self, text=True, timeout=60):
        """Runs the program to its end from this process's directory: (status, out, err)."""
        done = subprocess.run(self.command, env=self.env, capture_output=True, text=text,
                              timeout=timeout)
        return done.returncode, done.stdout, done.stderr

    @property
    def stderr(self):
        """What the program started with start_logged wrote to its standard error so far."""
        with open(self.stderr_path, encoding="utf-8", errors="replace") as err:
            return err.read()

    def wait_exit(self, timeout=None):
        return self.process.wait(timeout or self.deadline)

    def stop(self):
        """Ends the program if it still runs, and removes its directory."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        shutil.rmtree(self.root, ignore_errors=True)

    # -- the double's log -------------------------------------------------------------------
    def calls(self):
        """Driver calls so far: (seconds on the double's clock, entry point, [arguments],
        result)."""
        return driverlog.driver_calls(self.log_path)

    def entries(self):
        return [call[1] for call in self.calls()]

    def conversions(self):
        return driverlog.conversions(self.calls())

    def passes(self):
        """Whole passes so far, each the list of its 32 conversions."""
        return driverlog.passes(self.calls())

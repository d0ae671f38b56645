"""What a test process keeps to itself and what it leaves behind. No program that it starts has
the caller's desktop in its environment. Nothing of it stays in $TMPDIR once it has ended: its
tests passed or failed, its set-up failed with a session open, or it was killed, alone or as ctest
kills a suite at its deadline, with its X session or its Wine prefix and server. Nor does
scripts/busy leave a busy loop, however it is ended."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import unittest

from tests.support import isolation, process
from tests.support.waiting import wait_for

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUSY = os.path.join(ROOT, "scripts", "busy")
MARK = "TORVA_ISOLATION_TEST"
# A Wine prefix takes a while to make on a busy machine, and more to remove.
DEADLINE = 180.0
SESSIONS = {"an X session": "from tests.support.session import Session; s = Session()",
            "a Wine session": "from tests.support.wine import WineSession; s = WineSession()"}


def kill_as_ctest(pid):
    """As ctest ends a test past its TIMEOUT: the process stopped, then each of its children in
    turn, found by their parent's id, ended the same way, then the process killed by SIGKILL."""
    os.kill(pid, signal.SIGSTOP)
    for child in [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]:
        if process.parent(child) == pid:
            kill_as_ctest(child)
    os.kill(pid, signal.SIGKILL)


def marked(value):
    """The processes still running that were started with MARK=`value`."""
    return [int(pid) for pid in os.listdir("/proc") if pid.isdigit()
            and "%s=%s" % (MARK, value) in process.environment(int(pid))
            and process.running(int(pid))]


def left_in(directory):
    return sorted(os.path.relpath(os.path.join(folder, name), directory)
                  for folder, folders, files in os.walk(directory) for name in folders + files)


class IsolationTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.cases = 0
        self.fresh()

    def fresh(self):
        """A case's own $TMPDIR, empty, for the process under test, which must leave it as it
        found it, and its own mark in that process's environment."""
        self.cases += 1
        self.tmpdir = isolation.callers_directory("torva-caller-")
        self.addCleanup(shutil.rmtree, self.tmpdir, ignore_errors=True)
        self.value = "%d-%s-%d" % (os.getpid(), self.id().rsplit(".", 1)[1], self.cases)
        self.env = dict(os.environ, TMPDIR=self.tmpdir, **{MARK: self.value})

    def skip_without_wine(self, kind):
        if kind == "a Wine session" and not shutil.which("wineserver"):
            self.skipTest("Wine is not installed: scripts/setup --windows installs it")

    def test_a_suite_that_ends_leaves_nothing_in_tmpdir(self):
        suites = {
            "its tests passed and failed, a program's folder left": ("FAILED (failures=1)", """
                from tests.support import session
                from tests.support.runner import ProgramRun
                setUpModule, tearDownModule = session.setUpModule, session.tearDownModule
                class Suite(unittest.TestCase):
                    def test_passes(self):
                        session.shared_session()
                    def test_fails(self):
                        ProgramRun("/bin/true")
                        self.fail("as a test fails")
                """),
            "its set-up failed with its session open": ("FAILED (errors=1)", """
                from tests.support import session
                def setUpModule():
                    session.shared_session()
                    raise RuntimeError("a set-up that fails")  # no test runs
                class Suite(unittest.TestCase):
                    def test_never_run(self):
                        pass
                """),
            "a Wine session closed and another left open": ("OK", """
                import os, tempfile
                from tests.support.wine import WineSession
                class Suite(unittest.TestCase):
                    def test_sessions(self):
                        WineSession().close()
                        # Closed, it leaves neither its prefix nor its server's socket folder.
                        self.assertEqual([name for name in os.listdir(tempfile.gettempdir())
                                          if name.startswith(("wine-", "torva-wine-"))], [])
                        WineSession()
                """)}
        modules = tempfile.mkdtemp(prefix="torva-suites-")
        self.addCleanup(shutil.rmtree, modules)
        for kind, (outcome, suite) in suites.items():
            with self.subTest(kind):
                self.skip_without_wine("a Wine session" if "Wine" in kind else "")
                self.fresh()
                name = "suite_%d" % list(suites).index(kind)
                with open(os.path.join(modules, name + ".py"), "w") as module:
                    module.write("import unittest\n" + textwrap.dedent(suite))
                run = subprocess.run([sys.executable, "-W", "ignore", "-m", "unittest", name],
                                     cwd=ROOT, env=dict(self.env, PYTHONPATH=modules),
                                     capture_output=True, text=True, timeout=DEADLINE)
                # Its sessions started, and ended as the suite did.
                self.assertEqual((run.stderr.splitlines() or [""])[-1], outcome, run.stderr)
                # The process waits for its folder to go before it exits: nothing to wait for.
                self.assertEqual(left_in(self.tmpdir), [], run.stderr[-3000:])

    def test_a_killed_test_leaves_nothing_in_tmpdir(self):
        kills = {"SIGKILL to the test alone": lambda pid: os.kill(pid, signal.SIGKILL),
                 "as ctest at a deadline": kill_as_ctest}
        for kind, start in SESSIONS.items():
            for how, kill in kills.items():
                with self.subTest(kind=kind, killed=how):
                    self.skip_without_wine(kind)
                    self.fresh()
                    test = subprocess.Popen(
                        [sys.executable, "-c",
                         "import sys; %s; print(flush=True); sys.stdin.read()" % start],
                        cwd=ROOT, env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                        text=True)
                    self.addCleanup(test.stdin.close)
                    self.assertEqual(test.stdout.readline(), "\n", "the session did not start")
                    self.assertNotEqual(left_in(self.tmpdir), [], "the session made no folder")
                    kill(test.pid)
                    test.wait()
                    test.stdout.close()
                    try:
                        wait_for(lambda: not left_in(self.tmpdir) and not marked(self.value),
                                 timeout=DEADLINE, interval=0.2,
                                 what="the killed test's folders removed and processes ended")
                    except AssertionError:
                        pass  # what is left is told below
                    self.assertEqual(
                        {"left in $TMPDIR": left_in(self.tmpdir)[:20],
                         "still running": [process.command_line(pid)
                                           for pid in marked(self.value)]},
                        {"left in $TMPDIR": [], "still running": []})

    def test_the_callers_desktop_reaches_no_program_a_test_starts(self):
        # The caller's desktop, each variable a decoy that nothing else has.
        decoys = {name: "decoy-%s-%s" % (name.lower(), self.value)
                  for name in isolation.desktop_variables()}
        test = subprocess.Popen(
            [sys.executable, "-c", textwrap.dedent("""
                import subprocess, sys
                from tests.support.runner import ProgramRun
                ProgramRun("/bin/sleep", arguments=["600"]).start()
                subprocess.Popen(["sleep", "600"])
                print(flush=True)
                sys.stdin.read()
                """)],
            cwd=ROOT, env=dict(self.env, **decoys), stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: [kill_as_ctest(test.pid), test.wait()])
        self.assertEqual(test.stdout.readline(), "\n")
        started = [pid for pid in marked(self.value) if process.parent(pid) == test.pid]
        self.assertEqual(len(started), 2, "the programs started: %r" % started)
        reached = {process.command_line(pid):
                   sorted(set(process.environment(pid)) & {"%s=%s" % item
                                                            for item in decoys.items()})
                   for pid in started}
        self.assertEqual({program: found for program, found in reached.items() if found}, {})

    @staticmethod
    def end_busy(busy, value):
        """Ends what a failing case left: busy and its loops, by their ids."""
        for pid in marked(value):
            os.kill(pid, signal.SIGKILL)
        busy.wait()

    def test_busy_ended_leaves_no_loop(self):
        ways = {"SIGTERM": lambda pid: os.kill(pid, signal.SIGTERM),
                "SIGINT to it alone": lambda pid: os.kill(pid, signal.SIGINT),
                "SIGINT to its process group, as Ctrl+C": lambda pid: os.killpg(pid, signal.SIGINT),
                "SIGHUP to its process group": lambda pid: os.killpg(pid, signal.SIGHUP),
                "SIGKILL to it alone": lambda pid: os.kill(pid, signal.SIGKILL),
                "SIGKILL to its process group": lambda pid: os.killpg(pid, signal.SIGKILL),
                "as ctest at a deadline": kill_as_ctest}
        for way, kill in ways.items():
            with self.subTest(way):
                self.fresh()
                value = self.value
                busy = subprocess.Popen([BUSY, "-n", "2", "--", "sleep", "600"], env=self.env,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
                self.addCleanup(self.end_busy, busy, value)
                # The script, its two loops and the command.
                wait_for(lambda: len(marked(value)) == 4, what="busy's loops and command")
                kill(busy.pid)
                try:
                    wait_for(lambda: not marked(value), what="busy's processes to end")
                except AssertionError:
                    pass  # what still runs is told below
                self.assertEqual([process.command_line(pid) for pid in marked(value)], [])


if __name__ == "__main__":
    unittest.main()

"""What a test process keeps to itself, set up as tests.support is imported.

None of the caller's desktop: the variables through which a program would reach the caller's
display, buses, runtime directory or session manager are taken out of the process's
environment, so that no program a test starts, in a session or not, can find that desktop.

A temporary directory of its own, which TMPDIR and tempfile name for all that the tests and the
programs they start make there: session folders, Wine prefixes, program copies. It goes as the
process ends, however that is. At exit the process has it removed and waits; killed outright, as
ctest kills a suite at its deadline (SIGKILL to the test and to every process below it), it
cannot, and a watcher started outside its tree notices it gone, ends the Wine servers of its
prefixes (which would write into them) and removes the directory.

Run as a program, this file is that watcher: `python3 -I isolation.py DIRECTORY`, told on its
standard input, one JSON object a line until end of file, the Wine servers to end ({"wine":
ENVIRONMENT}) and other folders to remove ({"remove": PATH}).
"""

import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

DESKTOP_VARIABLES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                      "desktop-variables.txt")
# How long the watcher gives a Wine server to end, and the directory to go.
WATCHER_DEADLINE = 120.0

_watcher = None  # (the process that started it, the pipe to it, the pipe from it)
_callers_tmpdir = None
_callers_environment = None


def desktop_variables():
    with open(DESKTOP_VARIABLES_FILE) as names:
        return {line.strip() for line in names if line.strip() and not line.startswith("#")}


def isolate():
    """Takes the caller's desktop out of this process's environment and gives it a temporary
    directory of its own, once."""
    global _watcher, _callers_tmpdir, _callers_environment
    if _watcher is not None:
        return
    _callers_environment = dict(os.environ)
    for name in desktop_variables():
        os.environ.pop(name, None)
    _callers_tmpdir = tempfile.gettempdir()
    directory = tempfile.mkdtemp(prefix="torva-tmp-")
    to_watcher, from_process = os.pipe()
    to_process, from_watcher = os.pipe()
    # It leaves at once, its child going on under init: outside the tree that ctest kills.
    subprocess.run([sys.executable, "-I", os.path.abspath(__file__), directory], check=True,
                   stdin=to_watcher, stdout=from_watcher, cwd="/", start_new_session=True)
    os.close(to_watcher)
    os.close(from_watcher)
    _watcher = (os.getpid(), os.fdopen(from_process, "w"), os.fdopen(to_process, "rb"))
    atexit.register(_finish)
    os.environ["TMPDIR"] = directory
    tempfile.tempdir = directory
    # A runtime directory of the process's own, private as Qt wants it, for the programs that
    # run outside a session.
    runtime = os.path.join(directory, "runtime")
    os.mkdir(runtime, 0o700)
    os.environ["XDG_RUNTIME_DIR"] = runtime


def _tell_watcher(what):
    if _watcher is not None and _watcher[0] == os.getpid():
        _watcher[1].write(json.dumps(what) + "\n")
        _watcher[1].flush()


def end_wine_server_at_exit(environ):
    """Has the watcher end the Wine server of `environ`'s WINEPREFIX and TMPDIR (where the
    server keeps its socket) before it removes the directory, should the prefix still be
    there."""
    _tell_watcher({"wine": {name: environ[name] for name in ("WINEPREFIX", "TMPDIR")}})


def callers_directory(prefix):
    """A new folder in the caller's own TMPDIR rather than this process's, with a path as short
    as it can be (a test that gives it as TMPDIR to a process of its own); removed at exit as
    this process's directory is."""
    directory = tempfile.mkdtemp(prefix=prefix, dir=_callers_tmpdir)
    _tell_watcher({"remove": directory})
    return directory


def leave():
    """For a process about to run another program in its place (exec): its directory removed,
    and the environment it was given, for that program."""
    atexit.unregister(_finish)
    _finish()
    tempfile.tempdir = None
    return dict(_callers_environment)


def _finish():
    """At exit: the watcher told that this process is done, and waited for while it removes
    the directory."""
    owner, to_watcher, from_watcher = _watcher
    if owner != os.getpid():  # a forked child's exit: the directory is still in use
        return
    to_watcher.close()
    from_watcher.read()  # its end of file: done
    from_watcher.close()


def _end_wine_server(server):
    if not os.path.isdir(server["WINEPREFIX"]):
        return
    env = dict(os.environ, **server)
    for command in (["wineserver", "--kill"], ["wineserver", "--wait"]):
        try:
            subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=WATCHER_DEADLINE)
        except subprocess.TimeoutExpired:
            pass  # the removal below still runs, and says what it could not remove


def _remove(directory):
    """Removes `directory`, again while a program that is ending writes into it, until it is
    gone or the deadline has passed."""
    end = time.monotonic() + WATCHER_DEADLINE
    while os.path.lexists(directory):
        shutil.rmtree(directory, ignore_errors=True)
        if not os.path.lexists(directory):
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.1)
    return True


def _watch(directory):
    if os.fork():
        os._exit(0)
    servers, directories = [], []
    for line in sys.stdin:
        try:
            told = json.loads(line)
        except ValueError:
            continue  # a line cut short by the process's end
        if "wine" in told:
            servers.append(told["wine"])
        else:
            directories.append(told["remove"])
    for server in servers:
        _end_wine_server(server)
    for directory in [*directories, directory]:
        if _remove(directory):
            continue
        print("测试的临时文件夹 %s 在 %.0f 秒内没能删除：请查看是哪个程序还在写入它，"
              "结束该程序后手动删除该文件夹。\n"
              "The tests' temporary folder %s could not be removed within %.0f s: see which "
              "program still writes into it, end it and remove the folder by hand."
              % (directory, WATCHER_DEADLINE, directory, WATCHER_DEADLINE), file=sys.stderr)


if __name__ == "__main__":
    _watch(sys.argv[1])

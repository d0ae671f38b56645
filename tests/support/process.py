"""Figures of a running process, from /proc, and children that end with the test process."""

import ctypes
import os
import signal

PR_SET_PDEATHSIG = 1
_LIBC = ctypes.CDLL(None, use_errno=True)  # loaded before any fork: a child only calls it


def status_kib(pid, field):
    """A memory figure of /proc/PID/status in KiB (VmRSS, VmHWM); 0 if it has none."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """User and system CPU seconds used so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def parent(pid):
    """The parent process id of `pid`, or None once it has gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return None


def descendants(pid):
    """The processes that `pid` started and those they started in turn, as /proc shows them now:
    children first, then theirs."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            children.setdefault(parent(int(entry)), []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(0), []):
            found.append(child)
            queue.append(child)
    return found


def running(pid):
    """Whether `pid` still runs: neither gone nor a zombie left for its parent to reap."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


def command_line(pid):
    """The command line of `pid` as one string; empty once it has gone."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except (FileNotFoundError, ProcessLookupError):
        return ""


def environment(pid):
    """The environment that `pid` was started with, as NAME=VALUE strings; empty once it has
    gone, or where this process may not read it."""
    try:
        with open("/proc/%d/environ" % pid, "rb") as environ:
            return [entry.decode(errors="replace") for entry in environ.read().split(b"\0")
                    if entry]
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return []


def ending_with_this_process():
    """A preexec_fn for subprocess: the child is sent SIGTERM when this process ends, however it
    ends, a test killed at its deadline included, so that no X server or bus outlives it."""
    parent = os.getpid()

    def preexec():
        _LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
        if os.getppid() != parent:  # this process ended before the request was made
            os._exit(1)
    return preexec

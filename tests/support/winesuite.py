"""What the Windows program's suites under Wine share: their Wine prefixes, one for each
resolution, language and kind of Windows, started at first use; the program's folder from its
zip, unpacked once; and the window's geometry from the Windows build's own tables. A suite
imports tearDownModule from here, which ends them all."""

import shutil
import tempfile

from tests.support import wine
from tests.support.programs import built
from tests.support.wine import WineSession

PROGRAM_ZIP = built("program_zip")
GEOMETRY_TOOL = built("geometry_tool")
DOUBLE = built("double")
DOUBLE_WITHOUT_CLOSE = built("without_close")
DOUBLE_WITHOUT_AD = built("without_ad")
DOUBLE_64BIT = built("double_64bit")
DOUBLE_MISSING_DEPENDENCY = built("missing_dependency")
DEPENDENCY = built("dependency")  # the library that DOUBLE_MISSING_DEPENDENCY needs, left out
SIMULATED_BOARD = built("simulated_board")  # the simulated board's ZB7730.dll
DOUBLE_MISSING_IMPORTS = built("missing_imports")
# A driver that needs VENDOR, a DLL that itself needs one that exists nowhere.
DOUBLE_THROUGH_VENDOR = built("through_vendor")
VENDOR = built("vendor")
CONSOLE_EVENT = built("console_event")
SETUP = built("setup")
SIMULATOR_ZIP = built("simulator_zip")
VERSION = built("version")
CONSOLE_RUN = built("console_run")
WINDOW_TEXTS = built("window_texts")

_sessions = {}
_program = {}


def session(dpi=96, language="en_US.UTF-8", arch="win32"):
    key = (dpi, language, arch)
    if key not in _sessions:
        _sessions[key] = WineSession(dpi, language, arch)
    return _sessions[key]


def chinese_session():
    return session(language="zh_CN.UTF-8")


def chinese_64bit_session():
    """A Chinese 64-bit Windows, as the technician's is."""
    return session(language="zh_CN.UTF-8", arch="win64")


def program_folder():
    """The program's folder from its zip, unpacked once; each run copies it."""
    if "folder" not in _program:
        _program["directory"] = tempfile.mkdtemp(prefix="torva-zip-")
        _program["folder"] = wine.unpacked(PROGRAM_ZIP, _program["directory"])
    return _program["folder"]


def geometry():
    """The window's geometry, from the Windows build's own tables."""
    if "geometry" not in _program:
        _program["geometry"] = wine.program_geometry(session(), program_folder(), GEOMETRY_TOOL)
    return _program["geometry"]


def tearDownModule():
    for each in _sessions.values():
        each.close()
    _sessions.clear()
    if "directory" in _program:
        shutil.rmtree(_program["directory"], ignore_errors=True)
    _program.clear()


def start_panel(test, dpi=96, **arguments):
    """The panel started for `test` in the prefix at `dpi`, beside the double unless
    `arguments` name another driver; stopped when the test ends."""
    arguments.setdefault("driver", DOUBLE)
    panel = wine.WindowsPanel(session(dpi), program_folder(), geometry(), **arguments)
    test.addCleanup(panel.stop)
    return panel

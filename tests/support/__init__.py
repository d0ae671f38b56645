"""What the whole-program tests, the Windows tests, the benchmarks and the scripts share: the
program under test put beside a driver and started (runner), the programs a build made
(programs), X sessions and Wine prefixes (session, wine), what the Wine suites share (winesuite),
the driver double's log (driverlog), the reader's output as it arrives and its passes on the grid
(readeroutput), X windows and the clipboard (xwindows), process figures (process), a terminal's
screen as a person sees it (terminal), a pipe that no one reads (pipes), the window's
geometry from the layout's own tables (geometry), and the running panel seen through the
accessibility bus (panel) or under Wine (wine). Importing it keeps the process to itself
(isolation): none of the caller's desktop, and a temporary directory of its own that goes with it.

Run the programs that use it as modules from the project's root; the whole-program suites through
ctest or on their own with scripts/run-test BUILD_DIR tests.e2e.test_panel.
"""

import os as _os

# The programs under test run in the locale that each test gives them: English in UTF-8 unless a
# test sets another. The caller's LANG, LC_* and LANGUAGE, and the C library's translations they
# would bring into what a program prints (the loader's and the system's reasons), never change
# what a test reads.
for _name in [name for name in _os.environ
              if name.startswith("LC_") or name in ("LANG", "LANGUAGE")]:
    del _os.environ[_name]
_os.environ["LANG"] = "C.UTF-8"

# None of the caller's desktop, and a temporary directory of the process's own (isolation).
from tests.support import isolation as _isolation  # noqa: E402

_isolation.isolate()

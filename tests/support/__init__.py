"""What the whole-program tests, the Windows tests, the benchmarks and the scripts share: the
program under test put beside a driver and started (runner), the programs a build made
(programs), X sessions and Wine prefixes (session, wine), what the Wine suites share (winesuite),
the driver double's log (driverlog), the reader's output as it arrives and its passes on the grid
(readeroutput), X windows and the clipboard (xwindows), process figures (process), the window's
geometry from the layout's own tables (geometry), and the running panel seen through the
accessibility bus (panel) or under Wine (wine).

Run the programs that use it as modules from the project's root; the whole-program suites through
ctest or on their own with scripts/run-test BUILD_DIR tests.e2e.test_panel.
"""

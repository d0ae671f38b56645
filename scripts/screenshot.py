"""Takes the pictures of the panel in README and docs/windows.md: the real window on the
simulated board, acquiring, in its own X server at 96 dots per inch; with --windows, the Windows
program from its zip under Wine on a Chinese Windows, on the simulated board from its own zip, in
the Classic colours or Windows 10's.

    python3 -m scripts.screenshot EXECUTABLE SIMULATED_BOARD OUTPUT.png
    python3 -m scripts.screenshot --windows PROGRAM_ZIP SIMULATOR_ZIP GEOMETRY_TOOL_EXE
                                  OUTPUT.png classic|windows10"""

import shutil
import subprocess
import sys
import tempfile

from tests.support import wine
from tests.support.panel import acquiring_panel
from tests.support.waiting import wait_for
from tests.support.wine import CLASSIC_COLOURS, WINDOWS10_COLOURS, WindowsPanel, WineSession


def linux(executable, simulated_board, output):
    with acquiring_panel(executable, simulated_board) as panel:
        # Leave the focus where the window opens with, away from the pressed button.
        panel.session.xdotool("mousemove", "0", "0")
        with open(output, "wb") as picture:
            picture.write(panel.capture(frame=True))


def windows(program_zip, simulator_zip, geometry_tool, output, scheme):
    colours = {"classic": CLASSIC_COLOURS, "windows10": WINDOWS10_COLOURS}[scheme]
    session = WineSession(language="zh_CN.UTF-8", colours=colours)
    work = tempfile.mkdtemp(prefix="torva-screenshot-")
    try:
        program = wine.unpacked(program_zip, tempfile.mkdtemp(dir=work))
        simulator = wine.unpacked(simulator_zip, tempfile.mkdtemp(dir=work))
        drawn = wine.program_geometry(session, program, geometry_tool)
        panel = WindowsPanel(session, program, drawn, driver=simulator + "/ZB7730.dll")
        try:
            window = panel.window()
            panel.click("Command1")
            wait_for(lambda: not panel.box_is_empty(31), timeout=30, what="the first readings")
            session.xdotool("mousemove", "0", "0")
            picture = subprocess.run(["import", "-frame", "-window", window, "png:-"],
                                     env=session.env, capture_output=True, check=True).stdout
            with open(output, "wb") as out:
                out.write(picture)
        finally:
            panel.stop()
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1] == "--windows":
        windows(*sys.argv[2:7])
    else:
        linux(*sys.argv[1:4])

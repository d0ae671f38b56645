"""Takes the README's pictures of the panel: the real window on the simulated board, acquiring,
in its own X server at 96 dots per inch; with --windows, the Windows program from its zip under
Wine on a Chinese Windows, on the simulated board from its own zip, in the Classic colours or
Windows 10's."""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "tests", "wine"))
from harness import acquiring_panel, wait_for  # noqa: E402


def linux(executable, simulated_board, output):
    with acquiring_panel(executable, simulated_board) as panel:
        # Leave the focus where the window opens with, away from the pressed button.
        panel.session.xdotool("mousemove", "0", "0")
        with open(output, "wb") as picture:
            picture.write(panel.capture(frame=True))


def windows(program_zip, simulator_zip, output, scheme):
    from test_windows_program import START, WindowsPanel, tearDownModule
    from winesession import CLASSIC_COLOURS, WINDOWS10_COLOURS, WineSession
    colours = {"classic": CLASSIC_COLOURS, "windows10": WINDOWS10_COLOURS}[scheme]
    session = WineSession(language="zh_CN.UTF-8", colours=colours)
    work = tempfile.mkdtemp(prefix="torva-screenshot-")
    try:
        with zipfile.ZipFile(simulator_zip) as archive:
            archive.extractall(work)
        (folder,) = os.listdir(work)
        panel = WindowsPanel(session, driver=os.path.join(work, folder, "ZB7730.dll"),
                             program_zip=program_zip)
        try:
            window = panel.window()
            panel.click(START)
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
        tearDownModule()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1] == "--windows":
        windows(*sys.argv[2:6])
    else:
        linux(*sys.argv[1:4])

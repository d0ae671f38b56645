"""Takes the README's picture of the panel: the real window on the simulated board, acquiring,
in its own X server at 96 dots per inch."""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from harness import acquiring_panel  # noqa: E402


def main(executable, simulated_board, output):
    with acquiring_panel(executable, simulated_board) as panel:
        # Leave the focus where the window opens with, away from the pressed button.
        panel.session.xdotool("mousemove", "0", "0")
        with open(output, "wb") as picture:
            picture.write(panel.capture(frame=True))

if __name__ == "__main__":
    main(*sys.argv[1:4])

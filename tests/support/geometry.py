"""The window's geometry as the layout's own tables build it, in logical pixels at 96 dots per
inch: where tests, benchmarks and screenshots click and look. The form1geometry tool
(tests/tools) writes it from those tables; nothing here copies them."""

import json
import os
import subprocess
import tempfile


class Geometry:
    def __init__(self, data):
        self.data = data

    @classmethod
    def written_by(cls, command, env=None, path_for_tool=lambda path: path):
        """The geometry that the tool `command` writes (given the output file's path as
        `path_for_tool` spells it for the tool)."""
        directory = tempfile.mkdtemp(prefix="torva-geometry-")
        path = os.path.join(directory, "form1-geometry.json")
        try:
            subprocess.run([*command, path_for_tool(path)], env=env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(path, encoding="utf-8") as data:
                return cls(json.load(data))
        finally:
            if os.path.exists(path):
                os.remove(path)
            os.rmdir(directory)

    @property
    def caption(self):
        """The window's title."""
        return self.data["caption"]

    @property
    def application_title(self):
        """The caption of the program's message boxes."""
        return self.data["applicationTitle"]

    @property
    def readout_box_colour(self):
        """The readout boxes' background, (r, g, b)."""
        return tuple(self.data["readoutBoxColour"])

    def control(self, name):
        """(x, y, width, height) of the control with object name `name` in the client area."""
        return tuple(self.data["controls"][name])

    def readout_box(self, channel):
        return tuple(self.data["readoutBoxes"][channel])


def on_screen(rect, origin, scale=1.0):
    """`rect` of the client area as screen pixels (left, top, right, bottom), the client area at
    `origin` and drawn at `scale` times its logical size."""
    x, y, width, height = rect
    return (origin[0] + round(x * scale), origin[1] + round(y * scale),
            origin[0] + round((x + width) * scale), origin[1] + round((y + height) * scale))


def centre(rect, origin, scale=1.0):
    left, top, right, bottom = on_screen(rect, origin, scale)
    return (left + right) // 2, (top + bottom) // 2

"""The panel's window as it shows on a real X server: at 96 dots per inch, and its size and
place at other resolutions."""

import subprocess
import unittest

from tests.support.panel import BOX_CAPTIONS, Panel
from tests.support.programs import built
from tests.support.session import Session, setUpModule, shared_session, tearDownModule  # noqa: F401
from tests.support.waiting import wait_for
from tests.support.xwindows import assert_client_area, window_geometry

EXECUTABLE = built("executable")
DOUBLE = built("double")

LIGHT_GREEN = (0xC0, 0xFF, 0xC0)
BACKGROUND = (0xD4, 0xD0, 0xC8)  # system colour 19 as the non-Windows scheme gives it
LINE = (0, 0, 0)  # system colour 8


class Picture:
    def __init__(self, width, height, raw):
        self.width, self.height, self.raw = width, height, raw

    def __call__(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.raw[offset:offset + 3])


class WindowLookTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.panel = Panel(shared_session(), EXECUTABLE, driver=DOUBLE)
        cls.window = cls.panel.window()

    @classmethod
    def tearDownClass(cls):
        cls.panel.stop()

    def origin(self):
        extents = self.window.queryComponent().getExtents(shared_session().atspi.DESKTOP_COORDS)
        return extents.x, extents.y, extents.width, extents.height

    def rect_of(self, accessible):
        x0, y0, _, _ = self.origin()
        extents = accessible.queryComponent().getExtents(shared_session().atspi.DESKTOP_COORDS)
        return extents.x - x0, extents.y - y0, extents.width, extents.height

    def test_window_and_controls_sit_where_drawn(self):
        self.assertEqual(self.origin(), (211, 30, 628, 700))
        box_lefts = [40, 97, 154, 211, 269, 326, 383, 440]
        for channel, caption in enumerate(BOX_CAPTIONS):
            box = self.panel.control("text", caption)
            self.assertEqual(self.rect_of(box),
                             (box_lefts[channel % 8], 80 + 48 * (channel // 8), 41, 19), caption)
        for caption, rect in (("开始", (144, 384, 89, 25)), ("停止", (384, 384, 73, 25)),
                              ("退出", (248, 664, 105, 25))):
            self.assertEqual(self.rect_of(self.panel.control("push button", caption)), rect)

    def test_its_chinese_texts_are_drawn_in_the_song_face(self):
        # Debian's recommended AR PL UMing, a Song face, beside WenQuanYi Zen Hei, a sans face
        # that could as well draw every caption: the panel draws in the first.
        def font_file(family):
            found = subprocess.run(["fc-list", family, "file"], check=True, capture_output=True,
                                   text=True).stdout.split(":")[0]
            self.assertTrue(found, "%s is not installed: scripts/setup installs it" % family)
            return found

        song, sans = font_file("AR PL UMing CN"), font_file("WenQuanYi Zen Hei")

        def mapped():
            with open("/proc/%d/maps" % self.panel.process.pid) as maps:
                return {line.split()[-1] for line in maps if "/fonts/" in line}

        wait_for(lambda: song in mapped() or sans in mapped(), what="a Chinese face")
        self.assertIn(song, mapped())
        self.assertNotIn(sans, mapped())

    def test_focus_starts_in_channel_two(self):
        # The window takes the focus a moment after it shows, later on a busy machine.
        box = self.panel.control("text", "通道02")
        wait_for(lambda: box.getState().contains(shared_session().atspi.STATE_FOCUSED),
                 what="channel 2's box focused")

    def test_colours_lines_and_overlaps(self):
        picture = Picture(*self.panel.capture())
        self.assertEqual((picture.width, picture.height), (628, 700))
        self.assertEqual(picture(60, 89), LIGHT_GREEN)  # inside channel 0's box
        self.assertEqual(picture(300, 300), BACKGROUND)
        self.assertEqual(picture(300, 8), LINE)  # Line3
        self.assertEqual(picture(300, 264), LINE)  # Line2 and Line17
        self.assertEqual(picture(16, 300), LINE)  # Line18
        # Line1, Line13 and Line14 show a stub above Line3, from the client area's top edge.
        for x in (16, 608, 520):
            for y in range(0, 8):
                self.assertEqual(picture(x, y), LINE, (x, y))
        # Each box covers the lowest pixel row of its caption.
        self.assertEqual(picture(60, 79), BACKGROUND)
        self.assertNotEqual(picture(60, 80), BACKGROUND)

    def test_maximised_the_layout_stays_top_left(self):
        # A window of its own: the others' tests read the window as it opens.
        panel = Panel(shared_session(), EXECUTABLE, driver=DOUBLE)
        self.addCleanup(panel.stop)
        frame = panel.window()

        def rect_of(accessible):
            x0, y0 = (lambda e: (e.x, e.y))(
                frame.queryComponent().getExtents(shared_session().atspi.DESKTOP_COORDS))
            extents = accessible.queryComponent().getExtents(shared_session().atspi.DESKTOP_COORDS)
            return extents.x - x0, extents.y - y0, extents.width, extents.height
        before = {c: rect_of(panel.control("text", c)) for c in BOX_CAPTIONS}
        subprocess.run(["wmctrl", "-i", "-r", panel.window_id(), "-b",
                        "add,maximized_vert,maximized_horz"], env=shared_session().env, check=True)
        picture = wait_for(lambda: (lambda p: p if p.width > 1000 and p(1100, 800) == BACKGROUND
                                    else None)(Picture(*panel.capture())),
                           what="the maximised window to be drawn")
        self.assertEqual(picture(60, 89), LIGHT_GREEN)
        self.assertEqual({c: rect_of(panel.control("text", c)) for c in BOX_CAPTIONS}, before)


class OtherResolutionsTest(unittest.TestCase):
    def test_the_window_follows_the_screen_resolution(self):
        for dpi in (120, 144, 192):
            with self.subTest(dpi=dpi):
                session = Session(dpi=dpi, screen="2560x1600", accessibility=False)
                self.addCleanup(session.close)
                panel = Panel(session, EXECUTABLE, driver=DOUBLE)
                self.addCleanup(panel.stop)
                window = wait_for(panel.window_id, what="the panel's X window")
                assert_client_area(self, window_geometry(session.env, window), dpi)


if __name__ == "__main__":
    unittest.main()

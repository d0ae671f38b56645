"""The Debian packages as a user gets them, unpacked as dpkg would lay them out, and checked by
what their files make happen: the menu entry, run as a desktop runs it, opens the panel on the
simulator package's board; the packages name the packages they should; the AppStream data holds
up against the tree it lands in; the panel speaks Chinese from the translation it carries; and
the manual pages' defaults, exit statuses and signals are what the packaged programs do.

    TORVA_PACKAGE_DIR=build-package python3 -m tests.packaging.test_debian
(ctest --test-dir build-package -L packaging sets it.)"""

import datetime
import glob
import os
import re
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree

from tests.support import xwindows
from tests.support.panel import Panel
from tests.support.session import Session
from tests.support.waiting import DEADLINE, wait_for

# The panel's window title, as the user reads it in the title bar and the task bar, on the
# simulator package's board.
PANEL_TITLE = "TORVA-5820光隔数据采集板测试软件（模拟板卡）"
# The menu entry's name in the menu, in English and in Chinese.
MENU_NAMES = {"Name": "TORVA-5820 Test Panel", "Name[zh_CN]": "TORVA-5820 测试软件"}
# What each package declares of other packages: names only, the versions being dpkg-shlibdeps'
# to give. A relation field that is not in the table must be absent.
RELATIONS = {
    "torva5820-test": {
        # The Qt libraries and the C++ runtime, nothing of the simulator, nor a translations
        # package (the panel carries Qt's Chinese texts itself).
        "Depends": "libc6, libgcc-s1, libqt6core6, libqt6gui6, libqt6widgets6, libstdc++6",
        # A font with the panel's Chinese texts.
        "Recommends": "fonts-arphic-uming | fonts-wqy-zenhei",
        # The board where there is none, never pulled in on its own.
        "Suggests": "torva5820-test-simulator",
    },
    "torva5820-test-simulator": {
        "Depends": "libc6, libgcc-s1, libstdc++6",
    },
}
RELATION_FIELDS = ("Pre-Depends", "Depends", "Recommends", "Suggests", "Enhances", "Breaks",
                   "Conflicts", "Replaces", "Provides")
# Field codes that a desktop replaces in an Exec line (files, URLs, the icon, the name).
FIELD_CODES = re.compile(r"%[fFuUick]")
STEADY_CHANNELS = range(1, 6)  # steady levels on the simulated board, scaled by the gain
# Messages in English: the language variables other than LANG are left unset.
LANGUAGE_VARIABLES = ("LC_ALL", "LC_MESSAGES", "LANGUAGE")

package_dir = None
trees = {}  # package name -> the directory it is unpacked into


def setUpModule():
    global package_dir
    package_dir = os.environ.get("TORVA_PACKAGE_DIR")
    if not package_dir:
        sys.exit("没有指定 TORVA_PACKAGE_DIR（.deb 文件所在的目录）：先运行 scripts/package，再用 "
                 "ctest --test-dir build-package -L packaging 运行这些测试。\n"
                 "TORVA_PACKAGE_DIR names the directory of the .deb files: run these tests "
                 "with ctest --test-dir build-package -L packaging, after scripts/package.")
    root = tempfile.mkdtemp(prefix="torva-packages-")
    unittest.addModuleCleanup(shutil.rmtree, root, True)
    for package in RELATIONS:
        found = glob.glob(os.path.join(package_dir, package + "_*.deb"))
        if len(found) != 1:
            sys.exit("%s 中应有一个 %s_*.deb，找到的是 %r：请用 scripts/package 构建软件包。\n"
                     "%s: expected one %s_*.deb, found %r: build the packages with "
                     "scripts/package." % ((package_dir, package, found) * 2))
        trees[package] = os.path.join(root, package)
        subprocess.run(["dpkg-deb", "-x", found[0], trees[package]], check=True)


def deb(package):
    return glob.glob(os.path.join(package_dir, package + "_*.deb"))[0]


def panel_tree(*path):
    return os.path.join(trees["torva5820-test"], *path)


def simulator_library_dir():
    """Where the simulator package puts its library: the system's library directory, which is
    on the dynamic linker's search path, as the unpacked tree's copy of it."""
    multiarch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], check=True,
                               capture_output=True, text=True).stdout.strip()
    return os.path.join(trees["torva5820-test-simulator"], "usr", "lib", multiarch)


def program_env(base=None, board=True, **variables):
    """An environment in which the packaged programs run as if installed: the panel package's
    bin/ first on PATH and, with `board`, the simulator package's library on the search path."""
    env = dict(os.environ if base is None else base)
    for name in ("LD_LIBRARY_PATH",) + LANGUAGE_VARIABLES:
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"
    env["PATH"] = panel_tree("usr", "bin") + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    if board:
        env["LD_LIBRARY_PATH"] = simulator_library_dir()
    env.update(variables)
    return env


def manual_sections(page):
    """The packaged manual page as man renders it: {SECTION: [(entry, description)]}, an entry
    being a line at the first indent (an option, a status, a variable) and its description the
    lines indented under it, joined (empty for a paragraph of the section's own)."""
    text = subprocess.run(["man", "-E", "UTF-8", "-l", page], check=True, capture_output=True,
                          text=True, env=program_env(MANWIDTH="400")).stdout
    sections, section, entry = {}, None, None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            section, entry = line, None
            sections[section] = []
        elif section and re.match(r"^ {7}\S", line):
            entry = [line.strip(), ""]
            sections[section].append(entry)
        elif section and entry and re.match(r"^ {11}\S", line):
            entry[1] = (entry[1] + " " + line.strip()).strip()
    return {name: [tuple(entry) for entry in entries] for name, entries in sections.items()}


def entries(sections, name):
    """The entries of a section that have a description: its options, statuses or variables."""
    return [(entry, description) for entry, description in sections[name] if description]


def man_page(program):
    return panel_tree("usr", "share", "man", "man1", program + ".1.gz")


class PackageRelations(unittest.TestCase):
    def test_each_package_names_the_packages_it_should(self):
        for package, expected in RELATIONS.items():
            for field in RELATION_FIELDS:
                with self.subTest(package=package, field=field):
                    declared = subprocess.run(["dpkg-deb", "-f", deb(package), field],
                                              check=True, capture_output=True,
                                              text=True).stdout.strip()
                    # "libc6 (>= 2.34)" as "libc6": the version is the build system's.
                    names = re.sub(r"\s*\([^)]*\)", "", declared)
                    if field == "Depends":  # dpkg-shlibdeps' order is its own
                        names = ", ".join(sorted(names.split(", "))) if names else ""
                    self.assertEqual(names, expected.get(field, ""), declared)


class AppStreamData(unittest.TestCase):
    def test_the_tree_validates_with_its_launchable_menu_entry(self):
        # validate-tree reads the metainfo file with the tree it is installed in: the desktop
        # file its launchable names must be there, with the icon and the names it gives.
        result = subprocess.run(["appstreamcli", "validate-tree", "--no-net", "--pedantic",
                                 trees["torva5820-test"]], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:", result.stdout)

    def test_the_binaries_it_provides_are_installed(self):
        # A software centre finds the package by the programs it says it provides.
        metainfo = glob.glob(panel_tree("usr", "share", "metainfo", "*.metainfo.xml"))
        self.assertEqual(len(metainfo), 1, metainfo)
        provided = ElementTree.parse(metainfo[0]).findall("provides/binary")
        self.assertTrue(provided, "the AppStream data provides no binary")
        for binary in provided:
            with self.subTest(binary=binary.text):
                self.assertTrue(os.access(panel_tree("usr", "bin", binary.text), os.X_OK),
                                "the AppStream data provides %s, which the package does not "
                                "install as a program in /usr/bin" % binary.text)


class MenuEntry(unittest.TestCase):
    """The menu entry as a desktop runs it: its Exec line, the program found on PATH."""

    @classmethod
    def setUpClass(cls):
        cls.session = Session(accessibility=False)
        cls.addClassCleanup(cls.session.close)
        entry_path = panel_tree("usr", "share", "applications", "torva5820-test.desktop")
        with open(entry_path, encoding="utf-8") as entry:
            text = entry.read()
        group = text.split("[Desktop Entry]\n", 1)[1].split("\n[", 1)[0]
        cls.keys = dict(line.split("=", 1) for line in group.splitlines() if "=" in line)

    def test_the_exec_line_opens_the_panel_on_the_simulated_board(self):
        command = [word for word in shlex.split(self.keys["Exec"])
                   if not FIELD_CODES.fullmatch(word)]
        env = program_env(self.session.env)
        program = shutil.which(command[0], path=env["PATH"])
        self.assertEqual(program, panel_tree("usr", "bin", command[0]),
                         "the menu entry runs %r, which is not the packaged program" % command[0])
        panel = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: panel.poll() is not None or (panel.kill(), panel.wait()))

        def window():
            if panel.poll() is not None:
                raise AssertionError("the panel ended with status %d: %s"
                                     % (panel.returncode, panel.stderr.read()))
            return xwindows.first_shown_window(self.session.env, pid=panel.pid)

        shown = wait_for(window, timeout=60, what="the panel's window")
        self.assertEqual(xwindows.window_title(self.session.env, shown), PANEL_TITLE)
        panel.terminate()
        _, err = panel.communicate(timeout=DEADLINE)
        self.assertEqual(panel.returncode, 0, err)

    def test_the_menu_names_the_panel_in_both_languages(self):
        self.assertEqual({key: self.keys.get(key) for key in MENU_NAMES}, MENU_NAMES)

    def test_the_icon_is_in_the_icon_theme(self):
        icons = glob.glob(panel_tree("usr", "share", "icons", "hicolor", "*", "apps",
                                     self.keys["Icon"] + ".*"))
        self.assertTrue(icons, "no icon %r in the package's hicolor theme" % self.keys["Icon"])


def example_limits():
    """The example limits file of --check, as the panel package installs it."""
    return panel_tree("usr", "share", "doc", "torva5820-test", "examples",
                      "simulated-board-limits.csv")


def reader(*arguments, board=True, stdout=subprocess.PIPE, **variables):
    return subprocess.run(["torva5820-read", *arguments], env=program_env(board=board, **variables),
                          stdout=stdout, stderr=subprocess.PIPE, text=True, timeout=60)


def started_reader(*arguments, stdout=subprocess.PIPE):
    return subprocess.Popen(["torva5820-read", *arguments], env=program_env(),
                            stdout=stdout, stderr=subprocess.PIPE, text=True)


def rows(out):
    return [line.split(",") for line in out.splitlines()]


class ReaderManual(unittest.TestCase):
    """torva5820-read(1) as packaged, against the packaged reader on the simulator package."""

    @classmethod
    def setUpClass(cls):
        cls.sections = manual_sections(man_page("torva5820-read"))

    def stated_defaults(self):
        """{option: the value the OPTIONS section says it takes by default}."""
        defaults = {}
        for entry, description in entries(self.sections, "OPTIONS"):
            if not entry.lstrip().startswith("-"):
                continue  # an example in the section's text, not an option
            option = re.search(r"--[\w-]*", entry).group(0)
            found = (re.search(r"(\S+) by default", description)
                     or re.search(r"(\S+), the default", description))
            if found:
                defaults[option] = found.group(1)
            elif "This is the default." in description:
                defaults[option] = ""
        return defaults

    def test_each_stated_default_is_what_the_reader_does_without_the_option(self):
        checks = {"--gain": self.default_gain, "--passes": self.default_passes,
                  "--interval": self.default_interval, "--duration": self.default_duration,
                  "--channels": self.default_channels, "--header": self.default_header,
                  "--check": self.default_check_passes, "--discard": self.default_discard,
                  "--format": self.default_format}
        defaults = self.stated_defaults()
        self.assertEqual(sorted(defaults), sorted(checks),
                         "the manual page states defaults for other options than this test checks")
        for option, value in defaults.items():
            with self.subTest(option=option, stated=value):
                checks[option](value)

    def default_gain(self, stated):
        def steady(*arguments):
            result = reader("--no-header", *arguments)
            self.assertEqual(result.returncode, 0, result.stderr)
            return [rows(result.stdout)[0][1 + channel] for channel in STEADY_CHANNELS]
        other = "2" if stated != "2" else "4"
        self.assertNotEqual(steady("-g", stated), steady("-g", other))
        self.assertEqual(steady(), steady("-g", stated))

    def default_format(self, stated):
        def first_line(*arguments):
            # Channel 0 alone, the steady one, and every digit alike: a line of each format has
            # one form whatever the time.
            result = reader("-c", "0", *arguments)
            self.assertEqual(result.returncode, 0, result.stderr)
            return re.sub(r"\d", "0", result.stdout.splitlines()[0])
        other = "jsonl" if stated != "jsonl" else "csv"
        self.assertNotEqual(first_line("--format", stated), first_line("--format", other))
        self.assertEqual(first_line(), first_line("--format", stated))

    def default_passes(self, stated):
        result = reader("--no-header")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(rows(result.stdout)), int(stated), result.stdout)

    def default_interval(self, stated):
        # The passes due before 2.5 intervals are 3, less any grid point that a late pass skipped,
        # which the reader then reports; each pass begins on its grid point or after it.
        interval = int(stated) / 1000
        result = reader("--no-header", "-d", "%gs" % (2.5 * interval))
        self.assertEqual(result.returncode, 0, result.stderr)
        skipped = re.search(r"(\d+) grid points? skipped in all", result.stderr)
        times = [row[0] for row in rows(result.stdout)]
        self.assertEqual(len(times) + (int(skipped.group(1)) if skipped else 0), 3, result.stdout)
        start = datetime.datetime.fromisoformat(times[0])
        for index, time in enumerate(times):
            late = (datetime.datetime.fromisoformat(time) - start).total_seconds()
            self.assertGreaterEqual(late, index * interval - 0.001, times)

    def default_duration(self, stated):
        # Three passes over 2 s, or, where the stated default is a limit, over 1.5 times it: as
        # many without --duration as with the stated value.
        units = {"s": 1, "m": 60, "h": 3600, "d": 86400}
        number, unit = re.fullmatch(r"([\d.]+)([smhd]?)", stated).groups()
        limit = float(number) * units[unit or "s"]
        self.assertLessEqual(limit, 10, "a default this long takes too long to check")
        interval = "%d" % (limit * 750 if limit else 1000)
        counts = []
        for arguments in ((), ("-d", stated)):
            result = reader("--no-header", "-n", "3", "-i", interval, *arguments)
            self.assertEqual(result.returncode, 0, result.stderr)
            counts.append(len(rows(result.stdout)))
        self.assertEqual(counts[0], counts[1], "passes without --duration and with -d %s" % stated)

    def first_line(self, *arguments):
        result = reader(*arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.splitlines()[0]

    def default_channels(self, stated):
        header = self.first_line()
        self.assertEqual(header, self.first_line("-c", "0-31"))
        self.assertEqual(len(header.split(",")), 1 + int(stated), header)

    def default_header(self, stated):
        first = {arguments: self.first_line(*arguments)
                 for arguments in ((), ("--header",), ("--no-header",))}
        self.assertEqual(first[()], first[("--header",)])
        self.assertNotEqual(first[()], first[("--no-header",)])

    def check(self, *arguments):
        """A check of the simulated board against the packaged example: its report's rows."""
        result = reader("--check", example_limits(), "-i", "0", "--no-header", *arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        return rows(result.stdout)

    def default_check_passes(self, stated):
        # The passes measured at each gain, in every row.
        self.assertEqual({row[4] for row in self.check()}, {stated})

    def default_discard(self, stated):
        # The simulated board's noise follows its conversions one after another, so the figures of
        # its noisy channel tell how many passes went before the measured ones.
        def figures(*arguments):
            return [row[5:9] for row in self.check(*arguments) if row[0] == "27"]
        other = "0" if stated != "0" else "1"
        self.assertNotEqual(figures("--discard", stated), figures("--discard", other))
        self.assertEqual(figures(), figures("--discard", stated))

    def limits_file(self, text):
        """A limits file of `text` in a temporary folder of the test's."""
        folder = tempfile.mkdtemp(prefix="torva-limits-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "limits.csv")
        with open(path, "w") as limits:
            limits.write(text)
        return path

    def test_each_exit_status_listed_is_what_the_reader_gives(self):
        # Each status the manual page lists, with the ways it comes about.
        # Each way gives the status and, where the page says nothing is written, the output.
        closed = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
        provoked = {
            "0": [lambda: (reader("-n", "2", "-i", "0").returncode, None),
                  lambda: (reader("--check", example_limits(), "-i", "0").returncode, None),
                  lambda: (self.stopped(["-n", "0", "-i", "50"], signal.SIGTERM), None),
                  lambda: (self.output_closed(["-n", "0", "-i", "0"]), None)],
            "1": [lambda: self.status_and_output(board=False)],
            "2": [lambda: self.status_and_output(ZB7730_SIM_NO_BOARD="1")],
            # Channel 3 reads 5000 mV at gain 1.
            "3": [lambda: (reader("--check", self.limits_file(
                "channel,gain,expected_mv,tolerance_mv\n3,1,4990,5\n"), "-i", "0").returncode,
                None)],
            "64": [lambda: self.status_and_output("--gain", "3"),
                   lambda: self.status_and_output("--frequency")],
            "65": [lambda: self.status_and_output("--check", self.limits_file(
                "channel,gain,expected_mv,tolerance_mv\n3,3,4990,5\n"))],
            "66": [lambda: self.status_and_output(
                "--check", os.path.join(package_dir, "no-such-limits.csv"))],
            "73": [lambda: self.status_and_output(
                "-o", os.path.join(package_dir, "no-such-folder", "readings.csv"))],
            "74": [lambda: (self.full_output(), None)],
            "128 + N": [lambda sent=sent: (self.stopped(["-n", "100", "-i", "50"], sent) - sent,
                                           None) for sent in closed]
                       + [lambda: (self.output_closed(["-n", "1000000", "-i", "0"])
                                   - signal.SIGPIPE, None)],
        }
        listed = [entry for entry, _ in entries(self.sections, "EXIT STATUS")]
        self.assertEqual(listed, list(provoked), "the manual page lists other statuses")
        for status, ways in provoked.items():
            for index, way in enumerate(ways):
                with self.subTest(status=status, way=index):
                    got, out = way()
                    self.assertEqual(got, 128 if status == "128 + N" else int(status))
                    self.assertIn(out, (None, ""), "status %s wrote to standard output" % status)

    def status_and_output(self, *arguments, **keywords):
        result = reader(*arguments, **keywords)
        return result.returncode, result.stdout

    def test_the_driver_library_is_taken_only_where_the_pages_say(self):
        # From the directory of the executable, else from the library search path, never from
        # the current directory: the packaged reader copied beside the simulator's library, or
        # run as installed, the library on the search path or in the directory it is run in.
        library = os.path.join(simulator_library_dir(), "libZB7730.so")
        installed = panel_tree("usr", "bin", "torva5820-read")
        for place, expected in (("beside the executable", 0), ("on the search path", 0),
                                ("in the current directory", 1)):
            with self.subTest(place=place), tempfile.TemporaryDirectory() as folder:
                program = installed
                if place == "beside the executable":
                    program = shutil.copy2(installed, folder)
                if place != "on the search path":
                    shutil.copy2(library, folder)
                result = subprocess.run([program], cwd=folder, capture_output=True, text=True,
                                        timeout=60,
                                        env=program_env(board=place == "on the search path"))
                self.assertEqual(result.returncode, expected, result.stderr)

    def stopped(self, arguments, sent):
        process = started_reader(*arguments)
        self.addCleanup(lambda: process.poll() is not None or (process.kill(), process.wait()))
        process.stdout.readline()  # the header: the run has begun
        process.stdout.readline()  # a pass's line: the board is open
        process.send_signal(sent)
        process.communicate(timeout=DEADLINE)
        return process.returncode

    def output_closed(self, arguments):
        read_end, write_end = os.pipe()
        process = started_reader(*arguments, stdout=write_end)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            pipe.read(1)  # the run has begun; closing the pipe now is head(1) having its lines
        process.communicate(timeout=DEADLINE)
        return process.returncode

    def full_output(self):
        with open("/dev/full", "w") as full:
            return reader("-n", "1", stdout=full).returncode


class PanelManual(unittest.TestCase):
    """torva5820-test(1) as packaged, against the packaged panel in a session of its own."""

    @classmethod
    def setUpClass(cls):
        cls.sections = manual_sections(man_page("torva5820-test"))
        cls.session = Session(accessibility=False)
        cls.addClassCleanup(cls.session.close)

    def test_the_signals_stated_end_the_panel_with_the_status_stated(self):
        statement = " ".join(entry for entry, _ in self.sections["SIGNALS"])
        sent = re.findall(r"\bSIG[A-Z]+\b", statement)
        status = re.search(r"exits with status (\d+)", statement)
        self.assertTrue(sent and status, statement)
        for name in sent:
            with self.subTest(signal=name):
                panel = self.started()
                self.wait_for_window(panel)
                panel.send_signal(getattr(signal, name))
                _, err = panel.communicate(timeout=DEADLINE)
                self.assertEqual(panel.returncode, int(status.group(1)), err)

    def started(self, board=True, **variables):
        panel = subprocess.Popen(["torva5820-test"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True,
                                 env=program_env(self.session.env, board=board, **variables))
        self.addCleanup(lambda: panel.poll() is not None or (panel.kill(), panel.wait()))
        return panel

    def wait_for_window(self, panel):
        return wait_for(lambda: xwindows.first_shown_window(self.session.env, pid=panel.pid),
                        timeout=60, what="a window of the panel")

    def closed_by_its_close_box(self, board=True, **variables):
        """The status the panel ends with once its first window (the panel, or the message box
        it opens in place) is closed as its close box closes it."""
        panel = self.started(board, **variables)
        window = self.wait_for_window(panel)
        subprocess.run(["wmctrl", "-i", "-c", window], env=self.session.env, check=True)
        panel.communicate(timeout=DEADLINE)
        return panel.returncode

    def test_each_exit_status_listed_is_what_the_panel_gives(self):
        provoked = {
            "0": [lambda: self.closed_by_its_close_box(),
                  lambda: self.closed_by_its_close_box(ZB7730_SIM_NO_BOARD="1")],
            "1": [lambda: self.closed_by_its_close_box(board=False)],
        }
        listed = [entry for entry, _ in entries(self.sections, "EXIT STATUS")]
        self.assertEqual(listed, list(provoked), "the manual page lists other statuses")
        for status, ways in provoked.items():
            for index, way in enumerate(ways):
                with self.subTest(status=status, way=index):
                    self.assertEqual(way(), int(status))

    def test_the_simulated_board_defaults_stated_are_what_it_does(self):
        # The variables' defaults under ENVIRONMENT, against the reader on the packaged board:
        # without the variable as with it set to its stated default.
        variables = dict(entries(self.sections, "ENVIRONMENT"))
        no_board = re.search(r"(\d+) \(the default\)", variables["ZB7730_SIM_NO_BOARD"]).group(1)
        for value in (None, no_board):
            with self.subTest(ZB7730_SIM_NO_BOARD=value):
                result = reader(**({} if value is None else {"ZB7730_SIM_NO_BOARD": value}))
                self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(reader(ZB7730_SIM_NO_BOARD="1").returncode, 2)


class BuiltInTranslation(unittest.TestCase):
    """The panel package carries Qt's Chinese texts itself and needs no translations package:
    the packaged panel's message box, as a screen reader reads it, says its button in the
    locale's language."""

    def test_the_message_box_button_speaks_the_locale_language(self):
        session = Session()
        self.addCleanup(session.close)
        for language, caption in (("zh_CN.UTF-8", "确定"), ("C.UTF-8", "OK")):
            with self.subTest(LANG=language):
                panel = Panel(session, panel_tree("usr", "bin", "torva5820-test"),
                              driver=os.path.join(simulator_library_dir(), "libZB7730.so"),
                              env={"LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": "",
                                   "LANG": language, "ZB7730_SIM_NO_BOARD": "1"})
                self.addCleanup(panel.stop)
                box = panel.message_box()
                self.assertEqual([button.name for button in panel.buttons_in(box)], [caption])
                panel.close_box()
                self.assertEqual(panel.wait_exit(), 0, panel.stderr)


# Runs under the system's Python, which has GLib's bindings: GLib's own reading of a menu entry,
# as GNOME and the desktops built on GLib launch and search it.
GLIB_LAUNCH = """
import os, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if entry is None:
    sys.exit("GLib takes %s for no menu entry it can launch" % sys.argv[1])
started = []
entry.launch_uris_as_manager([], None, GLib.SpawnFlags.SEARCH_PATH
                             | GLib.SpawnFlags.DO_NOT_REAP_CHILD, None, None,
                             lambda _entry, pid, _data: started.append(pid), None)
print(started[0], flush=True)
sys.exit(os.waitstatus_to_exitcode(os.waitpid(started[0], 0)[1]))
"""
GLIB_SEARCH = """
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
print(";".join(Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).get_keywords()))
for term in sys.argv[2:]:
    print(" ".join(entry for group in Gio.DesktopAppInfo.search(term) for entry in group))
"""
GLIB_NAME = """
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
print(Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).get_name())
"""
ENTRY_NAME = "torva5820-test.desktop"


def product_name_zh():
    """The product's Chinese name as the top-level CMakeLists.txt gives it, through CTest."""
    name = os.environ.get("TORVA_PRODUCT_NAME_ZH")
    if not name:
        raise AssertionError("没有 TORVA_PRODUCT_NAME_ZH：用 ctest --test-dir build-package -L "
                                "packaging 运行。\nTORVA_PRODUCT_NAME_ZH is unset: run these tests "
                                "with ctest --test-dir build-package -L packaging.")
    return name


def installed_entries():
    return sorted(os.listdir(panel_tree("usr", "share", "applications")))


def tree_file(*path):
    """A file of the source tree, which the tests are run from."""
    return os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))), *path)


class WhatTheDesktopDoes(unittest.TestCase):
    """The menu entry and the AppStream data as a desktop and a software centre act on them,
    rather than as they read."""

    def test_the_menu_entry_launched_by_glib_opens_the_panel(self):
        # GLib parses the Exec line (quoting, escapes, field codes expanded with no file given)
        # and finds the program on the session's PATH, the panel package's bin/ first on it.
        session = Session(accessibility=False)
        self.addCleanup(session.close)
        launcher = subprocess.Popen(
            [sys.executable, "-c", GLIB_LAUNCH,
             panel_tree("usr", "share", "applications", ENTRY_NAME)],
            env=program_env(session.env), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True)
        self.addCleanup(lambda: launcher.poll() is not None or (launcher.kill(), launcher.wait()))
        started = launcher.stdout.readline().strip()
        if not started:
            self.fail("GLib started nothing: %s" % launcher.communicate(timeout=DEADLINE)[1])
        pid = int(started)
        self.addCleanup(lambda: os.path.exists("/proc/%d" % pid) and os.kill(pid, signal.SIGKILL))
        # GLib starts it through its gio-launch-desktop, which then becomes the program.
        program = os.path.realpath(panel_tree("usr", "bin", "torva5820-test"))
        running = []

        def the_panel():
            running[:] = [os.readlink("/proc/%d/exe" % pid)]
            return running[0] == program
        try:
            wait_for(the_panel, timeout=DEADLINE, what="the packaged panel in the process")
        except AssertionError:
            self.assertEqual(running, [program], "the menu entry runs another program")

        def window():
            if launcher.poll() is not None:
                raise AssertionError("the panel ended with status %d: %s"
                                     % (launcher.returncode, launcher.stderr.read()))
            return xwindows.first_shown_window(session.env, pid=pid)

        shown = wait_for(window, timeout=60, what="the panel's window")
        self.assertEqual(xwindows.window_title(session.env, shown), PANEL_TITLE)
        os.kill(pid, signal.SIGTERM)
        _, err = launcher.communicate(timeout=DEADLINE)
        self.assertEqual(launcher.returncode, 0, err)

    def test_the_launchable_names_the_installed_menu_entry(self):
        # A software centre's Launch button opens the desktop file that the launchable names.
        metainfo = glob.glob(panel_tree("usr", "share", "metainfo", "*.metainfo.xml"))
        self.assertEqual(len(metainfo), 1, metainfo)
        launchables = [launchable.text for launchable in
                       ElementTree.parse(metainfo[0]).findall("launchable[@type='desktop-id']")]
        self.assertEqual(launchables, installed_entries())

    def test_a_chinese_desktops_search_finds_the_panel_by_its_chinese_words(self):
        # GLib's search, with the package's share/ as the only data folder: each Chinese keyword
        # of the menu entry's source, and the Chinese name's words, in a Chinese session only;
        # and the keywords GLib reads there, each on its own.
        with open(tree_file("packaging", "torva5820-test.desktop.in"), encoding="utf-8") as source:
            keywords = re.search(r"(?m)^Keywords\[zh_CN\]=(.*)$", source.read()).group(1)
        terms = [term for term in keywords.split(";") if term]
        terms += product_name_zh().split()[1:]
        self.assertTrue(terms)
        found = {}
        for language in ("zh_CN.UTF-8", "C.UTF-8"):
            with tempfile.TemporaryDirectory() as home:
                env = program_env(LANG=language, HOME=home, XDG_DATA_HOME=home,
                                  XDG_DATA_DIRS=panel_tree("usr", "share"))
                result = subprocess.run(
                    [sys.executable, "-c", GLIB_SEARCH,
                     panel_tree("usr", "share", "applications", ENTRY_NAME), *terms],
                    env=env, capture_output=True, text=True, timeout=DEADLINE)
                self.assertEqual(result.returncode, 0, result.stderr)
                read, *results = result.stdout.splitlines()
                found[language] = (read.split(";"), dict(zip(terms, results)))
        self.assertEqual(found["zh_CN.UTF-8"],
                         (keywords.rstrip(";").split(";"), {term: ENTRY_NAME for term in terms}))
        self.assertEqual(found["C.UTF-8"][1], {term: "" for term in terms})

    def test_the_chinese_names_are_the_products_in_the_menu_and_the_software_centre(self):
        # The menu's name as GLib gives it in each locale, and the AppStream data's name for
        # each language (its tag as a locale's: zh-CN for zh_CN), against the top-level
        # CMakeLists.txt's product names.
        expected = {"zh_CN": product_name_zh(), "C": MENU_NAMES["Name"]}
        menu = {}
        for language in expected:
            result = subprocess.run(
                [sys.executable, "-c", GLIB_NAME,
                 panel_tree("usr", "share", "applications", ENTRY_NAME)],
                env=program_env(LANG=language + ".UTF-8"), capture_output=True, text=True,
                timeout=DEADLINE)
            self.assertEqual(result.returncode, 0, result.stderr)
            menu[language] = result.stdout.rstrip("\n")
        metainfo = glob.glob(panel_tree("usr", "share", "metainfo", "*.metainfo.xml"))
        language_key = "{http://www.w3.org/XML/1998/namespace}lang"
        centre = {name.get(language_key, "C").replace("-", "_"): name.text
                  for name in ElementTree.parse(metainfo[0]).findall("name")}
        self.assertEqual((menu, centre), (expected, expected))



def faces_the_panel_asks_for():
    """The families that stand in for the panel's "宋体", as registerSongSubstitutes gives them."""
    with open(tree_file("src", "ui", "form1layout.cpp"), encoding="utf-8") as source:
        body = re.search(r"void registerSongSubstitutes\(\)\n\{(.*?)\n\}", source.read(),
                         re.S).group(1)
    return re.findall(r'QStringLiteral\("([^"]+)"\)', body)


class RecommendedFont(unittest.TestCase):
    """Each font package that the panel package recommends, as the only fonts fontconfig has:
    the panel draws in it, and in a face that it asks for."""

    def test_each_recommended_font_package_gives_the_panel_its_face(self):
        recommends = subprocess.run(["dpkg-deb", "-f", deb("torva5820-test"), "Recommends"],
                                    check=True, capture_output=True, text=True).stdout.strip()
        alternatives = [name.strip() for name in recommends.split("|")]
        session = Session(accessibility=False)
        self.addCleanup(session.close)
        asked = faces_the_panel_asks_for()
        self.assertTrue(asked, "no faces found in registerSongSubstitutes")
        for package in alternatives:
            with self.subTest(package=package), tempfile.TemporaryDirectory() as folder:
                listed = subprocess.run(["dpkg-query", "-L", package], capture_output=True,
                                        text=True)
                self.assertEqual(listed.returncode, 0, "%s is not installed: scripts/setup "
                                 "installs it. %s" % (package, listed.stderr))
                files = {path for path in listed.stdout.splitlines()
                         if re.search(r"\.(ttf|ttc|otf)$", path)}
                self.assertTrue(files, "%s holds no font file" % package)
                config = os.path.join(folder, "fonts.conf")
                with open(config, "w", encoding="utf-8") as out:
                    out.write("<?xml version=\"1.0\"?>\n<fontconfig>\n%s  <cachedir>%s</cachedir>\n"
                              "</fontconfig>\n" % ("".join(
                                  "  <dir>%s</dir>\n" % directory
                                  for directory in sorted({os.path.dirname(path)
                                                           for path in files})),
                                  os.path.join(folder, "cache")))
                families = {family for path in files for family in subprocess.run(
                    ["fc-scan", "--format", "%{family}\n", path], check=True,
                    capture_output=True, text=True).stdout.replace(",", "\n").split("\n")}
                self.assertTrue(families & set(asked),
                                "%s gives %s, none of the faces the panel asks for, %s"
                                % (package, sorted(families - {""}), asked))
                panel = subprocess.Popen(["torva5820-test"], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, text=True,
                                         env=program_env(session.env, FONTCONFIG_FILE=config))
                self.addCleanup(lambda panel=panel: panel.poll() is not None
                                or (panel.kill(), panel.wait()))

                def mapped():
                    if panel.poll() is not None:
                        raise AssertionError("the panel ended with status %d: %s"
                                             % (panel.returncode, panel.stderr.read()))
                    with open("/proc/%d/maps" % panel.pid) as maps:
                        return {line.split()[-1] for line in maps if "/fonts/" in line}

                wait_for(lambda: xwindows.first_shown_window(session.env, pid=panel.pid)
                         and mapped(), timeout=60, what="the panel's window drawn in a font")
                self.assertEqual(mapped() - files, set())
                panel.terminate()
                _, err = panel.communicate(timeout=DEADLINE)
                self.assertEqual(panel.returncode, 0, err)



# A spread, by its name in the pages.
SPREADS = {"sample": statistics.stdev, "population": statistics.pstdev}
LIMITS_HEADER = "channel,gain,expected_mv,tolerance_mv\n"


class WhatThePagesSayOfTheReader(unittest.TestCase):
    """Sentences of docs/using.md and of the packaged manual page, each held to what the packaged
    reader does on the simulator package's board."""

    def limits_file(self, text):
        folder = tempfile.mkdtemp(prefix="torva-limits-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "limits.csv")
        with open(path, "w") as limits:
            limits.write(LIMITS_HEADER + text)
        return path

    def test_each_status_that_docs_using_gives_is_the_readers(self):
        with open(tree_file("docs", "using.md"), encoding="utf-8") as page:
            text = " ".join(page.read().split())
        missing = os.path.join(package_dir, "no-such-folder", "readings.csv")
        # The sentence that gives a status, and the run that brings it about. Channel 3 reads
        # 5000 mV at gain 1.
        claims = {
            r"A usage error .*? ends with status (\d+)": lambda: reader("-g", "3"),
            r"one that cannot be created ends the run at once with status (\d+)":
                lambda: reader("-o", missing),
            r"is reported in a message box and on standard error, and the program ends with "
            r"status (\d+)": lambda: reader(board=False),
            r"the exit status is (\d+) when every check passed":
                lambda: reader("--check", example_limits(), "-i", "0"),
            r"when every check passed and (\d+) when any failed": lambda: reader(
                "--check", self.limits_file("3,1,4990,5\n"), "-i", "0"),
            r"naming the line and the column, with status (\d+)":
                lambda: reader("--check", self.limits_file("3,3,4990,5\n")),
            r"\((\d+) for a file that cannot be read\)":
                lambda: reader("--check", os.path.join(package_dir, "no-such-limits.csv")),
        }
        for sentence, run in claims.items():
            with self.subTest(sentence=sentence):
                stated = re.findall(sentence, text)
                self.assertEqual(len(stated), 1, "docs/using.md no longer says this once")
                result = run()
                self.assertEqual(result.returncode, int(stated[0]), result.stderr)

    def test_the_summarys_spread_is_the_one_the_pages_name(self):
        # The --summary of a run against the readings of a run like it, which the simulated
        # board's noise repeats: its noisy channels, over 5 passes and over 1.
        summary = dict(entries(manual_sections(man_page("torva5820-read")), "OPTIONS"))[
            "-s, --summary"].replace("\u2010 ", "")  # a word man hyphenated, whole again
        stated = re.search(r"(sample|population) standard deviation \(over passes( - 1)?\)",
                           summary)
        self.assertTrue(stated, summary)
        self.assertEqual(stated.group(1) == "sample", bool(stated.group(2)),
                         "the manual page's spread and its divisor disagree: " + stated.group(0))
        with open(tree_file("docs", "using.md"), encoding="utf-8") as page:
            using = re.search(r"`--summary` writes.*?(sample|population) standard deviation",
                              " ".join(page.read().split()))
        self.assertEqual(using and using.group(1), stated.group(1), "docs/using.md")
        arguments = ("-i", "0", "-c", "26-30", "--no-header")
        lines = reader("-n", "5", *arguments)
        self.assertEqual(lines.returncode, 0, lines.stderr)
        readings = list(zip(*([float(value) for value in row[1:]] for row in rows(lines.stdout))))
        table = reader("-n", "5", "--summary", *arguments)
        self.assertEqual(table.returncode, 0, table.stderr)
        for channel, (values, row) in enumerate(zip(readings, rows(table.stdout)), start=26):
            with self.subTest(channel=channel):
                spread = SPREADS[stated.group(1)](values)
                other = SPREADS[{"sample": "population", "population": "sample"}[
                    stated.group(1)]](values)
                self.assertGreater(abs(spread - other), 1e-6 * spread, "readings too alike")
                self.assertEqual(row[0], str(channel))
                self.assertAlmostEqual(float(row[5]), spread, delta=1e-12 * spread)
        once = reader("-n", "1", "--summary", *arguments)
        self.assertEqual([row[5] for row in rows(once.stdout)], [""] * 5,
                         "stdev is not empty after a single pass")


if __name__ == "__main__":
    unittest.main()

"""What Windows shows of the installed program, and what an uninstall leaves: the version
resources in Explorer's file properties, the entry in Programs and Features after a silent and an
interactive install, in English on 32-bit Windows and in Chinese on 64-bit Windows, and nothing
of the program in the registry or on the disk once it is uninstalled."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import pefile

from tests.support import driverlog, versioninfo, wine, xwindows
from tests.support.runner import ProgramRun
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE
from tests.support.winesuite import (DOUBLE, SETUP, SIMULATOR_ZIP, chinese_64bit_session,
                                     geometry, program_folder, session,
                                     tearDownModule)  # noqa: F401

# Written here, not taken from the build, so that a wrong value written in the build fails.
# A new version is a change of this line too.
VERSION = "0.1.0"
MAKER = "The TORVA-5820 test panel developers"
PRODUCT = "TORVA-5820 Test Panel"
COPYRIGHT = "Copyright (c) 2026 The TORVA-5820 test panel developers"
SAME_FOR_ALL = dict(CompanyName=MAKER, FileVersion=VERSION, LegalCopyright=COPYRIGHT,
                    ProductName=PRODUCT, ProductVersion=VERSION)
SETUP_NAME = "torva5820-test-0.1.0-win32-setup.exe"
# Each file's own strings, its string table's language and code page, and its fixed part: the
# file version's four numbers, the flags and the kind of file (1 a program, 2 a DLL).
PROGRAM = dict(table="040904b0", mask=0x3F, os=0x40004)
SETUP_PROGRAM = dict(table="040904e4", mask=0, os=0x4, type=1)
VERSION_RESOURCES = {
    "torva5820-test.exe": dict(PROGRAM, type=1, strings=dict(
        FileDescription="TORVA-5820 Test Panel", InternalName="torva5820-test",
        OriginalFilename="torva5820-test.exe")),
    "torva5820-read.exe": dict(PROGRAM, type=1, strings=dict(
        FileDescription="TORVA-5820 board reader", InternalName="torva5820-read",
        OriginalFilename="torva5820-read.exe")),
    "ZB7730.dll (the simulated board)": dict(PROGRAM, type=2, strings=dict(
        FileDescription="Simulated TORVA-5820 board", InternalName="ZB7730",
        OriginalFilename="ZB7730.dll")),
    "the setup program": dict(SETUP_PROGRAM, strings=dict(
        FileDescription="TORVA-5820 Test Panel setup", OriginalFilename=SETUP_NAME)),
    "the uninstaller": dict(SETUP_PROGRAM, strings=dict(
        FileDescription="TORVA-5820 Test Panel setup", OriginalFilename=SETUP_NAME)),
}

FOLDER_NAME = "TORVA-5820 Test Panel"
# What Programs and Features lists, in the setup program's language, and the Start-menu folder.
LISTED = {"en_US.UTF-8": ("TORVA-5820 Test Panel 0.1.0", "TORVA-5820 Test Panel"),
          "zh_CN.UTF-8": ("TORVA-5820 测试软件 0.1.0", "TORVA-5820 测试软件")}
# In lower case, as the registry's keys are compared.
UNINSTALL_KEY = "microsoft\\windows\\currentversion\\uninstall\\torva5820-test"
MAKER_KEY = MAKER.lower()
SETTINGS_KEY = MAKER_KEY + "\\torva5820-test"
START_MENU = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs")
# Whatever of the program a registry key, a value or a file name could hold.
OF_THE_PROGRAM = re.compile(r"torva|5820|zb7730", re.IGNORECASE)


def registry(wine_session):
    """The whole of HKLM and HKCU, with both views of 64-bit Windows, as reg exports them:
    {key: {value name: value}}, the keys in lower case as Windows compares them, strings
    unquoted, DWORDs as numbers."""
    # reg runs as a 32-bit program, which sees 64-bit Windows' 32-bit view alone unless asked.
    view = ["/reg:64"] if wine_session.arch == "win64" else []
    directory = tempfile.mkdtemp(prefix="torva-registry-")
    lines = []
    try:
        for root in ("HKLM", "HKCU"):
            exported = os.path.join(directory, root + ".reg")
            subprocess.run(["wine", "reg", "export", root, wine.windows_path(exported), "/y",
                            *view], env=wine_session.env, check=True, capture_output=True,
                           timeout=120)
            with open(exported, encoding="utf-16") as text:
                lines += text.read().replace("\\\n  ", "").splitlines()
    finally:
        shutil.rmtree(directory)
    keys, values = {}, None
    for line in lines:
        if line.startswith("[") and line.endswith("]"):
            values = keys.setdefault(line[1:-1].lower(), {})
        elif values is not None and (line.startswith('"') or line.startswith("@=")):
            name, value = re.fullmatch(r'(@|"(?:[^"\\]|\\.)*")=(.*)', line).groups()
            values[unquoted(name)] = (unquoted(value) if value.startswith('"') else
                                      int(value[6:], 16) if value.startswith("dword:") else
                                      strings(value[7:]) if value.startswith("hex(7):") else
                                      value)
    return keys


def strings(hex_bytes):
    """A REG_MULTI_SZ's strings, from its export's hex bytes of UTF-16, the empty ones (which
    PendingFileRenameOperations holds) included, and empty ones after the last."""
    return bytes.fromhex(hex_bytes.replace(",", "")).decode("utf-16-le").split("\0")


def deleted_at_next_start(keys):
    """The files that Windows is to delete when it next starts, as paths under drive_c in
    lower case: PendingFileRenameOperations' pairs of a file and an empty new name."""
    pending = [value for values in keys.values() for name, value in values.items()
               if name == "PendingFileRenameOperations"]
    return {re.sub(r"^\\\?\?\\C:\\", "", source, flags=re.IGNORECASE).replace("\\", "/").lower()
            for operations in pending for source, target in zip(operations[::2], operations[1::2])
            if source and target == ""}


def unquoted(text):
    return re.sub(r"\\(.)", r"\1", text[1:-1]) if text.startswith('"') else text


def of_the_program(keys):
    """The keys, value names and values that name the program or its maker."""
    found = [key for key in keys if OF_THE_PROGRAM.search(key) or MAKER_KEY in key]
    found += ["%s: %s=%r" % (key, name, value) for key, values in keys.items()
              for name, value in values.items()
              if OF_THE_PROGRAM.search(name) or OF_THE_PROGRAM.search(str(value))]
    return found


def files_of(root):
    """Every file and folder under `root`, as paths relative to it."""
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, folders, files in os.walk(root) for name in folders + files}


class InstalledProgramTest(unittest.TestCase):
    maxDiff = None  # a table's every value that differs

    def paths(self, wine_session):
        """The install folder as Windows names it and as a Linux path, and the Start-menu
        folder's Linux path."""
        windows = wine_session.program_files + "\\" + FOLDER_NAME
        linux = os.path.join(wine_session.drive_c, wine_session.program_files[3:], FOLDER_NAME)
        menu = os.path.join(wine_session.drive_c, *START_MENU, LISTED[wine_session.language][1])
        return windows, linux, menu

    def hive(self, wine_session):
        """Where a 32-bit setup program's keys under HKLM\\Software lie in the export."""
        return ("hkey_local_machine\\software\\" +
                ("wow6432node\\" if wine_session.arch == "win64" else ""))

    def assert_listed_in_programs_and_features(self, wine_session):
        """The uninstall entry's values, whole; the entry's uninstall command."""
        windows, linux, menu = self.paths(wine_session)
        keys = registry(wine_session)
        hive = self.hive(wine_session)
        size = sum(os.path.getsize(os.path.join(folder, name))
                   for folder, _, files in os.walk(linux) for name in files)
        self.assertEqual(keys.get(hive + UNINSTALL_KEY), {
            "DisplayName": LISTED[wine_session.language][0],
            "DisplayVersion": VERSION,
            "Publisher": MAKER,
            "DisplayIcon": windows + "\\torva5820-test.exe",
            "UninstallString": '"%s\\Uninstall.exe"' % windows,
            "InstallLocation": windows,
            "EstimatedSize": size // 1024,
            "NoModify": 1,
            "NoRepair": 1})
        # The Start-menu folder chosen, kept for the uninstaller, and nothing else of the program.
        self.assertEqual(keys.get(hive + SETTINGS_KEY),
                         {"Start Menu Folder": LISTED[wine_session.language][1]})
        self.assertEqual(sorted(key for key in keys if OF_THE_PROGRAM.search(key)),
                         sorted([hive + UNINSTALL_KEY, hive + MAKER_KEY, hive + SETTINGS_KEY]))
        self.assertTrue(os.path.isfile(os.path.join(linux, "torva5820-test.exe")))
        self.assertTrue(os.path.isdir(menu))
        return keys[hive + UNINSTALL_KEY]["UninstallString"]

    def install_by_hand(self, wine_session):
        """Runs the setup program as a user does and takes every page's default button with
        Return (I Agree on the licence, Install on the Start-menu page, then Finish) until it
        ends; its status. A key that comes while the files go in, when no button takes it, or
        that a busy Wine lost, is followed by another."""
        process = subprocess.Popen(["wine", SETUP], env=wine_session.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        env = wine_session.env

        def setup_window():
            return next(iter(xwindows.visible_windows(env, name="TORVA-5820")), None)
        xwindows.press_return_until_ended(env, process, setup_window, 1.5, 4 * DEADLINE,
                                          "the setup program to end")
        return process.returncode

    def uninstall(self, wine_session, command, by_hand):
        """Runs `command`, the uninstall entry's, as Programs and Features does: the uninstaller
        hands over to a copy of itself and ends; waits for the copy to have removed the program's
        folders and registry keys."""
        arguments = [] if by_hand else ["/S"]
        process = subprocess.Popen(["wine", command.strip('"'), *arguments],
                                   env=wine_session.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        if by_hand:
            # The copy's pages (confirm, then Close) are pressed through until its window goes.
            process.wait(DEADLINE)

            shown = []

            def closed():
                windows = xwindows.visible_windows(wine_session.env, name="TORVA-5820")
                shown.extend(windows)
                for window in windows:
                    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key",
                                    "Return"], env=wine_session.env, capture_output=True)
                return shown and not windows
            wait_for(closed, timeout=4 * DEADLINE, interval=1.5,
                     what="the uninstaller's window to show, then to close")
        else:
            self.assertEqual(process.wait(DEADLINE), 0)
        # The copy ends with the registry: whatever of the program is still there once the
        # deadline has passed was left.
        windows, linux, menu = self.paths(wine_session)
        try:
            wait_for(lambda: not (of_the_program(registry(wine_session)) or os.path.exists(linux)
                                  or os.path.exists(menu)),
                     timeout=2 * DEADLINE, interval=1, what="the program's keys and folders to go")
        except AssertionError:
            pass  # the checks after the uninstall name what is left

    def start_and_close_the_program(self, wine_session):
        """Starts the installed panel beside a driver in the system folder and closes its
        window, so that whatever it writes of its own is written."""
        driver = os.path.join(wine_session.system_folder, "ZB7730.dll")
        shutil.copy2(DOUBLE, driver)
        try:
            windows, linux, menu = self.paths(wine_session)
            process = subprocess.Popen(["wine", windows + "\\torva5820-test.exe"],
                                       env=wine_session.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            self.addCleanup(lambda: process.poll() is None and process.kill())
            caption = geometry().caption
            window = wait_for(lambda: xwindows.first_shown_window(wine_session.env,
                                                                  name=caption),
                              timeout=DEADLINE, what="the installed program's window")
            subprocess.run(["wmctrl", "-i", "-c", window], env=wine_session.env, check=True)
            self.assertEqual(process.wait(DEADLINE), 0)
        finally:
            os.remove(driver)  # the maker's, which the uninstaller is not to touch

    def test_listed_in_programs_and_features_and_nothing_left_once_uninstalled(self):
        for wine_session in (session(), chinese_64bit_session()):
            windows, linux, menu = self.paths(wine_session)
            for installed in ("silently", "by hand"):
                with self.subTest(language=wine_session.language, arch=wine_session.arch,
                                  installed=installed):
                    self.assertEqual(of_the_program(registry(wine_session)), [])
                    files_before = files_of(wine_session.drive_c)
                    if installed == "silently":
                        self.assertEqual(subprocess.run(
                            ["wine", SETUP, "/S"], env=wine_session.env, capture_output=True,
                            timeout=4 * DEADLINE).returncode, 0)
                    else:
                        self.assertEqual(self.install_by_hand(wine_session), 0)
                    # Uninstalled whatever the entry shows, so that the next case starts afresh.
                    command = '"%s\\Uninstall.exe"' % windows
                    try:
                        command = self.assert_listed_in_programs_and_features(wine_session)
                        if installed == "silently" and wine_session.arch == "win32":
                            self.start_and_close_the_program(wine_session)
                    finally:
                        self.uninstall(wine_session, command, by_hand=installed == "by hand")
                    # Nothing of the program in the registry, and nothing on the disk that was
                    # not there before, the program's folders included, but the uninstaller's
                    # own copy in the user's Temp folder, which Windows deletes at its next start.
                    after = registry(wine_session)
                    new = files_of(wine_session.drive_c) - files_before
                    self.assertEqual(of_the_program(after) + sorted(
                        path for path in new if path.lower() not in deleted_at_next_start(after)),
                        [])

    def test_each_file_carries_its_version_as_explorer_shows_it(self):
        wine_session = session()
        simulator = tempfile.mkdtemp(prefix="torva-simulator-")
        self.addCleanup(shutil.rmtree, simulator)
        self.assertEqual(subprocess.run(["wine", SETUP, "/S"], env=wine_session.env,
                                        capture_output=True, timeout=4 * DEADLINE).returncode, 0)
        windows, installed, menu = self.paths(wine_session)
        self.addCleanup(subprocess.run, ["wine", windows + "\\Uninstall.exe", "/S"],
                        env=wine_session.env, capture_output=True, timeout=4 * DEADLINE)
        files = {"torva5820-test.exe": os.path.join(program_folder(), "torva5820-test.exe"),
                 "torva5820-read.exe": os.path.join(program_folder(), "torva5820-read.exe"),
                 "ZB7730.dll (the simulated board)": os.path.join(
                     wine.unpacked(SIMULATOR_ZIP, simulator), "ZB7730.dll"),
                 "the setup program": SETUP,
                 "the uninstaller": os.path.join(installed, "Uninstall.exe")}
        for name, expected in VERSION_RESOURCES.items():
            with self.subTest(name):
                tables, strings, translations, fixed = versioninfo.version_resource(files[name])
                self.assertEqual(strings, dict(SAME_FOR_ALL, **expected["strings"]))
                # US English, in the code page named: the language Explorer names.
                self.assertEqual(tables, [expected["table"]])
                self.assertEqual(translations, [
                    {b"Translation": "0x0409 0x" + expected["table"][4:]}])
                # Explorer's file and product versions, four numbers each.
                numbers = VERSION + ".0"
                self.assertEqual(versioninfo.four_numbers(fixed["FileVersionMS"],
                                                          fixed["FileVersionLS"]), numbers)
                self.assertEqual(versioninfo.four_numbers(fixed["ProductVersionMS"],
                                                          fixed["ProductVersionLS"]), numbers)
                # A release for 32-bit Windows: no debug or pre-release flag, no date.
                self.assertEqual(
                    (fixed["FileFlagsMask"], fixed["FileFlags"], fixed["FileOS"],
                     fixed["FileType"], fixed["FileSubtype"], fixed["FileDateMS"],
                     fixed["FileDateLS"]),
                    (expected["mask"], 0, expected["os"], expected["type"], 0, 0, 0))


    def test_each_program_is_built_for_the_windows_subsystem_its_users_meet(self):
        # The panel a window program (2), which Windows starts without a console window beside
        # it; the reader a console program (3), which writes to the command prompt it is typed in.
        expected = {"torva5820-test.exe": 2, "torva5820-read.exe": 3}
        built = {}
        for name in expected:
            exe = pefile.PE(os.path.join(program_folder(), name), fast_load=True)
            built[name] = exe.OPTIONAL_HEADER.Subsystem
            exe.close()
        self.assertEqual(built, expected)

    def test_the_system_folders_the_readmes_name_are_where_the_loader_finds_the_driver(self):
        # Each sentence of README.txt and 说明.txt that names a system folder for the driver,
        # against the reader on 32-bit and on 64-bit Windows with the driver only there.
        def text(name, joined):
            with open(os.path.join(program_folder(), name), encoding="utf-8-sig") as readme:
                return joined(readme.read())
        readme = text("README.txt", lambda text: " ".join(text.split()))
        notes = text("说明.txt", lambda text: re.sub(r"\s*\n\s*", "", text))
        folder = r"C:\\Windows\\(\w+)"
        # The sentence, and for each folder it names, the Windows and whether it is taken there.
        claims = [
            (readme, r"the Windows system folder \(%s on 32-bit Windows, %s on 64-bit Windows\)"
             % (folder, folder), (("win32", True), ("win64", True))),
            (readme, r"On 64-bit Windows, a ZB7730.dll only in %s, which the 32-bit panel does "
             r"not see" % folder, (("win64", False),)),
            (readme, r"copying it into %s works too" % folder, (("win64", True),)),
            (notes, r"32 位 Windows 上是 %s，64 位 Windows 上是 %s。" % (folder, folder),
             (("win32", True), ("win64", True))),
            (notes, r"复制到 %s 的 ZB7730.dll 本软件看不到" % folder, (("win64", False),)),
            (notes, r"ZB7730.dll 只在 %s 中，本软件看不到它" % folder, (("win64", False),)),
            (notes, r"把它复制到 %s 也可以" % folder, (("win64", True),)),
        ]
        sessions = {"win32": session(), "win64": chinese_64bit_session()}
        taken = {}
        for page, sentence, stated in claims:
            with self.subTest(sentence=sentence):
                found = re.findall(sentence, page)
                self.assertEqual(len(found), 1, "the readme no longer says this once")
                named = found[0] if isinstance(found[0], tuple) else (found[0],)
                for name, (arch, loads) in zip(named, stated):
                    if (arch, name) not in taken:
                        taken[arch, name] = self.driver_taken_from(sessions[arch], name)
                    self.assertEqual(taken[arch, name], loads, "%s on %s" % (name, arch))

    def driver_taken_from(self, wine_session, name):
        """Whether the reader, with no driver in its folder, opens the board through the double
        put only in C:\\Windows\\`name`."""
        directory = os.path.join(wine_session.drive_c, "windows", name.lower())
        made = not os.path.isdir(directory)
        os.makedirs(directory, exist_ok=True)
        driver = os.path.join(directory, "ZB7730.dll")
        shutil.copy2(DOUBLE, driver)
        try:
            run = ProgramRun(program_folder(), None, wine_session=wine_session,
                             name="torva5820-read.exe", arguments=["-n", "1", "-i", "0", "-c", "0"])
            self.addCleanup(run.stop)
            done = subprocess.run(run.command, env=run.env, capture_output=True, timeout=DEADLINE)
            opened = os.path.exists(run.log_path) and "ZB7730_Open" in [
                call[1] for call in driverlog.driver_calls(run.log_path)]
            self.assertEqual(done.returncode, 0 if opened else 1, done.stderr)
            return opened
        finally:
            os.remove(driver)
            if made:
                os.rmdir(directory)


if __name__ == "__main__":
    unittest.main()

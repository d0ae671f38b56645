"""What the Windows program says when it finds no board or no usable driver, in the system's
language, and where it looks for the driver: the program unpacked from its zip, started from
another directory under Wine, its message boxes read back through the X clipboard."""

import os
import re
import shutil
import tempfile
import unittest

from tests.support.reports import (APPLICATION_TITLE, entry_point_report, load_report,
                                   what_to_do)
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, WindowsPanel, windows_path
from tests.support.winesuite import (DEPENDENCY, DOUBLE, DOUBLE_64BIT, DOUBLE_MISSING_DEPENDENCY,
                                     DOUBLE_MISSING_IMPORTS, DOUBLE_THROUGH_VENDOR,
                                     DOUBLE_WITHOUT_AD, DOUBLE_WITHOUT_CLOSE, VENDOR,
                                     chinese_64bit_session, geometry, program_folder, session,
                                     start_panel, tearDownModule)  # noqa: F401

# The lines of a report that give the system's facts rather than the program's words: the files
# looked for or loaded, each on a line of its own, and the system's reason.
FACTS = re.compile(r"^(    |查找的文件：|原因：|文件：|Looked for:|Reason: |File: )")


def readme_sections():
    """The parts of the program folder's readmes that describe the messages, as a technician
    opens them: section 四 of 说明.txt (UTF-8 with a byte-order mark) and the Messages part of
    README.txt."""
    def part(name, start, end):
        with open(os.path.join(program_folder(), name), encoding="utf-8-sig") as readme:
            text = readme.read().replace("\r\n", "\n")
        return text[text.index(start):text.index(end)]
    return {"说明.txt": part("说明.txt", "\n四、", "\n五、"),
            "README.txt": part("README.txt", "\nMessages\n", "\nWithout a board\n")}


def flattened(text):
    """`text` as a comparison sees it: without the readmes' line breaks and indents, and with
    Windows' folders in any case."""
    return re.sub(r"\s+", "", text).casefold()


class DriverReportTest(unittest.TestCase):
    def assert_the_readmes_describe(self, report, names=()):
        """The program's own words in `report`, each of its lines but the system's facts, with
        `names` (the libraries or the entry point it names) as "…", stand in 说明.txt's section
        四 (the Chinese half) and README.txt's Messages (the English half): each kind of report
        with its cause and what to do, as the technician reads them."""
        chinese, english = report.split("\n\n")
        for (readme, section), half in zip(readme_sections().items(), (chinese, english)):
            for line in half.split("\n"):
                if FACTS.match(line):
                    continue
                for name in names:
                    line = line.replace(name, "…")
                self.assertTrue(flattened(line) in flattened(section),
                                "%s does not give the line of the report:\n%s" % (readme, line))

    def test_no_board_is_reported_and_the_program_ends(self):
        for open_result in ("0", "0x10000"):
            with self.subTest(open_result=open_result):
                panel = start_panel(self, script={"OPEN_RESULT": open_result})
                wait_for(lambda: panel.x_window(geometry().application_title), timeout=DEADLINE,
                         what="the message box")
                self.assertIsNone(panel.x_window(geometry().caption))
                panel.dismiss_message_box()
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual([call[1] for call in panel.calls()], ["ZB7730_Open"])

    def test_a_missing_driver_or_entry_point_is_reported_with_a_failure_status(self):
        # The entry points also in the Chinese 64-bit prefix: the report's words are the
        # program's own, whatever Windows' language.
        cases = {"no driver": dict(driver=None),
                 "a copy only in the current directory and on PATH": dict(driver=None,
                                                                          planted=DOUBLE),
                 "no ZB7730_Close": dict(driver=DOUBLE_WITHOUT_CLOSE),
                 "no ZB7730_AD": dict(driver=DOUBLE_WITHOUT_AD),
                 "no ZB7730_Close, Chinese 64-bit": dict(driver=DOUBLE_WITHOUT_CLOSE,
                                                         wine=chinese_64bit_session),
                 "no ZB7730_AD, Chinese 64-bit": dict(driver=DOUBLE_WITHOUT_AD,
                                                      wine=chinese_64bit_session)}
        for name, arguments in cases.items():
            with self.subTest(name):
                wine = arguments.pop("wine", None)
                if wine:
                    panel = WindowsPanel(wine(), program_folder(), geometry(), **arguments)
                    self.addCleanup(panel.stop)
                else:
                    panel = start_panel(self, **arguments)
                if arguments["driver"]:
                    # The board opens; the missing entry point is found at its first call: on
                    # closing the board, or in the first pass after Start.
                    panel.window()
                    panel.click("Command7" if arguments["driver"] == DOUBLE_WITHOUT_CLOSE
                                else "Command1")
                text = panel.message_box_text()
                # On standard error while the box is still up.
                self.assertIn(text, panel.stderr)
                panel.dismiss_message_box()
                self.assertNotEqual(panel.wait_exit(), 0)
                folder = windows_path(panel.folder)
                if arguments["driver"]:
                    entry_point = name.split()[1].rstrip(",")
                    self.assertEqual(text, entry_point_report(
                        "ZB7730.dll", folder + "\\ZB7730.dll", entry_point))
                    self.assertEqual([call[1] for call in panel.calls()], ["ZB7730_Open"])
                    self.assert_the_readmes_describe(text, [entry_point])
                else:
                    looked = [folder + "\\ZB7730.dll", "C:\\windows\\system32\\ZB7730.dll"]
                    self.assertEqual(text, load_report("ZB7730.dll", looked,
                                                       "Module not found. (126)", folder))
                    self.assertEqual(panel.calls(), [], "a planted copy was loaded")
                    self.assert_the_readmes_describe(text)
                self.assertIn(text, panel.stderr)

    def test_a_driver_that_cannot_be_loaded_is_reported_in_chinese_then_english(self):
        scratch = tempfile.mkdtemp(prefix="torva-broken-")
        self.addCleanup(shutil.rmtree, scratch)
        empty = os.path.join(scratch, "empty.dll")
        open(empty, "w").close()
        text = os.path.join(scratch, "text.dll")
        with open(text, "w") as file:
            file.write("This is a text file, not a library.\n")
        # (driver, what is wrong with the file found, the libraries named as missing, a DLL put
        # into the system folder). A DLL that imports from one left out is refused at start-up,
        # never mid-run; of one that imports from several, each is named, and none of the
        # system's that it imports too. One found in the system folder is the system's to
        # resolve: what it lacks in turn is not looked for, and no name is given.
        cases = {"missing": (None, None, (), None),
                 "an empty file": (empty, "empty", (), None),
                 "a text file": (text, "wrong kind", (), None),
                 "64-bit": (DOUBLE_64BIT, "64-bit", (), None),
                 "a DLL it imports from is missing": (DOUBLE_MISSING_DEPENDENCY, "missing",
                                                      ("ZB7730_dependency.dll",), None),
                 "two DLLs it imports from are missing": (
                     DOUBLE_MISSING_IMPORTS, "missing",
                     ("ZB7730_calibration.dll", "ZB7730_runtime.dll"), None),
                 "a DLL in the system folder misses one, unnamed": (
                     DOUBLE_THROUGH_VENDOR, "missing", (), VENDOR)}
        # What Wine's Windows says of a missing module and of a file that is no 32-bit DLL (with
        # that file in its words), in each language; and the system folder of a 32-bit program.
        chinese = ("找不到模块。 (126)", "{file} 的 EXE 格式无效。 (193)")
        prefixes = {"Chinese 64-bit": (chinese_64bit_session, chinese, "C:\\windows\\syswow64"),
                    "Chinese 32-bit": (lambda: session(language="zh_CN.UTF-8"), chinese,
                                       "C:\\windows\\system32"),
                    "English 32-bit": (lambda: session(language="en_US.UTF-8"),
                                       ("Module not found. (126)",
                                        "Bad EXE format for {file}. (193)"),
                                       "C:\\windows\\system32")}
        self.assertEqual(geometry().application_title, APPLICATION_TITLE)
        for prefix, (wine, (not_found, wrong_kind), system) in prefixes.items():
            for name, (driver, problem, missing, in_system) in cases.items():
                with self.subTest(prefix=prefix, driver=name):
                    if in_system:
                        installed = os.path.join(wine().system_folder, os.path.basename(in_system))
                        shutil.copy2(in_system, installed)
                        self.addCleanup(os.remove, installed)
                    panel = WindowsPanel(wine(), program_folder(), geometry(), driver=driver)
                    self.addCleanup(panel.stop)
                    text = panel.message_box_text()
                    self.assertIsNone(panel.x_window(geometry().caption))
                    self.assertIn(text, panel.stderr)
                    panel.dismiss_message_box()
                    self.assertEqual(panel.wait_exit(), 1)
                    beside = "Z:" + os.path.join(panel.folder, "ZB7730.dll").replace("/", "\\")
                    looked = [beside] if driver else [beside, system + "\\ZB7730.dll"]
                    kind = problem in ("empty", "wrong kind", "64-bit")
                    reason = wrong_kind.format(file=beside) if kind else not_found
                    self.assertEqual(text, load_report(
                        "ZB7730.dll", looked, reason, windows_path(panel.folder), problem,
                        missing))
                    self.assertIn(text, panel.stderr)
                    self.assertEqual(panel.calls(), [], "the driver ran")
                    self.assert_the_readmes_describe(text, ["、".join(missing),
                                                            ", ".join(missing)] if missing else [])

    def test_a_missing_library_copied_where_the_report_says_lets_the_panel_open(self):
        for prefix in (chinese_64bit_session, lambda: session(language="en_US.UTF-8")):
            wine = prefix()
            with self.subTest(language=wine.language, arch=wine.arch):
                panel = WindowsPanel(wine, program_folder(), geometry(),
                                     driver=DOUBLE_MISSING_DEPENDENCY)
                self.addCleanup(panel.stop)
                text = panel.message_box_text()
                panel.dismiss_message_box()
                self.assertEqual(panel.wait_exit(), 1)
                # The folder that the report's last line in each language names, as Wine maps it.
                chinese, english = text.split("\n\n")
                named = {half.split("\n")[-1].strip() for half in (chinese, english)}
                self.assertEqual(named, {windows_path(panel.folder)})
                (folder,) = named
                self.assertTrue(folder.startswith("Z:"), folder)
                shutil.copy2(DEPENDENCY, folder[2:].replace("\\", "/"))
                # The same program started again: the board opens, and a pass reads through the
                # library that was missing.
                panel.start_logged(cwd=panel.cwd)
                panel.window()
                panel.click("Command1")
                panel.wait_for_conversions(32)
                panel.click("Command9")
                wait_for(lambda: panel.box_is_empty(0), timeout=DEADLINE, what="Stop")
                panel.click("Command7")
                self.assertEqual(panel.wait_exit(), 0)
                entries = panel.entries()
                self.assertEqual((entries[0], entries[-1]), ("ZB7730_Open", "ZB7730_Close"))

    def test_a_driver_only_in_the_64bit_system32_is_named_as_out_of_sight(self):
        # As Explorer, a 64-bit program, copies it: into the real System32, which a 32-bit
        # program's file accesses never reach.
        wine = chinese_64bit_session()
        hidden = os.path.join(wine.drive_c, "windows", "system32", "ZB7730.dll")
        shutil.copy2(DOUBLE, hidden)
        self.addCleanup(os.remove, hidden)
        panel = WindowsPanel(wine, program_folder(), geometry())
        self.addCleanup(panel.stop)
        text = panel.message_box_text()
        panel.dismiss_message_box()
        self.assertEqual(panel.wait_exit(), 1)
        folder = windows_path(panel.folder)
        looked = "\n    %s\\ZB7730.dll\n    C:\\windows\\syswow64\\ZB7730.dll" % folder
        chinese_ending, english_ending = what_to_do("ZB7730.dll", folder)
        self.assertEqual(text, "无法加载板卡驱动程序库“ZB7730.dll”。\n查找的文件：" + looked
                         + "\n原因：找不到模块。 (126)\nC:\\windows\\System32\\ZB7730.dll 在 64 位 "
                         "Windows 的 System32 文件夹中，32 位程序看不到那里的文件：它们的系统文件夹是 "
                         "C:\\windows\\syswow64。" + chinese_ending
                         + '\n\nCannot load the board driver library "ZB7730.dll".\nLooked for:'
                         + looked + "\nReason: 找不到模块。 (126)\nC:\\windows\\System32\\ZB7730.dll is "
                         "in the System32 folder of 64-bit Windows, which 32-bit programs do not "
                         "see: their system folder is C:\\windows\\syswow64." + english_ending)
        self.assertIn(text, panel.stderr)
        self.assert_the_readmes_describe(text)

    def test_the_message_box_button_speaks_the_system_language(self):
        # Qt's own caption of the box's one button, from Qt's translation on a Chinese Windows.
        for prefix, caption in ((chinese_64bit_session(), "确定"), (session(), "OK")):
            with self.subTest(language=prefix.language):
                panel = WindowsPanel(prefix, program_folder(), geometry(), driver=DOUBLE,
                                     script={"OPEN_RESULT": "0"})
                self.addCleanup(panel.stop)
                self.assertEqual(panel.message_box_copy(), ("没发现板卡!", [caption]))
                panel.dismiss_message_box()
                self.assertEqual(panel.wait_exit(), 0)

    def test_a_driver_only_in_the_system_folder_is_loaded_from_there(self):
        for arch in ("win32", "win64"):
            with self.subTest(arch=arch):
                wine = session(arch=arch)
                installed = os.path.join(wine.system_folder, "ZB7730.dll")
                shutil.copy2(DOUBLE, installed)
                self.addCleanup(os.remove, installed)
                panel = WindowsPanel(wine, program_folder(), geometry())
                self.addCleanup(panel.stop)
                panel.window()
                panel.click("Command7")
                self.assertEqual(panel.wait_exit(), 0)
                self.assertEqual([call[1] for call in panel.calls()],
                                 ["ZB7730_Open", "ZB7730_Close"])


if __name__ == "__main__":
    unittest.main()

"""The setup program as a technician runs it under Wine: silently or by hand, in English or
Chinese, on 32-bit and 64-bit Windows, an upgrade over an older version, the running program's
check, and the program started from its Start-menu entry."""

import glob
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.support import xwindows
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, message_boxes
from tests.support.winesuite import (DOUBLE, SETUP, VERSION, WINDOW_TEXTS, chinese_64bit_session,
                                     chinese_session, geometry, session,
                                     tearDownModule)  # noqa: F401

START_MENU = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs")
INSTALL_FOLDER_NAME = "TORVA-5820 Test Panel"  # ASCII in every language
# In the setup program's language: the Start-menu folder and the program's entry in it, the
# uninstaller's entry, the name in Programs and Features, and the wizard's title.
NAMES = {
    "en_US.UTF-8": dict(menu="TORVA-5820 Test Panel", uninstall="Uninstall",
                        listed="TORVA-5820 Test Panel " + str(VERSION),
                        wizard="TORVA-5820 Test Panel Setup"),
    "zh_CN.UTF-8": dict(menu="TORVA-5820 测试软件", uninstall="卸载 TORVA-5820 测试软件",
                        listed="TORVA-5820 测试软件 " + str(VERSION),
                        wizard="TORVA-5820 Test Panel 安装"),
}
# The Chinese wizard's pages, by their titles, and its message boxes.
WELCOME, LICENSE, DIRECTORY, START_MENU_PAGE, FINISH = (
    "欢迎使用 TORVA-5820 Test Panel 安装程序", "许可证协议", "选择安装位置", "选择开始菜单文件夹",
    "TORVA-5820 Test Panel 安装程序结束")
INSTALLING = ("正在安装", "安装完成")  # shown while the files go in, often too briefly to see
UNINSTALL_OLD_FIRST = "已经安装了 TORVA-5820 测试软件。\n\n是否先卸载旧版本，再安装新版本？"
QUIT_SETUP = "确定要退出 TORVA-5820 Test Panel 安装程序吗？"
# Seconds without a box after a key that should bring one, before the key is pressed again.
RETRY_KEY_AFTER = 5.0


class SetupByHand:
    """One run of the setup program as a user makes it, with the keyboard through the X server:
    its message boxes answered, its pages stepped through; the pages it showed, in order."""

    def __init__(self, wine):
        self.wine = wine
        self.trace = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen(["wine", SETUP], env=dict(wine.env, WINEDEBUG="+msgbox"),
                                        stdout=subprocess.DEVNULL, stderr=self.trace)
        self.answered = 0
        self.wizard = None  # the wizard's X window, once it shows
        self.pages = []

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        self.trace.close()

    def messages(self):
        """The texts of the message boxes shown so far."""
        self.trace.seek(0)
        return message_boxes(self.trace.read())

    def x_windows(self):
        return xwindows.visible_windows(self.wine.env, name="TORVA-5820 Test Panel")

    def key(self, window, key):
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", key],
                       env=self.wine.env, check=True)

    def answer(self, key="Return"):
        """Waits for the next message box and answers it with `key` (Return: its first button,
        是)."""
        wait_for(lambda: len(self.messages()) > self.answered, timeout=DEADLINE,
                 what="a message box of the setup program")
        box = wait_for(lambda: next((w for w in self.x_windows() if w != self.wizard), None),
                       timeout=DEADLINE, what="the message box's window")
        self.key(box, key)
        self.answered += 1
        wait_for(lambda: box not in self.x_windows(), timeout=DEADLINE, what="the box to close")

    def page(self):
        """The title of the wizard's page that shows: its header's, or a welcome or finish page's
        large one."""
        listed = subprocess.run(["wine", WINDOW_TEXTS, NAMES[self.wine.language]["wizard"]],
                                env=self.wine.env, capture_output=True, timeout=DEADLINE)
        for window in listed.stdout.decode("utf-8").replace("\r\n", "\n").split("window\t")[1:]:
            controls = dict(line.split("\t", 1) for line in window.splitlines()[1:] if "\t" in line)
            for title in ("1037", "1201"):
                if controls.get(title):
                    return controls[title]
        return None

    def step(self, key, until):
        """Presses `key` in the wizard (none for its first page) and waits for the page `until`,
        noting each page on the way."""
        if key:
            self.key(self.wizard, key)

        def arrived():
            page = self.page()
            if page and page != (self.pages or [None])[-1]:
                self.pages.append(page)
            return page == until
        wait_for(arrived, timeout=DEADLINE, interval=0, what="the page " + until)
        if not self.wizard:
            (self.wizard,) = self.x_windows()

    def cancel(self):
        """Cancels the wizard with Escape and confirms it, as a user does; the status. A key that
        Wine takes before it has given the wizard the focus on a busy machine is lost: Escape is
        pressed again while no box has come of it, as a user would press it again."""
        def asked():
            if len(self.messages()) > self.answered:
                return True
            if any(window != self.wizard for window in self.x_windows()):
                return True  # the box is there, its trace still to come
            if time.monotonic() > pressed[0] + RETRY_KEY_AFTER:
                self.key(self.wizard, "Escape")
                pressed[0] = time.monotonic()
            return False
        self.key(self.wizard, "Escape")
        pressed = [time.monotonic()]
        wait_for(asked, timeout=DEADLINE, interval=0.2, what="the setup program to ask to quit")
        self.answer()
        return self.process.wait(DEADLINE)


class SetupProgramTest(unittest.TestCase):
    """The setup program as a technician runs it: silently or by hand, in English or Chinese,
    then the program started from its Start-menu entry."""

    def setup(self, wine, *arguments, trace=False):
        """Runs the setup program; its status and, with `trace`, the texts of its messages."""
        env = dict(wine.env, WINEDEBUG="+msgbox") if trace else wine.env
        run = subprocess.run(["wine", SETUP, *arguments], env=env, capture_output=True,
                             text=True, errors="replace", timeout=120)
        return run.returncode, message_boxes(run.stderr)

    def setup_by_hand_and_cancel(self, wine):
        """Starts the setup program as a user does and cancels its first message box with Escape;
        its status and the texts of its messages."""
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.answer("Escape")
        return setup.process.wait(DEADLINE), setup.messages()

    def install_folder(self, wine):
        return wine.program_files + "\\" + INSTALL_FOLDER_NAME

    def uninstall(self, wine):
        """Runs the uninstaller silently in place, as a newer setup program does, so that its
        status is its own (by default it hands over to a copy of itself and ends at once). Wine
        quotes an argument that holds spaces, and the uninstaller takes "_?=" only unquoted, to
        the end of its command line: the folder goes in as several arguments."""
        return subprocess.run(["wine", self.install_folder(wine) + "\\Uninstall.exe", "/S",
                               *("_?=" + self.install_folder(wine)).split(" ")],
                              env=wine.env, capture_output=True, timeout=120).returncode

    def folders(self, wine):
        """The install folder and the Start-menu folder, as Linux paths."""
        return (os.path.join(wine.drive_c, wine.program_files[3:], INSTALL_FOLDER_NAME),
                os.path.join(wine.drive_c, *START_MENU, NAMES[wine.language]["menu"]))

    def menu_entries(self, wine):
        """The entries of the Start-menu folder, None without the folder."""
        menu = self.folders(wine)[1]
        return sorted(os.listdir(menu)) if os.path.isdir(menu) else None

    def expected_menu_entries(self, wine):
        names = NAMES[wine.language]
        return sorted([names["menu"] + ".lnk", names["uninstall"] + ".lnk"])

    def uninstall_entries(self, wine):
        """The names in Programs and Features of the panel's uninstall entries: a 32-bit setup
        program's, which 64-bit Windows keeps apart."""
        key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
        view = ["/reg:32"] if wine.arch == "win64" else []

        def query(*arguments):
            return subprocess.run(["wine", "reg", "query", *arguments, *view], env=wine.env,
                                  capture_output=True, check=True).stdout.decode(
                                      wine.ansi_encoding)
        entries = [line.strip() for line in query(key).splitlines()
                   if "torva5820" in line.lower()]
        return [query(entry, "/v", "DisplayName").split("REG_SZ")[1].strip()
                for entry in entries]

    def files(self, wine):
        """Every file of the install folder, with its time of change."""
        return {path: os.stat(path).st_mtime_ns
                for path in glob.glob(os.path.join(self.folders(wine)[0], "**"), recursive=True)}

    def open_start_menu_entry(self, wine):
        """Opens the program's Start-menu entry as the shell does; the program's X window."""
        entry = os.path.join(self.folders(wine)[1], NAMES[wine.language]["menu"] + ".lnk")
        self.assertTrue(os.path.isfile(entry), self.menu_entries(wine))
        # start hands the program on and ends; the program keeps its output, so none is taken.
        subprocess.run(["wine", "start", "/unix", entry], env=wine.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.addCleanup(subprocess.run, ["wmctrl", "-c", geometry().caption], env=wine.env)
        return wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", geometry().caption],
            env=wine.env, capture_output=True, text=True).stdout.split(),
            timeout=DEADLINE, what="the program started from its Start-menu entry")[0]

    def close_program(self, wine, window):
        subprocess.run(["wmctrl", "-i", "-c", window], env=wine.env, check=True)
        wait_for(lambda: not subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", geometry().caption],
            env=wine.env, capture_output=True, text=True).stdout.split(),
            timeout=DEADLINE, what="the program to end")

    def with_driver_in_the_system_folder(self, wine):
        installed = os.path.join(wine.system_folder, "ZB7730.dll")
        shutil.copy2(DOUBLE, installed)
        self.addCleanup(os.remove, installed)

    def test_installs_its_start_menu_entry_which_starts_the_program_then_uninstalls(self):
        wine = session()
        folder, menu = self.folders(wine)
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.assertTrue(os.path.isfile(os.path.join(folder, "torva5820-test.exe")))
        self.assertTrue(os.path.isfile(os.path.join(folder, "platforms", "qwindows.dll")))
        # The simulated board is not part of it: the maker's driver is found where it lies.
        self.assertFalse(os.path.exists(os.path.join(folder, "ZB7730.dll")))
        self.assertEqual(self.menu_entries(wine), ["TORVA-5820 Test Panel.lnk", "Uninstall.lnk"])
        self.assertEqual(self.uninstall_entries(wine), ["TORVA-5820 Test Panel " + VERSION])
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))
        self.assertEqual(self.uninstall(wine), 0)
        self.assertFalse(os.path.exists(os.path.join(folder, "torva5820-test.exe")))
        self.assertFalse(os.path.exists(menu))
        self.assertEqual(self.uninstall_entries(wine), [])

    def test_in_chinese_it_waits_for_the_running_program_then_upgrades_in_place(self):
        wine = chinese_session()
        folder, menu = self.folders(wine)
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.assertEqual(self.menu_entries(wine), self.expected_menu_entries(wine))
        self.with_driver_in_the_system_folder(wine)
        window = self.open_start_menu_entry(wine)

        # While it runs, neither the setup program nor the uninstaller touches a file.
        files = self.files(wine)
        self.assertEqual(self.setup(wine, "/S")[0], 2)
        self.assertEqual(self.uninstall(wine), 2)
        status, messages = self.setup_by_hand_and_cancel(wine)
        self.assertEqual(status, 2)
        self.assertEqual(messages, ["TORVA-5820 测试软件 正在运行。请先关闭该程序，然后按“重试”。"])
        self.assertEqual(self.files(wine), files)
        self.close_program(wine, window)

        # Closed, a newer setup program replaces every file and keeps one uninstall entry.
        readme = os.path.join(folder, "README.txt")
        with open(readme, "w") as text:
            text.write("left by an older version\n")
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        with open(readme) as text:
            self.assertIn("TORVA-5820", text.read())
        self.assertEqual(len(self.uninstall_entries(wine)), 1, self.uninstall_entries(wine))
        self.assertEqual(self.uninstall(wine), 0)
        self.assertFalse(os.path.exists(menu))

    def installed_by_hand_before(self, wine):
        """Installs silently, as an older version lay there before; what it left: its files,
        its Start-menu entries and its uninstall entries."""
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.addCleanup(self.uninstall, wine)
        return self.files(wine), self.menu_entries(wine), self.uninstall_entries(wine)

    def test_on_chinese_64bit_windows_an_upgrade_cancelled_at_any_page_keeps_the_old_one(self):
        wine = chinese_64bit_session()
        before = self.installed_by_hand_before(wine)
        self.assertEqual(before[1:], (self.expected_menu_entries(wine),
                                      [NAMES[wine.language]["listed"]]))
        pages = [WELCOME, LICENSE, DIRECTORY, START_MENU_PAGE]
        for cancelled_at in pages:
            with self.subTest(cancelled_at=cancelled_at):
                setup = SetupByHand(wine)
                self.addCleanup(setup.stop)
                setup.answer()  # 是: remove the old version first
                setup.step(None, WELCOME)
                for page in pages[1:pages.index(cancelled_at) + 1]:
                    setup.step("Return", page)
                self.assertEqual(setup.cancel(), 1, "NSIS's status for a cancelled setup")
                self.assertEqual(setup.messages(), [UNINSTALL_OLD_FIRST, QUIT_SETUP])
                self.assertEqual(setup.pages, pages[:pages.index(cancelled_at) + 1])
                self.assertEqual((self.files(wine), self.menu_entries(wine),
                                  self.uninstall_entries(wine)), before)
        # The old version still starts from its Start-menu entry.
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))

    def test_on_chinese_64bit_windows_an_upgrade_by_hand_replaces_the_old_one(self):
        wine = chinese_64bit_session()
        self.installed_by_hand_before(wine)
        folder, menu = self.folders(wine)
        readme = os.path.join(folder, "README.txt")
        with open(readme, "w") as text:
            text.write("left by an older version\n")
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.answer()  # 是
        setup.step(None, WELCOME)
        for key, page in (("Return", LICENSE), ("Return", DIRECTORY), ("Return", START_MENU_PAGE),
                          ("Return", FINISH)):
            # On the license page Return is 我接受 (I accept), on the Start-menu page 安装.
            setup.step(key, page)
        self.key_and_wait(setup, "Return")  # 完成
        self.assertEqual(setup.process.returncode, 0)
        self.assertEqual(setup.messages(), [UNINSTALL_OLD_FIRST])
        self.assertEqual([page for page in setup.pages if page not in INSTALLING],
                         [WELCOME, LICENSE, DIRECTORY, START_MENU_PAGE, FINISH])
        with open(readme) as text:
            self.assertIn("TORVA-5820", text.read())
        # In Chinese: the Start-menu folder and its entries and the name in Programs and
        # Features; the install folder keeps its ASCII name.
        self.assertEqual(self.install_folder(wine),
                         "C:\\Program Files (x86)\\TORVA-5820 Test Panel")
        self.assertTrue(os.path.isfile(os.path.join(folder, "torva5820-test.exe")))
        self.assertEqual(self.menu_entries(wine),
                         ["TORVA-5820 测试软件.lnk", "卸载 TORVA-5820 测试软件.lnk"])
        self.assertEqual(self.uninstall_entries(wine), ["TORVA-5820 测试软件 " + VERSION])
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))
        self.assertEqual(self.uninstall(wine), 0)
        self.assertIsNone(self.menu_entries(wine))
        self.assertEqual(self.uninstall_entries(wine), [])

    def key_and_wait(self, setup, key):
        """Presses `key` in the wizard and waits for the setup program to end."""
        setup.key(setup.wizard, key)
        setup.process.wait(DEADLINE)


if __name__ == "__main__":
    unittest.main()

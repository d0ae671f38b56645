"""The setup program as a technician runs it under Wine: silently or by hand, in English or
Chinese, on 32-bit and 64-bit Windows, each page's and box's whole text and buttons, a reinstall
and an upgrade over an older version, the running program's check, the program and the Chinese
readme started from their Start-menu entries, the simulated board's component ticked or not, by
hand and silently, over no driver and over a maker's, which is kept byte for byte, and the
uninstaller with the simulated board's or a maker's driver in the program's folder, and with the
folder left in use or holding other files."""

import filecmp
import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tests.support import xwindows
from tests.support.driverlog import driver_calls
from tests.support.reports import READER_SIMULATED_BOARD
from tests.support.runner import windows_path
from tests.support.waiting import wait_for
from tests.support.wine import DEADLINE, message_boxes
from tests.support.winesuite import (DOUBLE, SETUP, SIMULATED_BOARD, VERSION, WINDOW_TEXTS,
                                     chinese_64bit_session, chinese_session, geometry, session,
                                     tearDownModule)  # noqa: F401

START_MENU = ("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs")
INSTALL_FOLDER_NAME = "TORVA-5820 Test Panel"  # ASCII in every language
README_NAME = "说明.txt"  # the Chinese readme, in the program's folder in every language
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\torva5820-test"
# The titles of the setup program's and the uninstaller's windows, and not of the panel's.
SETUP_WINDOWS = "^TORVA-5820 (Test Panel|测试软件) "
# In the setup program's language: the Start-menu folder and the program's entry in it, the
# uninstaller's and the readme's entries, the name in Programs and Features, the wizard's and the
# uninstaller's titles, and Notepad's for the readme.
NAMES = {
    "en_US.UTF-8": dict(menu="TORVA-5820 Test Panel", uninstall="Uninstall",
                        readme="TORVA-5820 测试软件 说明",
                        listed="TORVA-5820 Test Panel " + str(VERSION),
                        wizard="TORVA-5820 Test Panel Setup",
                        uninstaller="TORVA-5820 Test Panel Uninstall",
                        notepad="说明.txt - Notepad"),
    "zh_CN.UTF-8": dict(menu="TORVA-5820 测试软件", uninstall="卸载 TORVA-5820 测试软件",
                        readme="TORVA-5820 测试软件 说明",
                        listed="TORVA-5820 测试软件 " + str(VERSION),
                        wizard="TORVA-5820 测试软件 安装",
                        uninstaller="TORVA-5820 测试软件 卸载",
                        notepad="说明.txt - 记事本"),
}
# What each page and message box shows, in each language, as the tests' prefixes have it
# (English on 32-bit Windows, Chinese on 64-bit): each control's text by its id, and a box's text
# and buttons. Left out: the folder page's free and needed space, and the shadow of the text
# under the buttons (1256), which repeats 1028.
LICENCE = (
    "MIT License\r\n\r\nCopyright (c) 2026 The TORVA-5820 test panel developers\r\n\r\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this "
    "software and associated documentation files (the \"Software\"), to deal in the Software "
    "without restriction, including without limitation the rights to use, copy, modify, merge, "
    "publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons "
    "to whom the Software is furnished to do so, subject to the following conditions:\r\n\r\n"
    "The above copyright notice and this permission notice shall be included in all copies or "
    "substantial portions of the Software.\r\n\r\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
    "INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
    "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE "
    "FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR "
    "OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
    "DEALINGS IN THE SOFTWARE.\r\n")
BRANDED = {"en_US.UTF-8": "TORVA-5820 Test Panel " + VERSION,
           "zh_CN.UTF-8": "TORVA-5820 测试软件 " + VERSION}
TEXTS = {
    "en_US.UTF-8": dict(
        welcome={1201: "Welcome to TORVA-5820 Test Panel Setup",
                 1202: "Setup will guide you through the installation of TORVA-5820 Test "
                       "Panel.\r\n\r\nIt is recommended that you close all other applications "
                       "before starting Setup. This will make it possible to update relevant "
                       "system files without having to reboot your computer.\r\n\r\n"
                       "Click Next to continue.",
                 1: "&Next >", 2: "Cancel"},
        licence={1037: "License Agreement",
                 1038: "Please review the license terms before installing TORVA-5820 Test "
                       "Panel.",
                 1040: "Press Page Down to see the rest of the agreement.",
                 1000: LICENCE,
                 1006: "If you accept the terms of the agreement, click I Agree to continue. "
                       "You must accept the agreement to install TORVA-5820 Test Panel.",
                 1028: BRANDED["en_US.UTF-8"], 3: "< &Back", 1: "I &Agree", 2: "Cancel"},
        components={1037: "Choose Components",
                    1038: "Choose which features of TORVA-5820 Test Panel you want to install.",
                    1006: "The simulated board stands in for the board, to try the panel without "
                          "one. It is never installed over another ZB7730.dll in the program's "
                          "folder, such as the maker's driver. Click Next to continue.",
                    1022: "Select components to install:",
                    1032: "[5] TORVA-5820 Test Panel\n"
                          "[1] Simulated board (to try the panel without a board)",
                    1028: BRANDED["en_US.UTF-8"], 3: "< &Back", 1: "&Next >", 2: "Cancel"},
        directory={1037: "Choose Install Location",
                   1038: "Choose the folder in which to install TORVA-5820 Test Panel.",
                   1006: "Setup will install TORVA-5820 Test Panel in the following folder. To "
                         "install in a different folder, click Browse and select another "
                         "folder. Click Next to continue.",
                   1020: "Destination Folder", 1019: "C:\\Program Files\\TORVA-5820 Test Panel",
                   1001: "B&rowse...",
                   1028: BRANDED["en_US.UTF-8"], 3: "< &Back", 1: "&Next >", 2: "Cancel"},
        start_menu={1037: "Choose Start Menu Folder",
                    1038: "Choose a Start Menu folder for the TORVA-5820 Test Panel shortcuts.",
                    1003: "Select the Start Menu folder in which you would like to create the "
                          "program's shortcuts. You can also enter a name to create a new "
                          "folder.",
                    1002: "TORVA-5820 Test Panel", 1005: "Do not create shortcuts",
                    1028: BRANDED["en_US.UTF-8"], 3: "< &Back", 1: "&Install", 2: "Cancel"},
        finish={1201: "Completing TORVA-5820 Test Panel Setup",
                1202: "TORVA-5820 Test Panel has been installed on your computer.\r\n\r\n"
                      "Click Finish to close Setup.",
                3: "< &Back", 1: "&Finish", 2: "Cancel"},
        uninstall_confirm={1037: "Uninstall TORVA-5820 Test Panel",
                           1038: "Remove TORVA-5820 Test Panel from your computer.",
                           1006: "TORVA-5820 Test Panel will be uninstalled from the following "
                                 "folder. Click Uninstall to start the uninstallation.",
                           1029: "Uninstalling from:",
                           1000: "C:\\Program Files\\TORVA-5820 Test Panel\\",
                           1028: BRANDED["en_US.UTF-8"], 1: "&Uninstall", 2: "Cancel"},
        uninstall_done={1037: "Uninstallation Complete",
                        1038: "Uninstall was completed successfully.", 1006: "Completed",
                        1027: "Show &details",
                        1028: BRANDED["en_US.UTF-8"], 3: "< &Back", 1: "&Close", 2: "Cancel"},
        reinstall=("TORVA-5820 Test Panel %s is already installed.\n\n"
                   "Do you want to reinstall it?" % VERSION, ["&Yes", "&No"]),
        uninstall_old_first=("TORVA-5820 Test Panel is already installed.\n\nDo you want to "
                             "uninstall the old version before installing the new one?",
                             ["&Yes", "&No", "Cancel"]),
        quit=("Are you sure you want to quit TORVA-5820 Test Panel Setup?", ["&Yes", "&No"]),
        running=("TORVA-5820 Test Panel is running. Close the program first, then press Retry.",
                 ["&Retry", "Cancel"]),
        kept_driver=("The board driver library in the program's folder was kept:\n"
                     "    C:\\Program Files\\TORVA-5820 Test Panel\\ZB7730.dll\n"
                     "It is not the simulated board, so it may be the board maker's driver. "
                     "Delete it yourself if it is not needed.", ["OK"]),
        kept_makers_driver=(
            "The simulated board was not installed: the program's folder holds a board driver "
            "library that is not the simulated board. It was kept as it is, and the panel goes on "
            "using it:\n    C:\\Program Files\\TORVA-5820 Test Panel\\ZB7730.dll\nTo try the "
            "panel without a board, unpack torva5820-test-%s-win32.zip into a folder of its own "
            "and copy the ZB7730.dll of torva5820-test-simulator-%s-win32.zip into that folder."
            % (VERSION, VERSION), ["OK"]),
        folder_in_use=("The program's folder could not be removed because it is in use (for "
                       "example, it is the current folder of a Command Prompt window):\n"
                       "    C:\\Program Files\\TORVA-5820 Test Panel\n"
                       "Close what uses it, then delete the folder yourself.", ["OK"]),
        folder_kept=("The program's folder was not removed because it still holds files that "
                     "the uninstaller did not remove:\n"
                     "    C:\\Program Files\\TORVA-5820 Test Panel\n"
                     "Look at them, then delete the folder yourself if they are not needed.",
                     ["OK"]),
    ),
    "zh_CN.UTF-8": dict(
        welcome={1201: "欢迎使用 TORVA-5820 测试软件 安装程序",
                 1202: "此程序将引导你完成 TORVA-5820 测试软件 的安装。\r\n\r\n在安装之前，请先关闭"
                       "其他所有应用程序。这将确保安装程序能够更新所需的系统文件，从而避免在安装后重新启动"
                       "计算机。\r\n\r\n点击 [下一步(N)] 继续。",
                 1: "下一步(&N) >", 2: "取消(&C)"},
        licence={1037: "许可证协议", 1038: "在安装 TORVA-5820 测试软件 之前，请阅读许可证条款。",
                 1040: "要阅读协议的其余部分，请按 [PgDn] 键向下翻页。",
                 1000: LICENCE,
                 1006: "如果你接受许可证的条款，请点击 [我接受(I)] 继续安装。你必须先接受许可证才能安装 "
                       "TORVA-5820 测试软件。",
                 1028: BRANDED["zh_CN.UTF-8"], 3: "< 上一步(&P)", 1: "我接受(&I)", 2: "取消(&C)"},
        components={1037: "选择组件", 1038: "选择你想安装的 TORVA-5820 测试软件 功能组件。",
                    1006: "模拟板卡代替真的板卡，用来在没有板卡时试用本软件。软件文件夹中已有别的 "
                          "ZB7730.dll（例如厂家的驱动程序）时，不会安装模拟板卡。点击 [下一步(N)] 继续。",
                    1022: "选定安装的组件: ",
                    1032: "[5] TORVA-5820 测试软件\n[1] 模拟板卡（没有板卡时试用本软件）",
                    1028: BRANDED["zh_CN.UTF-8"], 3: "< 上一步(&P)", 1: "下一步(&N) >",
                    2: "取消(&C)"},
        directory={1037: "选择安装位置", 1038: "选择 TORVA-5820 测试软件 的安装文件夹。",
                   1006: "安装程序将把 TORVA-5820 测试软件 安装到以下目录。要安装到另一个目录，请点击 "
                         "[浏览(B)...] 并选择其他的文件夹。 点击 [下一步(N)] 继续。",
                   1020: "安装目录", 1019: "C:\\Program Files (x86)\\TORVA-5820 Test Panel",
                   1001: "浏览(&B)...",
                   1028: BRANDED["zh_CN.UTF-8"], 3: "< 上一步(&P)", 1: "下一步(&N) >",
                   2: "取消(&C)"},
        start_menu={1037: "选择开始菜单文件夹", 1038: "选择开始菜单文件夹，用于创建程序的快捷方式。",
                    1003: "选择开始菜单文件夹，用于创建程序的快捷方式。你也可以输入自定义名称，创建新文件夹。",
                    1002: "TORVA-5820 测试软件", 1005: "不要创建快捷方式(&N)",
                    1028: BRANDED["zh_CN.UTF-8"], 3: "< 上一步(&P)", 1: "安装(&I)", 2: "取消(&C)"},
        finish={1201: "TORVA-5820 测试软件 安装程序结束",
                1202: "TORVA-5820 测试软件 已经成功安装到本机。\r\n点击 [完成(F)] 关闭安装程序。",
                3: "< 上一步(&P)", 1: "完成(&F)", 2: "取消(&C)"},
        uninstall_confirm={1037: "卸载 TORVA-5820 测试软件",
                           1038: "从本机卸载 TORVA-5820 测试软件 。",
                           1006: "此向导将从本机卸载 TORVA-5820 测试软件 。 点击 [卸载(U)] 开始卸载。",
                           1029: "卸载目录: ",
                           1000: "C:\\Program Files (x86)\\TORVA-5820 Test Panel\\",
                           1028: BRANDED["zh_CN.UTF-8"], 1: "卸载(&U)", 2: "取消(&C)"},
        uninstall_done={1037: "卸载完成", 1038: "卸载程序成功完成卸载。", 1006: "已完成",
                        1027: "显示详情(&D)",
                        1028: BRANDED["zh_CN.UTF-8"], 3: "< 上一步(&P)", 1: "关闭(&L)",
                        2: "取消(&C)"},
        reinstall=("已经安装了 TORVA-5820 测试软件 %s。\n\n是否重新安装？" % VERSION,
                   ["是(&Y)", "否(&N)"]),
        uninstall_old_first=("已经安装了 TORVA-5820 测试软件。\n\n是否先卸载旧版本，再安装新版本？",
                             ["是(&Y)", "否(&N)", "取消"]),
        quit=("确定要退出 TORVA-5820 测试软件 安装程序吗？", ["是(&Y)", "否(&N)"]),
        running=("TORVA-5820 测试软件 正在运行。请先关闭该程序，然后按“重试”。", ["重试(&R)", "取消"]),
        kept_driver=("程序文件夹中的板卡驱动程序库已保留：\n"
                     "    C:\\Program Files (x86)\\TORVA-5820 Test Panel\\ZB7730.dll\n"
                     "它不是模拟板卡，可能是板卡厂家的驱动程序。如果不需要它，请自己删除。", ["确定"]),
        kept_makers_driver=(
            "没有安装模拟板卡：软件文件夹中已经有一个板卡驱动程序库，它不是模拟板卡。它已原样保留，软件继续使用它：\n"
            "    C:\\Program Files (x86)\\TORVA-5820 Test Panel\\ZB7730.dll\n"
            "要在没有板卡时试用本软件，请把 torva5820-test-%s-win32.zip 解压到单独的文件夹，再把 "
            "torva5820-test-simulator-%s-win32.zip 中的 ZB7730.dll 复制到那个文件夹。"
            % (VERSION, VERSION), ["确定"]),
        folder_in_use=("程序文件夹正在被使用（例如它是某个命令提示符窗口的当前文件夹），所以没有删除：\n"
                       "    C:\\Program Files (x86)\\TORVA-5820 Test Panel\n"
                       "请关闭使用它的窗口或程序，然后自己删除这个文件夹。", ["确定"]),
        folder_kept=("程序文件夹中还有卸载程序没有删除的文件，所以没有删除这个文件夹：\n"
                     "    C:\\Program Files (x86)\\TORVA-5820 Test Panel\n"
                     "请查看这些文件，如果不需要，请自己删除这个文件夹。", ["确定"]),
    ),
}
INSTALL_PAGES = ("welcome", "licence", "components", "directory", "start_menu", "finish")
# The components page's tree, its items one a line after their state images' numbers (1 a box
# unticked, 2 ticked; 5 ticked for good).
COMPONENTS = 1032
UNTICKED, TICKED = "[1] ", "[2] "
INSTALLING = ("正在安装", "安装完成", "Installing", "Installation Complete")  # often too brief to see
# The readme's exit statuses of the reader, as the reader ends with them on Windows.
READER_STATUSES = {0, 1, 2, 64, 73, 74, 129, 130, 141, 149}
# One pass of the installed reader on the simulated board: its status, its standard error (UTF-8
# with Windows' line ends), and no call of the double.
SIMULATED_BOARD_READ = (0, READER_SIMULATED_BOARD.replace("\n", "\r\n"), False)
# Seconds without a box after a key that should bring one, before the key is pressed again.
RETRY_KEY_AFTER = 5.0
# Seconds for windowtexts.exe to list the windows, after which it is run again.
LISTING_DEADLINE = 10
# What windowtexts.exe writes for an edit box that did not answer in time.
NO_ANSWER = "<no answer>"
# The texts a control shows, as windowtexts.exe escapes them.
UNESCAPE = {"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}


def shown_windows(wine, title):
    """What the windows whose titles begin with `title` show, by windowtexts.exe: for each, its
    title and its visible controls' texts by id, the empty ones left out. None when windowtexts
    did not end in time: it has been seen to hang while a message box was being made."""
    try:
        listed = subprocess.run(["wine", WINDOW_TEXTS, title], env=wine.env,
                                capture_output=True, timeout=LISTING_DEADLINE)
    except subprocess.TimeoutExpired:
        return None
    windows = []
    for line in listed.stdout.decode("utf-8").split("\n"):
        if "\t" not in line:
            continue
        key, text = line.rstrip("\r").split("\t", 1)
        text = re.sub(r"\\(.)", lambda match: UNESCAPE[match.group(1)], text)
        if key == "window":
            windows.append((text, {}))
        elif text and windows:
            windows[-1][1][int(key)] = text
    return windows


def shown(controls):
    """A page's controls as the tables give them: without the free and needed space and the
    shadow of the text under the buttons."""
    return {key: text for key, text in controls.items() if key not in (1023, 1024, 1256)}


def listing(folder):
    """The names in `folder`, sorted; None without the folder."""
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


def message_box(controls):
    """A message box's text and its buttons, in order, from its controls; None for a window that
    is no message box."""
    if 65535 not in controls:
        return None
    return controls[65535], [text for key, text in controls.items() if key not in (65535, 1088)]


class SetupByHand:
    """One run of the setup program (or, with `command`, of the uninstaller) as a user makes it,
    with the keyboard through the X server: its message boxes answered, its pages stepped
    through; the pages it showed, in order, what each showed, and the boxes' texts and
    buttons."""

    def __init__(self, wine, command=None, title=None):
        self.wine = wine
        self.title = title or NAMES[wine.language]["wizard"]
        self.trace = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen(["wine", *(command or [SETUP])],
                                        env=dict(wine.env, WINEDEBUG="+msgbox"),
                                        stdout=subprocess.DEVNULL, stderr=self.trace)
        self.boxes = []  # (text, buttons) of each box answered
        self.wizard = None  # the wizard's X window, once it shows
        self.pages = []
        self.contents = {}  # each page's controls, by its title

    def stop(self):
        """Ends the run, and the uninstaller's copy of itself that it hands over to, which a
        test that failed midway leaves on the screen, in the way of the next test."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        self.trace.close()
        for window in self.x_windows():
            pid = subprocess.run(["xdotool", "getwindowpid", window], env=self.wine.env,
                                 capture_output=True, text=True).stdout.strip()
            if pid:
                os.kill(int(pid), signal.SIGKILL)
        wait_for(lambda: not self.x_windows(), timeout=DEADLINE, what="the setup windows to go")

    def messages(self):
        """The texts of the message boxes shown so far, from Wine's trace."""
        self.trace.seek(0)
        return message_boxes(self.trace.read())

    def x_windows(self):
        return xwindows.visible_windows(self.wine.env, name=SETUP_WINDOWS)

    def key(self, window, key):
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", key],
                       env=self.wine.env, check=True)

    def shown_box(self):
        """The text and the buttons of the message box that shows, if one does."""
        return next((message_box(controls)
                     for _, controls in shown_windows(self.wine, self.title) or []
                     if message_box(controls)), None)

    def answer(self, key="Return"):
        """Waits for the next message box, notes its text and buttons, and answers it with `key`
        (Return: its first button)."""
        box = wait_for(self.shown_box, timeout=DEADLINE, what="a message box of " + self.title)
        window = wait_for(lambda: next((w for w in self.x_windows() if w != self.wizard), None),
                          timeout=DEADLINE, what="the message box's window")
        self.boxes.append(box)
        self.key(window, key)
        wait_for(lambda: window not in self.x_windows(), timeout=DEADLINE, what="the box to close")

    def page(self):
        """The title of the wizard's page that shows, its header's or a welcome or finish page's
        large one, and its controls."""
        for _, controls in shown_windows(self.wine, self.title) or []:
            for title in (1037, 1201):
                if controls.get(title):
                    return controls[title], controls
        return None, None

    def step(self, key, until):
        """Presses `key` in the wizard (none for its first page) and waits for the page `until`,
        noting each page on the way and what the last showed."""
        if key:
            self.key(self.wizard, key)

        def arrived():
            page, controls = self.page()
            if page and page != (self.pages or [None])[-1]:
                self.pages.append(page)
            # An edit box that did not answer in time is asked again.
            if page == until and NO_ANSWER not in controls.values():
                self.contents[page] = controls
                return True
            return False
        wait_for(arrived, timeout=DEADLINE, interval=0, what="the page " + until)
        if not self.wizard:
            (self.wizard,) = self.x_windows()

    def tick_the_simulated_board(self):
        """On the components page, ticks the simulated board, the second item, as a user does with
        the keyboard: Down to it, then Space; both again while the page shows it unticked after a
        while, as keys that a busy Wine lost. The page's controls once it shows it ticked."""
        def ticked():
            controls = self.page()[1] or {}
            items = controls.get(COMPONENTS, "").split("\n")
            if len(items) == 2 and items[1].startswith(TICKED):
                return controls
            if time.monotonic() > pressed[0] + RETRY_KEY_AFTER:
                press()
            return None

        def press():
            for key in ("Down", "space"):
                self.key(self.wizard, key)
            pressed[0] = time.monotonic()
        pressed = [0.0]
        press()
        return wait_for(ticked, timeout=DEADLINE, interval=0.2,
                        what="the simulated board ticked")

    def cancel(self):
        """Cancels the wizard with Escape and confirms it, as a user does; the status. A key that
        Wine takes before it has given the wizard the focus on a busy machine is lost: Escape is
        pressed again while no box has come of it, as a user would press it again."""
        def asked():
            if self.shown_box():
                return True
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
        its status and the box's text and buttons."""
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.answer("Escape")
        return setup.process.wait(DEADLINE), setup.boxes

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
        return sorted([names["menu"] + ".lnk", names["uninstall"] + ".lnk",
                       names["readme"] + ".lnk"])

    def registry_view(self, wine):
        """The 32-bit setup program's view of the registry, which 64-bit Windows keeps apart."""
        return ["/reg:32"] if wine.arch == "win64" else []

    def uninstall_entries(self, wine):
        """The names in Programs and Features of the panel's uninstall entries."""
        key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"

        def query(*arguments):
            return subprocess.run(["wine", "reg", "query", *arguments, *self.registry_view(wine)],
                                  env=wine.env, capture_output=True, check=True).stdout.decode(
                                      wine.ansi_encoding)
        entries = [line.strip() for line in query(key).splitlines()
                   if "torva5820" in line.lower()]
        return [query(entry, "/v", "DisplayName").split("REG_SZ")[1].strip()
                for entry in entries]

    def files(self, wine):
        """Every file of the install folder, with its time of change."""
        return {path: os.stat(path).st_mtime_ns
                for path in glob.glob(os.path.join(self.folders(wine)[0], "**"), recursive=True)}

    def open_entry(self, wine, name, window):
        """Opens the Start-menu entry `name` as the shell does; the X window titled `window` that
        it brings, closed when the test ends."""
        entry = os.path.join(self.folders(wine)[1], name + ".lnk")
        self.assertTrue(os.path.isfile(entry), self.menu_entries(wine))
        # start hands the program on and ends; the program keeps its output, so none is taken.
        subprocess.run(["wine", "start", "/unix", entry], env=wine.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.addCleanup(subprocess.run, ["wmctrl", "-c", window], env=wine.env)
        return wait_for(lambda: xwindows.visible_windows(wine.env, name=window),
                        timeout=DEADLINE, what="the window of the Start-menu entry " + name)[0]

    def open_start_menu_entry(self, wine):
        """Opens the program's Start-menu entry; the program's X window."""
        return self.open_entry(wine, NAMES[wine.language]["menu"], geometry().caption)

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
        self.assertEqual(self.menu_entries(wine), ["TORVA-5820 Test Panel.lnk",
                                                   "TORVA-5820 测试软件 说明.lnk", "Uninstall.lnk"])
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
        status, boxes = self.setup_by_hand_and_cancel(wine)
        self.assertEqual(status, 2)
        self.assertEqual(boxes, [TEXTS[wine.language]["running"]])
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

    def test_in_english_the_running_program_is_named_and_retry_offered(self):
        wine = session()
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.addCleanup(self.uninstall, wine)
        self.with_driver_in_the_system_folder(wine)
        window = self.open_start_menu_entry(wine)
        self.addCleanup(self.close_program, wine, window)
        self.assertEqual(self.setup_by_hand_and_cancel(wine),
                         (2, [TEXTS[wine.language]["running"]]))

    def installed_by_hand_before(self, wine):
        """Installs silently, as an older version lay there before; what it left: its files,
        its Start-menu entries and its uninstall entries."""
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.addCleanup(self.uninstall, wine)
        return self.files(wine), self.menu_entries(wine), self.uninstall_entries(wine)

    def test_on_chinese_64bit_windows_an_upgrade_cancelled_at_any_page_keeps_the_old_one(self):
        wine = chinese_64bit_session()
        texts = TEXTS[wine.language]
        before = self.installed_by_hand_before(wine)
        self.assertEqual(before[1:], (self.expected_menu_entries(wine),
                                      [NAMES[wine.language]["listed"]]))
        pages = [texts[page][1201 if page == "welcome" else 1037] for page in INSTALL_PAGES[:-1]]
        for cancelled_at in pages:
            with self.subTest(cancelled_at=cancelled_at):
                setup = SetupByHand(wine)
                self.addCleanup(setup.stop)
                setup.answer()  # 是: reinstall
                setup.step(None, pages[0])
                for page in pages[1:pages.index(cancelled_at) + 1]:
                    setup.step("Return", page)
                self.assertEqual(setup.cancel(), 1, "NSIS's status for a cancelled setup")
                self.assertEqual(setup.boxes, [texts["reinstall"], texts["quit"]])
                self.assertEqual(setup.pages, pages[:pages.index(cancelled_at) + 1])
                self.assertEqual((self.files(wine), self.menu_entries(wine),
                                  self.uninstall_entries(wine)), before)
        # The old version still starts from its Start-menu entry.
        self.with_driver_in_the_system_folder(wine)
        self.close_program(wine, self.open_start_menu_entry(wine))

    def test_over_another_version_or_the_same_it_asks_its_own_question_and_no_changes_nothing(
            self):
        """Over an older version, whether to uninstall it first, which Escape (Cancel) ends; over
        the same version, whether to reinstall it, which N (No) ends. Either way nothing
        changes."""
        cases = (("0.0.1", "uninstall_old_first", "Escape"), (VERSION, "reinstall", "n"))
        for wine in (session(), chinese_64bit_session()):
            for installed, question, key in cases:
                with self.subTest(language=wine.language, arch=wine.arch, installed=installed):
                    before = self.installed_by_hand_before(wine)
                    subprocess.run(["wine", "reg", "add", UNINSTALL_KEY, "/v", "DisplayVersion",
                                    "/d", installed, "/f", *self.registry_view(wine)],
                                   env=wine.env, check=True, capture_output=True)
                    setup = SetupByHand(wine)
                    self.addCleanup(setup.stop)
                    setup.answer(key)
                    self.assertEqual((setup.process.wait(DEADLINE), setup.boxes),
                                     (2, [TEXTS[wine.language][question]]))
                    self.assertEqual((self.files(wine), self.menu_entries(wine),
                                      self.uninstall_entries(wine)), before)
                    self.assertEqual(self.uninstall(wine), 0)

    def test_a_reinstall_by_hand_shows_each_page_whole_then_uninstalls_keeping_a_makers_driver(
            self):
        """Over the same version, in English on 32-bit Windows and in Chinese on 64-bit, with a
        maker's driver in the program's folder: the reinstall question, each page's texts and
        buttons, the readme's entry, the driver kept byte for byte; then an uninstall by hand:
        its pages and the box that says the driver was kept, which stays, alone, in the folder."""
        for wine in (session(), chinese_64bit_session()):
            with self.subTest(language=wine.language, arch=wine.arch):
                self.reinstall_and_uninstall_by_hand(wine)

    def reinstall_and_uninstall_by_hand(self, wine):
        texts, names = TEXTS[wine.language], NAMES[wine.language]
        folder = self.folders(wine)[0]
        self.addCleanup(shutil.rmtree, folder, True)  # the driver it keeps, once uninstalled
        self.installed_by_hand_before(wine)
        readme = os.path.join(folder, "README.txt")
        with open(readme, "w") as text:
            text.write("left by an older version\n")
        self.put_makers_driver(wine)
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.answer()  # Yes: reinstall
        titles = [texts[page][1201 if page in ("welcome", "finish") else 1037]
                  for page in INSTALL_PAGES]
        setup.step(None, titles[0])
        # Return: Next, then I Agree, Next twice and on the Start-menu page Install.
        for title in titles[1:]:
            setup.step("Return", title)
        setup.key(setup.wizard, "Return")  # Finish
        self.assertEqual(setup.process.wait(DEADLINE), 0)
        self.assertEqual(setup.boxes, [texts["reinstall"]])
        self.assertEqual([page for page in setup.pages if page not in INSTALLING], titles)
        for page, title in zip(INSTALL_PAGES, titles):
            with self.subTest(page=page):
                self.assertEqual(shown(setup.contents[title]), texts[page])
        with open(readme) as text:
            self.assertIn("TORVA-5820", text.read())
        self.assertEqual(self.menu_entries(wine), self.expected_menu_entries(wine))
        self.assertEqual(self.uninstall_entries(wine), [names["listed"]])
        self.assert_makers_driver_kept(wine)

        # By hand, from its own file as the Start menu starts it: it hands over to a copy of
        # itself, which asks, uninstalls and says what it kept.
        uninstaller = self.uninstall_by_hand(wine, boxes=1)
        for page in ("uninstall_confirm", "uninstall_done"):
            with self.subTest(page=page):
                self.assertEqual(shown(uninstaller.contents[texts[page][1037]]), texts[page])
        self.assertEqual(uninstaller.boxes, [texts["kept_driver"]])
        self.assertEqual(os.listdir(folder), ["ZB7730.dll"])
        self.assert_makers_driver_kept(wine)
        self.assertIsNone(self.menu_entries(wine))
        self.assertEqual(self.uninstall_entries(wine), [])

    def uninstall_by_hand(self, wine, boxes):
        """Runs the uninstaller by hand from its own file, as the Start menu starts it: it hands
        over to a copy of itself, whose confirmation page is taken with Return (Uninstall), whose
        `boxes` message boxes are answered with Return (OK), and whose last page is closed. The
        run, with the pages and boxes it showed."""
        texts, names = TEXTS[wine.language], NAMES[wine.language]
        uninstaller = SetupByHand(wine, [self.install_folder(wine) + "\\Uninstall.exe"],
                                  title=names["uninstaller"])
        self.addCleanup(uninstaller.stop)
        uninstaller.step(None, texts["uninstall_confirm"][1037])
        uninstaller.key(uninstaller.wizard, "Return")  # Uninstall
        for _ in range(boxes):
            uninstaller.answer()  # OK
        uninstaller.step(None, texts["uninstall_done"][1037])
        uninstaller.key(uninstaller.wizard, "Return")  # Close
        wait_for(lambda: not xwindows.visible_windows(wine.env, name=SETUP_WINDOWS),
                 timeout=DEADLINE, what="the uninstaller to close")
        return uninstaller

    def uninstall_silently_from_its_file(self, wine):
        """Runs the uninstaller silently from its own file: it hands over to a copy of itself,
        which is waited for. Its uninstall entry goes last, once the folder has been dealt with.
        No pipe is given it: a Wine desktop that it happens to start would hold the pipe open."""
        subprocess.run(["wine", self.install_folder(wine) + "\\Uninstall.exe", "/S"],
                       env=wine.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        # Its key, which a listing of the entries might see go between two of its queries.
        wait_for(lambda: subprocess.run(
            ["wine", "reg", "query", UNINSTALL_KEY, *self.registry_view(wine)], env=wine.env,
            capture_output=True).returncode == 1, timeout=DEADLINE,
            what="the uninstaller to finish")

    def put_makers_driver(self, wine):
        """The scripted double in the program's folder as a maker's ZB7730.dll put there by
        hand, the folder made if need be."""
        folder = self.folders(wine)[0]
        os.makedirs(folder, exist_ok=True)
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy2(DOUBLE, os.path.join(folder, "ZB7730.dll"))

    def assert_makers_driver_kept(self, wine):
        """The maker's ZB7730.dll is in the program's folder, byte for byte as it was put."""
        driver = os.path.join(self.folders(wine)[0], "ZB7730.dll")
        self.assertTrue(os.path.isfile(driver), "the maker's ZB7730.dll is gone")
        self.assertTrue(filecmp.cmp(driver, DOUBLE, shallow=False),
                        "the maker's ZB7730.dll was changed")

    def driver_read(self, wine):
        """One pass of the installed torva5820-read.exe: its status, its standard error, and
        whether it called the double (the maker's driver)."""
        log = os.path.join(tempfile.mkdtemp(prefix="torva-log-"), "driver.log")
        self.addCleanup(shutil.rmtree, os.path.dirname(log))
        done = subprocess.run(["wine", self.install_folder(wine) + "\\torva5820-read.exe",
                               "--passes", "1"],
                              env=dict(wine.env, ZB7730_DOUBLE_LOG=windows_path(log)),
                              capture_output=True, timeout=DEADLINE)
        return done.returncode, done.stderr.decode("utf-8"), bool(driver_calls(log))

    def install_by_hand(self, wine, tick, boxes):
        """Installs by hand where no version is installed, taking each page's default button with
        Return and, with `tick`, ticking the simulated board on the components page; answers the
        `boxes` message boxes that come while the files go in. The run, with the pages and boxes
        it showed, and the components page once ticked."""
        titles = [TEXTS[wine.language][page][1201 if page in ("welcome", "finish") else 1037]
                  for page in INSTALL_PAGES]
        setup = SetupByHand(wine)
        self.addCleanup(setup.stop)
        setup.step(None, titles[0])
        for title in titles[1:3]:  # Next, I Agree
            setup.step("Return", title)
        ticked = setup.tick_the_simulated_board() if tick else None
        for title in titles[3:5]:  # Next, Next
            setup.step("Return", title)
        setup.key(setup.wizard, "Return")  # Install
        for _ in range(boxes):
            setup.answer()  # OK
        setup.step(None, titles[5])
        setup.key(setup.wizard, "Return")  # Finish
        self.assertEqual(setup.process.wait(DEADLINE), 0)
        return setup, ticked

    def test_by_hand_the_simulated_board_goes_in_ticked_and_never_over_another_driver(self):
        """The components page whole, the simulated board off. Ticked over no ZB7730.dll, it is
        installed and the reader runs on it; over a maker's driver, a box says it was not, and
        the maker's stays byte for byte, the one the reader runs on; unticked, no ZB7730.dll.
        Uninstalled, the simulated board goes with the folder, the maker's driver stays."""
        cases = ((chinese_64bit_session, True, False), (session, True, True),
                 (chinese_64bit_session, True, True), (session, False, False))
        for in_session, tick, makers_driver in cases:
            wine = in_session()
            texts = TEXTS[wine.language]
            folder = self.folders(wine)[0]
            driver = os.path.join(folder, "ZB7730.dll")
            with self.subTest(language=wine.language, arch=wine.arch, tick=tick,
                              makers_driver=makers_driver):
                if makers_driver:
                    self.put_makers_driver(wine)
                kept = tick and makers_driver
                setup, ticked = self.install_by_hand(wine, tick, boxes=1 if kept else 0)
                page = texts["components"]
                self.assertEqual(shown(setup.contents[page[1037]]), page)
                if tick:
                    self.assertEqual(ticked[COMPONENTS],
                                     page[COMPONENTS].replace("\n" + UNTICKED, "\n" + TICKED))
                self.assertEqual(setup.boxes, [texts["kept_makers_driver"]] if kept else [])
                if makers_driver:
                    self.assert_makers_driver_kept(wine)
                    self.assertEqual(self.driver_read(wine), (0, "", True))
                elif tick:
                    self.assertEqual(self.driver_read(wine), SIMULATED_BOARD_READ)
                else:
                    self.assertFalse(os.path.exists(driver))
                self.uninstall_silently_from_its_file(wine)
                self.assertEqual(listing(folder), ["ZB7730.dll"] if makers_driver else None)
                if makers_driver:
                    self.assert_makers_driver_kept(wine)
            shutil.rmtree(folder, ignore_errors=True)

    def test_silently_the_simulated_board_goes_in_only_with_its_option_and_over_no_driver(self):
        """/S installs no simulated board; /S /SIMULATOR installs it where no ZB7730.dll is, and
        over a maker's driver, on a fresh install and on an upgrade, keeps the maker's byte for
        byte, without a box, and the reader runs on it. Uninstalled, the simulated board goes
        with the folder, the maker's driver stays."""
        cases = (  # the prefix, the options, a maker's driver put in first, over an older version
            (session, ("/S",), False, False),
            (chinese_64bit_session, ("/S", "/SIMULATOR"), False, False),
            (chinese_64bit_session, ("/S", "/SIMULATOR"), True, False),
            (session, ("/S", "/SIMULATOR"), True, True))
        for in_session, options, makers_driver, upgrade in cases:
            wine = in_session()
            folder = self.folders(wine)[0]
            with self.subTest(language=wine.language, arch=wine.arch, options=options,
                              makers_driver=makers_driver, upgrade=upgrade):
                if upgrade:
                    self.assertEqual(self.setup(wine, "/S")[0], 0)
                    subprocess.run(["wine", "reg", "add", UNINSTALL_KEY, "/v", "DisplayVersion",
                                    "/d", "0.0.1", "/f", *self.registry_view(wine)],
                                   env=wine.env, check=True, capture_output=True)
                if makers_driver:
                    self.put_makers_driver(wine)
                self.assertEqual(self.setup(wine, *options, trace=True), (0, []))
                self.assertEqual(self.uninstall_entries(wine), [NAMES[wine.language]["listed"]])
                if makers_driver:
                    self.assert_makers_driver_kept(wine)
                    self.assertEqual(self.driver_read(wine), (0, "", True))
                elif "/SIMULATOR" in options:
                    self.assertEqual(self.driver_read(wine), SIMULATED_BOARD_READ)
                else:
                    self.assertFalse(os.path.exists(os.path.join(folder, "ZB7730.dll")))
                self.uninstall_silently_from_its_file(wine)
                self.assertEqual(listing(folder), ["ZB7730.dll"] if makers_driver else None)
                if makers_driver:
                    self.assert_makers_driver_kept(wine)
            shutil.rmtree(folder, ignore_errors=True)

    def command_prompt_in(self, wine, folder):
        """Starts a Command Prompt whose current folder is `folder`; what closes it, which the
        test's end calls too."""
        output = os.path.join(tempfile.mkdtemp(prefix="torva-prompt-"), "output.txt")
        self.addCleanup(shutil.rmtree, os.path.dirname(output))
        with open(output, "w") as out:
            prompt = subprocess.Popen(["wine", "cmd", "/k", "echo ready"], cwd=folder,
                                      env=wine.env, stdin=subprocess.PIPE, stdout=out,
                                      stderr=subprocess.DEVNULL)

        def closed():
            prompt.stdin.close()  # the end of its input ends it
            prompt.wait(DEADLINE)
        self.addCleanup(closed)

        def ready():
            with open(output, errors="replace") as out:
                return "ready" in out.read()
        wait_for(ready, timeout=DEADLINE, what="the Command Prompt to start")
        return closed

    def test_the_uninstaller_names_the_program_folder_that_it_leaves_and_what_to_do(self):
        """By hand, in English on 32-bit Windows and in Chinese on 64-bit: with a Command Prompt
        whose current folder it is, the emptied folder stays and a box says it is in use; with a
        file of the user's in it, a box says that it still holds files. Silently, the folder in
        use stays, without a box."""
        for wine in (session(), chinese_64bit_session()):
            for box, left in (("folder_in_use", []), ("folder_kept", ["readings.csv"])):
                folder = self.folders(wine)[0]
                with self.subTest(language=wine.language, arch=wine.arch, box=box):
                    self.addCleanup(shutil.rmtree, folder, True)
                    self.assertEqual(self.setup(wine, "/S")[0], 0)
                    close_prompt = None
                    if box == "folder_in_use":
                        close_prompt = self.command_prompt_in(wine, folder)
                    else:
                        with open(os.path.join(folder, "readings.csv"), "w") as readings:
                            readings.write("time,ch0\n")
                    uninstaller = self.uninstall_by_hand(wine, boxes=1)
                    self.assertEqual(uninstaller.boxes, [TEXTS[wine.language][box]])
                    self.assertEqual(listing(folder), left)
                    self.assertEqual(self.uninstall_entries(wine), [])
                    if close_prompt:
                        close_prompt()
                shutil.rmtree(folder, ignore_errors=True)
        wine = session()
        folder = self.folders(wine)[0]
        shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(self.setup(wine, "/S")[0], 0)
        self.command_prompt_in(wine, folder)
        self.uninstall_silently_from_its_file(wine)  # a box would hold it up past its deadline
        self.assertEqual(listing(folder), [])

    def test_uninstall_removes_the_simulated_board_and_the_folder_and_keeps_a_makers_driver(self):
        """Silently, from its own file: the simulated board's ZB7730.dll goes and the folder with
        it; a maker's (the scripted double) stays, alone in the folder."""
        for wine in (session(), chinese_64bit_session()):
            for driver, left in ((SIMULATED_BOARD, None), (DOUBLE, ["ZB7730.dll"])):
                with self.subTest(language=wine.language, driver=os.path.basename(driver)):
                    folder = self.folders(wine)[0]
                    self.addCleanup(shutil.rmtree, folder, True)
                    self.assertEqual(self.setup(wine, "/S")[0], 0)
                    shutil.copy2(driver, os.path.join(folder, "ZB7730.dll"))
                    self.uninstall_silently_from_its_file(wine)
                    self.assertEqual(listing(folder), left)

    def test_the_chinese_readme_is_utf8_with_a_bom_and_crlf_and_its_entry_opens_it_in_notepad(
            self):
        for wine in (session(), chinese_64bit_session()):
            with self.subTest(language=wine.language, arch=wine.arch):
                self.installed_by_hand_before(wine)
                with open(os.path.join(self.folders(wine)[0], README_NAME), "rb") as readme:
                    data = readme.read()
                self.assertTrue(data.startswith(b"\xef\xbb\xbf"), data[:8])
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
                text = data[3:].decode("utf-8")
                self.assertEqual(text.split("\r\n")[0],
                                 "TORVA-5820 测试软件 %s（Windows）使用说明" % VERSION)
                statuses = re.search(r"退出码[^\r]*\r\n((?: +\d+ +[^\r]*\r\n)+)", text)
                self.assertEqual({int(line.split()[0])
                                  for line in statuses.group(1).splitlines()}, READER_STATUSES)
                # Its entry opens it in Notepad, which reads it as UTF-8.
                notepad = NAMES[wine.language]["notepad"]
                self.open_entry(wine, NAMES[wine.language]["readme"], notepad)
                (shown,) = wait_for(lambda: shown_windows(wine, notepad), timeout=DEADLINE,
                                    what="Notepad's texts")
                self.assertEqual(shown[1], {0: text})


if __name__ == "__main__":
    unittest.main()

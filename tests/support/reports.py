"""The reports as a user reads them, whole, built from the parts a test knows: for the driver,
the library's file name, the files looked for, the system's reason and the program's folder; for
the reader, the system's reason for a failed write."""

APPLICATION_TITLE = "TORVA-5820 测试软件"  # the caption of the program's message boxes


def what_to_do(library, folder):
    """How each half of every report ends, in Chinese and in English, for the program in
    `folder`."""
    return ("\n解决办法：安装板卡厂家提供的驱动程序，或者把厂家的“%s”复制到本程序的文件夹：\n    %s"
            % (library, folder),
            "\nWhat to do: install the board maker's driver, or copy the maker's \"%s\" into the "
            "program's folder:\n    %s" % (library, folder))


# What the reports say of a driver file that was found but is what is wrong, Chinese then English,
# on each system, and how they then end: replace that file, named in full on the next line.
PROBLEMS = {
    "windows": {
        "empty": ("这个文件是空的（0 字节），不是驱动程序。",
                  "This file is empty (0 bytes): it is not a driver."),
        "wrong kind": ("这个文件不是 32 位的 Windows 驱动程序。本程序需要板卡厂家提供的 32 位驱动程序。",
                       "This file is not a 32-bit Windows library. The panel needs the board "
                       "maker's 32-bit driver."),
        "64-bit": ("这个文件是 64 位的驱动程序，而本程序是 32 位的，需要板卡厂家提供的 32 位驱动程序。",
                   "This file is a 64-bit driver, and the panel is 32-bit: it needs the board "
                   "maker's 32-bit driver."),
        "replace": ("解决办法：用板卡厂家提供的 32 位驱动程序替换这个文件：",
                    "What to do: replace this file with the board maker's 32-bit driver:"),
    },
    "linux": {
        "empty": ("这个文件是空的（0 字节），不是驱动程序。",
                  "This file is empty (0 bytes): it is not a driver."),
        "wrong kind": ("这个文件不是本机能加载的 Linux 共享库。本程序需要板卡厂家提供的 Linux 驱动程序。",
                       "This file is not a Linux shared library that this machine can load. The "
                       "panel needs the board maker's Linux driver."),
        "32-bit": ("这个文件是 32 位的驱动程序，而本程序是 64 位的，需要板卡厂家提供的 64 位驱动程序。",
                   "This file is a 32-bit driver, and the panel is 64-bit: it needs the board "
                   "maker's 64-bit driver."),
        "windows library": ("这个文件是 Windows 的库文件（DLL），不是 Linux 共享库。本程序需要板卡厂家提供的 "
                            "Linux 驱动程序。",
                            "This file is a Windows library (a DLL), not a Linux shared library. "
                            "The panel needs the board maker's Linux driver."),
        "replace": ("解决办法：用板卡厂家提供的 Linux 驱动程序替换这个文件：",
                    "What to do: replace this file with the board maker's Linux driver:"),
    },
}

# A library that the file found needs is missing: unnamed, one named, several named.
MISSING_UNNAMED = ("这个文件在，但它需要的某个库文件找不到，板卡厂家的驱动程序可能没有装全。",
                   "The file is there, but a library that it needs was not found: the board "
                   "maker's driver may not be fully installed.")
MISSING_ONE = ("这个文件在，但它需要的库文件找不到：%s。板卡厂家的驱动程序可能没有装全。",
               "The file is there, but a library that it needs was not found: %s. The board "
               "maker's driver may not be fully installed.")
MISSING_SEVERAL = ("这个文件在，但它需要的库文件找不到：%s。板卡厂家的驱动程序可能没有装全。",
                   "The file is there, but libraries that it needs were not found: %s. The board "
                   "maker's driver may not be fully installed.")

# How those reports end: the maker's driver reinstalled, on Windows or the missing library (or
# libraries) copied beside the driver, into the folder named in full on the next line.
REINSTALL = ("\n解决办法：把板卡厂家提供的驱动程序完整地重新安装一遍。",
             "\nWhat to do: reinstall the board maker's driver in full.")
REINSTALL_OR_COPY = ("解决办法：把板卡厂家提供的驱动程序完整地重新安装一遍，或者把缺少的库文件复制到“%s”所在的文件夹：",
                     "What to do: reinstall the board maker's driver in full, or copy the missing "
                     "%s into the folder of \"%s\":")


def system_of(library):
    return "windows" if library.endswith(".dll") else "linux"


def replace_file(library, file):
    """How each half of a report on a file found that is wrong ends: replace `file`."""
    chinese, english = PROBLEMS[system_of(library)]["replace"]
    return "\n%s\n    %s" % (chinese, file), "\n%s\n    %s" % (english, file)


def reinstall_or_copy(library, folder, missing):
    """How each half of a report on a Windows driver whose `missing` libraries are named ends:
    reinstall the maker's driver, or copy them into `folder`, the driver's."""
    chinese, english = REINSTALL_OR_COPY
    return ("\n%s\n    %s" % (chinese % library, folder),
            "\n%s\n    %s" % (english % ("library" if len(missing) == 1 else "libraries",
                                          library), folder))


def load_report(library, looked_for, reason, folder, problem=None, missing=()):
    """The report of a library that did not load: Chinese, a blank line, English. With no
    `problem`, no file was found; with "missing", the libraries in `missing` are not found (or
    unnamed), and the maker's driver is to be reinstalled, or on Windows those named copied beside
    the driver; with "empty", "wrong kind", the other word size's ("64-bit" on Windows, "32-bit"
    on Linux), "windows library" (on Linux) or "other" (only the system's reason), the last file
    looked for is wrong and is to be replaced."""
    files = "".join("\n    " + file for file in looked_for)
    chinese = "无法加载板卡驱动程序库“%s”。\n查找的文件：%s\n原因：%s" % (library, files, reason)
    english = ("Cannot load the board driver library \"%s\".\nLooked for:%s\nReason: %s"
               % (library, files, reason))
    if problem == "missing":
        if not missing:
            chinese_problem, english_problem = MISSING_UNNAMED
        else:
            chinese_problem, english_problem = MISSING_ONE if len(missing) == 1 else MISSING_SEVERAL
            chinese_problem %= "、".join(missing)
            english_problem %= ", ".join(missing)
        chinese += "\n" + chinese_problem
        english += "\n" + english_problem
    elif problem and problem != "other":
        chinese_problem, english_problem = PROBLEMS[system_of(library)][problem]
        chinese += "\n" + chinese_problem
        english += "\n" + english_problem
    if problem == "missing" and missing and system_of(library) == "windows":
        driver_folder = looked_for[-1].rsplit("\\", 1)[0]
        chinese_ending, english_ending = reinstall_or_copy(library, driver_folder, missing)
    elif problem == "missing":
        chinese_ending, english_ending = REINSTALL
    elif problem:
        chinese_ending, english_ending = replace_file(library, looked_for[-1])
    else:
        chinese_ending, english_ending = what_to_do(library, folder)
    return chinese + chinese_ending + "\n\n" + english + english_ending


def entry_point_report(library, file, entry_point):
    """The report of a library, loaded from `file`, that lacks `entry_point`."""
    chinese_ending, english_ending = replace_file(library, file)
    return ("板卡驱动程序库“%s”中没有入口点“%s”。\n文件：%s\n这个文件不是本板卡的驱动程序，或者版本不对。"
            % (library, entry_point, file) + chinese_ending
            + "\n\nThe board driver library \"%s\" has no entry point \"%s\".\nFile: %s\nThis "
            "file is not the board's driver, or is of another version." % (library, entry_point,
                                                                            file)
            + english_ending)


# The reader's own reports, each line after its name, Chinese first.
READER_NO_BOARD = (
    "没发现板卡!\n"
    "torva5820-read: 解决办法：检查板卡是否插好、板卡厂家提供的驱动程序是否已经安装，以及是否有另一"
    "个程序正在使用板卡。\n"
    "torva5820-read: board not found\n"
    "torva5820-read: What to do: check that the board is seated and the board maker's driver is "
    "installed, and that no other program is using the board.\n")

# What the reader says, after its name, before the readings of the simulated board.
READER_SIMULATED_BOARD = (
    "torva5820-read: 注意：读数来自模拟板卡，不是真正的板卡。 / note: the readings come from the "
    "simulated board, not from a real board.\n")


# What the reader says to do, Chinese then English, by the cause of an --output file that cannot be
# created, and of readings that could not be written.
READER_CREATION_ADVICE = {
    "no space": ("腾出磁盘空间，或者用 --output 给出别的磁盘上的文件。",
                 "free some disk space, or give --output a file on another disk."),
    "a folder": ("这是一个文件夹：用 --output 给出一个文件，比如这个文件夹里的一个新文件。",
                 "this is a folder: give --output a file, such as a new file in that folder."),
    "no permission": ("检查这个文件是否只读、文件所在的文件夹是否允许写入，或者用 --output 给出别的文件。",
                      "check that the file is not read-only and that its folder may be written "
                      "to, or give --output another file."),
    "read-only disk": ("这个磁盘是只读的或者有写保护：用 --output 给出可以写入的磁盘上的文件。",
                       "this disk is read-only or write-protected: give --output a file on a "
                       "disk that can be written to."),
    "no folder": ("文件所在的文件夹不存在：检查文件夹的名字，或者先创建这个文件夹。",
                  "its folder does not exist: check the folder's name, or make the folder "
                  "first."),
    "in use": ("这个文件正在另一个程序中打开：在那个程序（比如 Excel）里关闭它，或者用 --output 给出别的文件。",
               "the file is open in another program: close it there (in Excel, for one), or give "
               "--output another file."),
    "other": ("用 --output 给出别的文件。", "give --output another file."),
}
READER_WRITE_ADVICE = {
    "no space": ("腾出磁盘空间，或者把读数写到别的地方。",
                 "free some disk space, or write the readings somewhere else."),
    "too large": ("文件已经达到允许的最大大小（ulimit -f 的限制，或者磁盘文件系统的限制）：放宽限制，或者把读数写到别的文件或磁盘。",
                  "the file has reached the largest size allowed (by ulimit -f, or by the "
                  "disk's file system): raise the limit, or write the readings to another file "
                  "or disk."),
    "not open": ("输出没有打开（比如被 >&- 关闭了）：运行时让标准输出保持打开，或者用 --output 给出一个文件。",
                 "the output is not open (closed by >&-, for one): run it with its standard "
                 "output open, or give --output a file."),
    "no permission": ("检查是否允许写入这个文件，或者把读数写到别的地方。",
                      "check that it may be written to, or write the readings somewhere else."),
    "read-only disk": ("这个磁盘是只读的或者有写保护：把读数写到可以写入的磁盘上。",
                       "this disk is read-only or write-protected: write the readings to a disk "
                       "that can be written to."),
    "in use": ("这个文件正在另一个程序中打开：在那个程序（比如 Excel）里关闭它，或者把读数写到别的地方。",
               "the file is open in another program: close it there (in Excel, for one), or write "
               "the readings somewhere else."),
    "other": ("把读数写到别的地方。", "write the readings somewhere else."),
}


def reader_write_failure(reason, file=None, cause="no space", english_reason=None):
    """The reader's report of readings that standard output, or the --output `file`, did not
    take, for the system's `reason` (on the English line `english_reason`, where it differs) and
    what it says to do about `cause`."""
    chinese, english = ("文件“%s”" % file, "the file \"%s\"" % file) if file else (
        "标准输出", "standard output")
    advice = READER_WRITE_ADVICE[cause]
    return ("torva5820-read: 读数无法写入%s，读取已停止。解决办法：%s原因：%s\n"
            "torva5820-read: the readings could not be written to %s, so the run stopped. "
            "What to do: %s Reason: %s\n"
            % (chinese, advice[0], reason, english, advice[1], english_reason or reason))


def reader_cannot_create(file, reason, cause="no folder", english_reason=None):
    """The reader's report of an --output `file` that could not be opened, for the system's
    `reason` (on the English line `english_reason`, where it differs) and what it says to do
    about `cause`."""
    advice = READER_CREATION_ADVICE[cause]
    return ("torva5820-read: 无法创建输出文件“%s”，所以没有打开板卡。解决办法：%s原因：%s\n"
            "torva5820-read: cannot create the output file \"%s\", so the board was not opened. "
            "What to do: %s Reason: %s\n"
            % (file, advice[0], reason, file, advice[1], english_reason or reason))

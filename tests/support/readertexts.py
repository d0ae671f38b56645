"""What torva5820-read writes for a person to read, written out whole, in Chinese and in English:
--help in each language on Linux and on Windows, the usage error for each kind of bad input, the
overrun reports, the report of no board, the line that ends a run after its status line, and
--check's verdicts and its refusals of a limits file. The Linux suite and the Wine suite check the
program against this one table; only the figures that a run measures are filled in."""

import re
import unicodedata

from tests.support.reports import READER_NO_BOARD

__all__ = ["HELP", "HELP_POINTER", "LIMITS_REFUSALS", "READER_NO_BOARD", "STATUS_FORMS",
           "TOTAL_OVERRUN", "USAGE_ERRORS", "help_columns", "without_blanks",
           "WINDOWS_HELP", "append_refused", "check_failed", "check_passed", "check_stopped", "closing_line",
           "first_overrun", "limits_refused", "limits_unreadable", "overrun_total",
           "summary_ending", "usage_error"]

HELP = {
    "en": """\
Usage: torva5820-read [OPTION]...
Reads the 32 inputs of the TORVA-5820 board and writes one CSV line a pass to
standard output: the pass's local time, then each channel's reading in
millivolts.

  -g, --gain G         the gain, 1, 2, 4 or 8; 1 by default
  -n, --passes N       how many passes to read; 0 reads until interrupted; 1 by
                       default, no limit with --duration
  -i, --interval MS    milliseconds from the start of one pass to the start of
                       the next; 1000 by default
  -d, --duration TIME  take the passes due before TIME from the first: a
                       number, which may have a fraction or an exponent, with
                       s, m, h or d for seconds (the default), minutes, hours
                       or days; 0 or inf for no limit, the default
  -c, --channels LIST  only these channels' columns, in channel order: channels
                       and ranges such as 0-7,12,31; all 32 by default
  -o, --output FILE    write the lines to FILE, created or emptied first,
                       rather than to standard output
  -a, --append         add the lines at the end of --output's file
      --format FORMAT  csv, or jsonl for a JSON object a line; csv by default
  -s, --summary        rather than a line a pass, write at the end, on a signal
                       too, one line a channel:
                       channel,passes,min,mean,max,stdev
  -q, --quiet          no status line: with the lines going elsewhere, a
                       terminal's standard error shows one, rewritten each
                       second
      --header         write first the line that names the columns (time, ch00,
                       ...); the default
      --no-header      leave that line out
      --utc            give each pass's time in UTC, ending "Z", rather than in
                       local time
  -C, --check LIMITS   check the board against the limits file LIMITS, CSV of
                       channel,gain,expected_mv,tolerance_mv[,max_stdev_mv]: at
                       each gain it names, --passes passes (10 by default) once
                       --discard are thrown away; a report row for each channel
                       and gain; status 0 if all pass, 3 if any fails
      --discard N      with --check, passes read and thrown away at each gain
                       before its passes; 1 by default
      --serial TEXT    with --check, the board's serial number for the report
      --operator TEXT  with --check, who checked the board, for the report
  -h, --help           show this text and exit
  -V, --version        show the program's version and exit

Each option is given once, and "--" ends the options; all are checked before
the board is opened. A pass that takes longer than the interval skips the grid
points it overran, and standard error says so. The exit statuses are listed in
the manual page, torva5820-read(1).
""",
    "zh": """\
用法：torva5820-read [选项]...
读取 TORVA-5820 板卡的 32 路输入，每次读取向标准输出写一行 CSV：先是这次读取的
本地时间，然后是各通道的读数，单位为毫伏。

  -g, --gain G         增益，1、2、4 或 8；默认为 1
  -n, --passes N       读取的次数；0 表示一直读到被中断为止；默认为 1 次，给了
                       --duration 则不限次数
  -i, --interval MS    从一次读取开始到下一次读取开始的毫秒数；默认为 1000
  -d, --duration TIME  只读从第一次读取起、TIME 之前到时的各次：一个数，可以带
                       小数或指数，后面加 s、m、h 或 d，表示秒（默认）、分、时
                       或天；0 或 inf 表示不限时长，这也是默认值
  -c, --channels LIST  只输出这些通道的列，按通道顺序排列：写通道号和范围，例如
                       0-7,12,31；默认为全部 32 路
  -o, --output FILE    把各行写到文件 FILE（先创建或清空），而不是写到标准输出
  -a, --append         把各行接在 --output 文件的末尾
      --format FORMAT  csv，或 jsonl：每行一个 JSON 对象；默认为 csv
  -s, --summary        不是每次读取写一行，而是在结束时（因信号结束时也一样）每
                       个通道写一行：channel,passes,min,mean,max,stdev
  -q, --quiet          不显示状态行：各行写到别处时，终端的标准错误上会显示一行
                       状态，每秒更新一次
      --header         先写一行列名（time, ch00, ...）；这是默认做法
      --no-header      不写这一行
      --utc            每次读取的时间用 UTC 表示，以“Z”结尾，而不用本地时间
  -C, --check LIMITS   按限值文件 LIMITS 检查板卡，它是 CSV，列为
                       channel,gain,expected_mv,tolerance_mv[,max_stdev_mv]：在
                       其中每个增益下读 --passes 次（默认 10 次），读之前先丢弃
                       --discard 次；每个通道和增益报告一行；全部合格时状态为
                       0，有不合格的为 3
      --discard N      与 --check 一起用：每个增益下先读后丢弃的次数，让输入稳
                       定；默认为 1
      --serial TEXT    与 --check 一起用：写进报告的板卡序列号
      --operator TEXT  与 --check 一起用：写进报告的检查人
  -h, --help           显示本说明后退出
  -V, --version        显示程序的版本后退出

每个选项只能给一次，“--”表示选项到此结束；打开板卡之前会先检查全部选项。一次
读取用时超过间隔时，会跳过它超出的时间点，并在标准错误上说明。各种退出状态列在
使用手册 torva5820-read(1) 中。
""",
}

# What --help says on Windows in place of Linux's words: Ctrl+C and Ctrl+Break for a signal, the
# Command Prompt window for the terminal, and the notes in the program's folder for the manual page.
# Each Linux passage, then the Windows one, as the program lays them out at 79 columns: the two
# options' explanations and the closing paragraph.
_ON_WINDOWS = {
    "en": (("""\
  -s, --summary        rather than a line a pass, write at the end, on a signal
                       too, one line a channel:
                       channel,passes,min,mean,max,stdev
  -q, --quiet          no status line: with the lines going elsewhere, a
                       terminal's standard error shows one, rewritten each
                       second
""", """\
  -s, --summary        rather than a line a pass, write at the end, on Ctrl+C
                       or Ctrl+Break too, one line a channel:
                       channel,passes,min,mean,max,stdev
  -q, --quiet          no status line: with the lines going elsewhere, a
                       Command Prompt window shows one on standard error,
                       rewritten each second
"""), ("""\
Each option is given once, and "--" ends the options; all are checked before
the board is opened. A pass that takes longer than the interval skips the grid
points it overran, and standard error says so. The exit statuses are listed in
the manual page, torva5820-read(1).
""", """\
Each option is given once, and "--" ends the options; all are checked before
the board is opened. A pass that takes longer than the interval skips the grid
points it overran, and standard error says so. The exit statuses are listed in
section 五 of 说明.txt in the program's folder.
""")),
    "zh": (("""\
  -s, --summary        不是每次读取写一行，而是在结束时（因信号结束时也一样）每
                       个通道写一行：channel,passes,min,mean,max,stdev
  -q, --quiet          不显示状态行：各行写到别处时，终端的标准错误上会显示一行
                       状态，每秒更新一次
""", """\
  -s, --summary        不是每次读取写一行，而是在结束时（按 Ctrl+C 或
                       Ctrl+Break 结束时也一样）每个通道写一行：
                       channel,passes,min,mean,max,stdev
  -q, --quiet          不显示状态行：各行写到别处时，命令提示符窗口会在标准错误
                       上显示一行状态，每秒更新一次
"""), ("""\
每个选项只能给一次，“--”表示选项到此结束；打开板卡之前会先检查全部选项。一次
读取用时超过间隔时，会跳过它超出的时间点，并在标准错误上说明。各种退出状态列在
使用手册 torva5820-read(1) 中。
""", """\
每个选项只能给一次，“--”表示选项到此结束；打开板卡之前会先检查全部选项。一次
读取用时超过间隔时，会跳过它超出的时间点，并在标准错误上说明。各种退出码列在程
序所在文件夹的说明.txt 第五节中。
""")),
}


def _windows_help(language):
    text = HELP[language]
    for linux, windows in _ON_WINDOWS[language]:
        assert text.count(linux) == 1, linux
        text = text.replace(linux, windows)
    return text


# --help as torva5820-read.exe writes it, the rest as on Linux.
WINDOWS_HELP = {language: _windows_help(language) for language in HELP}

# Each kind of bad input: its arguments, and what is wrong, in Chinese and in English.
USAGE_ERRORS = {
    "an unknown option": (["--channel", "3"], "没有选项“--channel”。",
                          'unknown option "--channel"'),
    "an unknown short option run in": (["-hx"], "没有选项“-x”。", 'unknown option "-x"'),
    "a letter outside ASCII": (["-é"], "没有选项“-é”。", 'unknown option "-é"'),
    "a stray word": (["8"], "多余的参数“8”：本程序只接受选项。",
                     'unexpected argument "8": the program takes options only'),
    "an option after --": (["-n", "1", "--", "-n", "2"], "多余的参数“-n”：本程序只接受选项。",
                           'unexpected argument "-n": the program takes options only'),
    "an empty argument": ([""], "多余的参数“”：本程序只接受选项。",
                          'unexpected argument "": the program takes options only'),
    "an option without its value": (["-n", "2", "--interval"], "选项 --interval 缺少取值。",
                                    "option --interval needs a value"),
    "a value for a switch": (["--utc=yes"], "选项 --utc 不带取值。",
                             "option --utc takes no value"),
    "an option given twice": (["--gain", "2", "-g", "4"],
                              "“-g 4”重复了前面的“--gain 2”：每个选项只能给一次。",
                              '"-g 4" repeats "--gain 2": give each option once'),
    "a gain of 3": (["-g", "3"], "-g 只取 1、2、4 或 8，不能是“3”。",
                    '-g takes 1, 2, 4 or 8, not "3"'),
    "an empty gain": (["--gain", ""], "--gain 只取 1、2、4 或 8，不能是“”。",
                      '--gain takes 1, 2, 4 or 8, not ""'),
    "a negative count": (["--passes", "-2"], "--passes 取 0 或更大的整数，不能是“-2”。",
                         '--passes takes a whole number from 0 up, not "-2"'),
    "an interval too long": (["-i", "1000000000001"],
                             "-i 最大取 1000000000000，不能是“1000000000001”。",
                             '-i takes at most 1000000000000, not "1000000000001"'),
    "a duration in weeks": (["-d", "2w"],
                            "-d 取一个 0 或更大的数，可以带小数和单位 s、m、h 或 d（秒、分、时、天），"
                            "例如 90、1.5m、2h 或 inf，不能是“2w”。",
                            "-d takes a number from 0 up, which may have a fraction and a unit s, "
                            'm, h or d, such as 90, 1.5m, 2h or inf, not "2w"'),
    "a duration too long": (["--duration", "11575d"],
                            "--duration 最长是 1000000000 秒（约 31 年），不能是“11575d”；"
                            "不限时长请写 0 或 inf。",
                            "--duration takes at most 1000000000 seconds (some 31 years), not "
                            '"11575d"; for no limit, give 0 or inf'),
    "a negative duration": (["-d", "-1.5m"], "-d 取 0 或更大的时长，不能是负数“-1.5m”。",
                            '-d takes a time from 0 up, not the negative "-1.5m"'),
    "a duration that is not a number": (["--duration=nan"],
                                        "--duration 取一个时长，例如 90、1.5m、2h 或 inf；“nan”"
                                        "不是数。",
                                        "--duration takes a time such as 90, 1.5m, 2h or inf; "
                                        '"nan" is not a number'),
    "no channels": (["--channels="], "--channels 至少要列出一个通道，例如 0-7,12,31。",
                    "--channels needs at least one channel, such as 0-7,12,31"),
    "not a channel list": (["-c", "0;1"], "-c 取通道和通道范围的列表，例如 0-7,12,31，不能是“0;1”。",
                           '-c takes a list of channels and ranges such as 0-7,12,31, not "0;1"'),
    "channel 32": (["-c", "0,32"], "-c：没有通道 32，通道是 0 到 31。",
                   "-c: there is no channel 32; the channels are 0 to 31"),
    "a range past 31": (["-c", "30-33"], "-c：没有通道 33，通道是 0 到 31。",
                        "-c: there is no channel 33; the channels are 0 to 31"),
    "a range backwards": (["-c", "7-3"], "-c：范围“7-3”是倒着写的，应写成“3-7”。",
                          '-c: the range "7-3" runs backwards; write "3-7"'),
    "a channel twice": (["--channels", "0-7,7"], "--channels：通道 7 列了两次。",
                        "--channels names channel 7 twice"),
    "an empty output file name": (["-o", ""], "-o 需要一个文件名。", "-o needs a file name"),
    "--append without --output": (["-n", "2", "--append"],
                                  "“--append”只能和 --output 一起用：它把各行接在那个文件的末尾。",
                                  '"--append" goes with --output only: it adds the lines at the end '
                                  "of that file"),
    "--append beside --check": (["-C", "limits.csv", "-a", "-o", "report.csv"],
                                "“-a”不能和 --check 一起用：每份检查报告单独写一个文件。",
                                '"-a" does not go with --check: each check\'s report is a file of '
                                "its own"),
    "a format that is not one": (["--format", "json"], "--format 只取 csv 或 jsonl，不能是“json”。",
                                 '--format takes csv or jsonl, not "json"'),
    "JSON Lines beside --check": (["-C", "limits.csv", "--format=jsonl"],
                                  "“--format=jsonl”不能和 --check 一起用：检查报告是 CSV。",
                                  '"--format=jsonl" does not go with --check: a check\'s report '
                                  "is CSV"),
    "a gain beside --check": (["--check", "limits.csv", "-g", "2"],
                              "“-g 2”不能和 --check 一起用：限值文件给出了增益。",
                              '"-g 2" does not go with --check: the limits file gives the gains'),
    "--discard without --check": (["--discard", "2"], "“--discard 2”只能和 --check 一起用。",
                                  '"--discard 2" goes with --check only'),
    "one pass for a check": (["-C", "limits.csv", "-n", "1"],
                             "和 --check 一起用时，--passes 取 2 到 1000000（标准差至少要两次读数），"
                             "不能是“-n 1”。",
                             "with --check, --passes takes 2 to 1000000 (a standard deviation "
                             'needs two passes), not "-n 1"'),
}

# Limits files that --check refuses before the board opens: the file's bytes, and what is wrong in
# Chinese and in English, {file} standing for the name that --check was given.
LIMITS_REFUSALS = {
    "a gain of 3": (b"channel,gain,expected_mv,tolerance_mv\r\n0,1,0,5\r\n0,3,0,5\r\n",
                    "限值文件“{file}”第 3 行第 2 列：gain 只取 1、2、4 或 8，不能是“3”。",
                    'limits file "{file}", line 3, column 2: gain takes 1, 2, 4 or 8, not "3"'),
    "Chinese outside a comment": (
        "\ufeffchannel,gain,expected_mv,tolerance_mv\n0，1,1,0,5\n".encode(),
        "限值文件“{file}”第 2 行第 1 列：“0，1”中有非 ASCII 字符；注释以外只能用 ASCII 字符（数字、"
        "英文字母和标点），中文请写在以 # 开头的注释行中。",
        'limits file "{file}", line 2, column 1: "0，1" holds characters outside ASCII; outside '
        "comments the file holds ASCII alone (digits, Latin letters and punctuation): write "
        "Chinese in comment lines, which start with #"),
    "a channel checked twice at one gain": (
        b"channel,gain,expected_mv,tolerance_mv\n\"0-7,12\",1,0,5\n12,1,0,5\n",
        "限值文件“{file}”第 3 行第 1 列：通道 12 在增益 1 下已经在第 2 行检查过；每个通道在每个增益下"
        "只能检查一次。",
        'limits file "{file}", line 3, column 1: channel 12 at gain 1 is checked on line 2 '
        "already; check each channel once at each gain"),
    "10 V expected": (
        b"channel,gain,expected_mv,tolerance_mv\n5,1,10000,5\n",
        "限值文件“{file}”第 2 行第 3 列：expected_mv 最大是 9997.55859375（读数的最大值），不能是"
        "“10000”。",
        'limits file "{file}", line 2, column 3: expected_mv takes at most 9997.55859375, the '
        'highest reading, not "10000"'),
}

# After what is wrong, where to read more, as GNU programs say it, Chinese first.
HELP_POINTER = ("请运行“torva5820-read --help”查看用法。\n"
                "Try 'torva5820-read --help' for more information.\n")


def usage_error(chinese, english):
    """Standard error after a usage error: what is wrong, each line after the program's name,
    then where to read more."""
    return "torva5820-read: %s\ntorva5820-read: %s\n%s" % (chinese, english, HELP_POINTER)


def grid_points(count):
    return "1 grid point" if count == 1 else "%d grid points" % count


def first_overrun(took, interval, skipped):
    """The report of the first pass that ran past its interval: it took `took` ms, and
    `skipped` grid points are skipped so far."""
    return ("torva5820-read: 一次读取用了 %d ms，比 --interval 的 %d ms 长，到目前已跳过 %d 个时间点。"
            "要每个时间点都读，请把 --interval 设得大于 %d ms。\n"
            "torva5820-read: a pass took %d ms, longer than the %d ms --interval: %s skipped so "
            "far. To read at every grid point, give an --interval above %d ms.\n"
            % (took, interval, skipped, took, took, interval, grid_points(skipped), took))


def overrun_total(skipped, longest, interval):
    """The report at the end of a run that fell behind: `skipped` grid points in all, the
    longest pass `longest` ms."""
    return ("torva5820-read: 共跳过 %d 个时间点：最长的一次读取用了 %d ms，比 --interval 的 %d ms 长。"
            "要每个时间点都读，请把 --interval 设得大于 %d ms。\n"
            "torva5820-read: %s skipped in all: the longest pass took %d ms, longer than the %d "
            "ms --interval. To read at every grid point, give an --interval above %d ms.\n"
            % (skipped, longest, interval, longest, grid_points(skipped), longest, interval,
               longest))


def closing_line(language, passes, place, summary=False, stopped=False, check=False):
    """The line left in the status line's place at the end of a run: `passes` read, their lines,
    with `summary` their table or with `check` the check's report written to `place` (None:
    standard output, else a file's full path), after a stop request if `stopped`."""
    if language == "zh":
        where = "标准输出" if place is None else "文件“%s”" % place
        done = ("已读 %d 次，检查报告已写入%s" % (passes, where) if check
                else "已读 %d 次，统计表已写入%s" % (passes, where) if summary
                else "%d 次读数已写入%s" % (passes, where))
        return "torva5820-read: %s%s\n" % ("已停止，" if stopped else "", done)
    where = "standard output" if place is None else 'the file "%s"' % place
    counted = "%d %s" % (passes, "pass" if passes == 1 else "passes")
    done = ("%s read, the check's report written to %s" % (counted, where) if check
            else "%s read, the summary table written to %s" % (counted, where) if summary
            else "%s written to %s" % (counted, where))
    return "torva5820-read: %s%s\n" % ("stopped, " if stopped else "", done)


def append_refused(path, why, names, line_end="LF"):
    """--append's refusal of the file `path`: `why` "header" (its first line not `names`, this
    run's header), "columns" (neither that nor a line of as many columns, with --no-header),
    "keys" (not a JSON object of the keys `names`), or "end" (its last line not ended by
    `line_end`)."""
    count = len(names.split(","))
    chinese, english = {
        "header": ("它的第一行不是这次运行要写的列名行“%s”" % names,
                   'its first line is not the header this run writes, "%s"' % names),
        "columns": ("它的第一行既不是这次运行的列名行“%s”，也不是有同样 %d 列的一行" % (names, count),
                    'its first line is neither this run\'s header, "%s", nor a line of its %d '
                    "columns" % (names, count)),
        "keys": ("它的第一行不是带有这次运行的键（%s）的 JSON 对象" % names,
                 "its first line is not a JSON object with this run's keys (%s)" % names),
        "end": ("它的最后一行不完整（没有以换行符 %s 结束）" % line_end,
                "it does not end in a whole line (its last line does not end in %s)" % line_end),
    }[why]
    chinese_advice, english_advice = (
        ("在文件末尾补上换行", "end its last line with a line break") if why == "end" else
        ("用写这个文件时的 --channels、--format 和 --summary 再运行",
         "run with the --channels, --format and --summary that the file was written with"))
    return ("torva5820-read: 无法接着写文件“%s”：%s，所以没有打开板卡，文件保持原样。解决办法：%s，或者用 "
            "--output 给出别的文件。\n"
            'torva5820-read: cannot append to the file "%s": %s, so the board was not opened and '
            "the file was left as it was. What to do: %s, or give --output another file.\n"
            % (path, chinese, chinese_advice, path, english, english_advice))


# The stop requests by name, as the line after a summary's table gives them: Chinese, English.
STOPS = {"SIGINT": ("收到 SIGINT", "SIGINT"), "SIGTERM": ("收到 SIGTERM", "SIGTERM"),
         "Ctrl+C": ("按了 Ctrl+C", "Ctrl+C"), "Ctrl+Break": ("按了 Ctrl+Break", "Ctrl+Break")}


def summary_ending(passes, ended, limited=True):
    """The lines on standard error after a --summary table of `passes` passes: the run `ended`
    with "passes", with "duration", or by a stop request of STOPS, before its end if `limited`."""
    english = "the summary covers %d %s: " % (passes, "pass" if passes == 1 else "passes")
    chinese = "统计表含 %d 次读取：" % passes
    if ended == "passes":
        chinese += "读完了 --passes 要求的次数，运行结束。"
        english += "the run ended with the passes --passes asked for"
    elif ended == "duration":
        chinese += "--duration 给出的时长已到，运行结束。"
        english += "the run ended when its --duration was up"
    else:
        stop_chinese, stop_english = STOPS[ended]
        chinese += stop_chinese + ("，运行没到终点就停止了。" if limited else "，运行停止。")
        english += stop_english + (" stopped the run before its end" if limited
                                   else " stopped the run")
    return "torva5820-read: %s\ntorva5820-read: %s\n" % (chinese, english)


def check_passed(count):
    """The verdict of a check whose `count` checks all passed."""
    return ("torva5820-read: 检查通过：%d 项全部合格。\n"
            "torva5820-read: check passed: %d of %d within limits\n" % (count, count, count))


def check_failed(count, out):
    """The verdict of a check of `count` checks, of which those of `out`, (channel, gain) each in
    the order measured, failed."""
    within = count - len(out)
    return ("torva5820-read: 检查未通过：%d 项中 %d 项合格，%d 项不合格（%s）。\n"
            "torva5820-read: check failed: %d of %d within limits, %d out (%s)\n"
            % (count, within, len(out), "；".join("通道 %d 增益 %s" % each for each in out),
               within, count, len(out), ", ".join("channel %d at gain %s" % each for each in out)))


def check_stopped(measured, count):
    """What a check stopped before its end says in place of a verdict."""
    return ("torva5820-read: 检查被中断，没有结论：%d 项中测完了 %d 项。要得到结论，请重新运行检查并让它"
            "做完。\n"
            "torva5820-read: check stopped before its end, so no verdict: %d of %d checks measured. "
            "For a verdict, run the check again to its end.\n" % (count, measured, measured, count))


def limits_refused(chinese, english):
    """A malformed limits file refused: what is wrong, and that the board was not opened."""
    return ("torva5820-read: %s没有打开板卡。解决办法：改正这个文件后再检查。\n"
            "torva5820-read: %s. The board was not opened. What to do: correct the file and run "
            "the check again.\n" % (chinese, english))


def limits_unreadable(path, reason):
    """A limits file that cannot be read, for the system's `reason`."""
    return ("torva5820-read: 无法读取限值文件“%s”，所以没有打开板卡。解决办法：检查文件名和它所在的文件夹"
            "是否写对、文件是否可以读取。原因：%s\n"
            'torva5820-read: cannot read the limits file "%s", so the board was not opened. What '
            "to do: check the file's name and its folder, and that the file may be read. Reason: "
            "%s\n" % (path, reason, path, reason))


# The status line with a duration, whole and fitted to 40 columns: passes, seconds elapsed,
# seconds left (none at 40 columns in English), points skipped.
STATUS_FORMS = {
    ("en", 80): r"torva5820-read: (\d+) pass(?:es)?, 0:00:0(\d) elapsed, 0:00:0(\d) left, (\d+) "
                r"grid points? skipped",
    ("zh", 80): r"torva5820-read: 已读 (\d+) 次，用时 0:00:0(\d)，剩余 0:00:0(\d)，跳过 (\d+) 个时间点",
    ("en", 40): r"(\d+) pass(?:es)?, 0:00:0(\d)(), (\d+) skipped",
    ("zh", 40): r"(\d+) 次，0:00:0(\d)，剩余 0:00:0(\d)，跳过 (\d+)",
}

# The English line of the report of the grid points skipped in all, which a busy machine may bring.
TOTAL_OVERRUN = re.compile(r"^torva5820-read: (\d+) grid points? skipped in all", re.M)


def help_columns(line):
    """The columns a line of --help takes on a terminal or in a console: two for a Chinese
    character, a full-width mark and the curly quotes (wide where the language is Chinese), one
    for any other."""
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in line)


def without_blanks(text):
    """`text` with its blanks and line breaks taken out: the words as laid out at any width."""
    return re.sub(r"\s", "", text)

"""Every place that shows the reader's options and exit statuses to a user, against the two
sources: the option table, as --help prints it, and the list of statuses in
src/reader/exitstatus.h.

- Options: the manual page's SYNOPSIS and OPTIONS, the Windows README.txt and the option list of
  说明.txt give every option of --help, with the same short form (and, but in 说明.txt, whose
  value names are Chinese words, the same value name), and name none that --help lacks.
- Statuses: the manual page's EXIT STATUS and the reader's exit-code table in 说明.txt list 0
  and every status of the list, and no other below 128; the check's table in 说明.txt lists 0
  and those marked --check. Each status --help names is on the list, and every page that points
  to a section of 说明.txt for the statuses (--help on Windows, the manual page, README.txt)
  names the one that holds the table.

    check_reader_options.py READER SOURCE_DIR"""

import os
import re
import subprocess
import sys

# "  -g, --gain G     the gain..." or "      --utc        give...": short form, long, value name.
HELP_LINE = re.compile(r"^  (?:-(\w), |    )(--[\w-]+)(?: ([A-Z]+))?  ", re.M)
# An option's heading in the manual page: "*-g*, *--gain* _G_" or "*--utc*".
MAN_HEADING = re.compile(r"^(?:\*-(\w)\*, )?\*(--[\w-]*)\*(?: _([A-Z]+)_)?$", re.M)
LONG_NAME = re.compile(r"(?<![\w-])--[a-z][\w-]*")
# "    StatusUsage = 64, // EX_USAGE: ...", a status that --check alone gives with a comment that
# says "with --check" first, after the sysexits name if it has one.
STATUS = re.compile(r"^\s*Status\w+ = (\d+),\s*//\s*(?:EX_\w+: )?(with --check)?", re.M)
# A section of 说明.txt: its numeral and its text, to the next section's heading.
NOTES_SECTION = re.compile(r"^([一二三四五六七八九十]+)、.*\n-+\n", re.M)
NOTES_ROW = re.compile(r"^    (\d+(?:、\d+)*) +(\S.*)$")
# Where a page sends the reader for the statuses on Windows.
SECTION_POINTER = re.compile(r"section (\S+)\s+of(?:\s|\\n)+说明\.txt|说明\.txt 第(\S+?)节")
# Statuses above 128 are 128 + a signal's number, which the manual page gives as one entry.
SIGNALLED = 128


def man_section(man, title):
    start = man.index("\n# %s\n" % title)
    end = man.find("\n# ", start + 1)
    return man[start:end if end > 0 else len(man)]


def notes_sections(notes):
    parts = NOTES_SECTION.split(notes)
    return dict(zip(parts[1::2], parts[2::2]))


def notes_tables(sections):
    """{section's numeral: {status: its row}} of each exit-code table in 说明.txt: the rows after
    a line ending in "退出码…：", to the first blank line."""
    tables = {}
    for numeral, text in sections.items():
        lines = text.split("\n")
        for at, line in enumerate(lines):
            if "退出码" in line and line.endswith("："):
                rows = {}
                for row in lines[at + 1:]:
                    if not row.strip():
                        break
                    match = NOTES_ROW.match(row)
                    if not match:
                        sys.exit("check_reader_options: 说明.txt section %s: not a row of its "
                                 "exit-code table: %r" % (numeral, row))
                    for status in match.group(1).split("、"):
                        rows[int(status)] = match.group(2)
                tables[numeral] = rows
    return tables


def statuses_problems(statuses, usage, man, notes, pointers):
    """What is wrong with the pages' statuses, against `statuses`, {status: whether --check
    alone gives it}."""
    problems = []
    every = {0} | statuses.keys()
    checks = {0} | {status for status, check in statuses.items() if check}
    for name, text in (("--help", usage), ("the manual page", man), ("README.txt", pointers[2][1]),
                       ("说明.txt", notes)):
        named = set(map(int, re.findall(r"(?:status|退出码) (\d+)", text)))
        for status in sorted(status for status in named - every if status < SIGNALLED):
            problems.append("%s names status %d, which the list does not hold" % (name, status))

    section = man_section(man, "EXIT STATUS")
    listed = set(map(int, re.findall(r"^\*(\d+)\*$", section, re.M)))
    for status in sorted(every - listed):
        problems.append("the manual page's EXIT STATUS does not list %d" % status)
    for status in sorted(listed - every):
        problems.append("the manual page's EXIT STATUS lists %d, which the list does not hold"
                        % status)
    if not re.search(r"^\*%d \+ N\*$" % SIGNALLED, section, re.M):
        problems.append("the manual page's EXIT STATUS has no entry for %d + N" % SIGNALLED)

    # The reader's table is in the section that --help on Windows names; the check's is the other.
    tables = notes_tables(notes_sections(notes))
    help_name, help_text = pointers[0]
    named = {a or b for a, b in SECTION_POINTER.findall(help_text)}
    if len(named) != 1 or not named <= tables.keys() or len(tables) != 2:
        return problems + ["%s names section %s of 说明.txt for the statuses, and 说明.txt has "
                           "exit-code tables in sections %s: wanted one section, holding the "
                           "reader's table, and one other, the check's"
                           % (help_name, "、".join(sorted(named)) or "none",
                              "、".join(tables) or "none")]
    reader, = named
    check, = tables.keys() - named
    for numeral, wanted in ((reader, every), (check, checks)):
        shown = {status for status in tables[numeral] if status < SIGNALLED}
        for status in sorted(wanted - shown):
            problems.append("说明.txt section %s's exit-code table does not list %d"
                            % (numeral, status))
        for status in sorted(shown - wanted):
            problems.append("说明.txt section %s's exit-code table lists %d, which the list "
                            "does not hold%s" % (numeral, status,
                                                 " as --check's" if numeral == check else ""))
    for row in tables[reader].values():
        for numeral in re.findall(r"见第(\S+?)节", row):
            if numeral != check:
                problems.append("说明.txt section %s sends the check's statuses to section %s, "
                                "not %s" % (reader, numeral, check))
    for name, text in pointers[1:]:
        named = [a or b for a, b in SECTION_POINTER.findall(text)]
        if not named:
            problems.append("%s names no section of 说明.txt for the statuses" % name)
        for numeral in named:
            if numeral != reader:
                problems.append("%s sends the statuses to section %s of 说明.txt, not %s"
                                % (name, numeral, reader))
    return problems


def options_problems(options, man, windows, notes):
    problems = []
    section = man_section(man, "OPTIONS")
    headings = {long: (short, value) for short, long, value in MAN_HEADING.findall(section)}
    headings.pop("--", None)  # the end of the options, which --help explains in its closing words
    synopsis = man_section(man, "SYNOPSIS")
    sections = notes_sections(notes)
    listed = [text for text in sections.values() if "\n选项：" in text]
    if len(listed) != 1:
        return ["说明.txt has %d option lists (\"选项：\"), not 1" % len(listed)]
    text = listed[0]
    start = text.index("\n选项：")
    notes_list = text[start:text.find("\n\n", start)]
    shorts = {short: long for long, (short, _) in options.items() if short}
    for long, (short, value) in options.items():
        if long not in headings:
            problems.append("the manual page has no heading for %s" % long)
        elif headings[long] != (short, value):
            problems.append("the manual page gives %s as %s, --help as %s"
                            % (long, headings[long], (short, value)))
        # The SYNOPSIS gives "*-g* _G_", or "*--discard* _N_" for an option without a short form.
        form = "*%s*" % ("-" + short if short else long) + (" _%s_" % value if value else "")
        if not re.search(r"%s(?![\w-])" % re.escape(form), synopsis):
            problems.append("the manual page's SYNOPSIS does not give %s as \"%s\"" % (long, form))
        # The README gives "-g or --gain G", or "--utc" for an option without a short form.
        form = ("-%s or " % short if short else "") + long + (" " + value if value else "")
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(form), windows):
            problems.append("README.txt does not give %s as \"%s\"" % (long, form))
        # 说明.txt gives "-g/--gain 增益", or "--utc" for an option without a short form.
        form = ("-%s/" % short if short else "") + long
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(form), notes_list):
            problems.append("说明.txt's option list does not give %s as \"%s\"" % (long, form))
    for long in headings.keys() - options.keys():
        problems.append("the manual page has a heading for %s, which --help does not list" % long)
    for name in re.findall(r"\*(-{1,2}[\w-]*)\*", synopsis):
        if name != "--" and name not in options and name.lstrip("-") not in shorts:
            problems.append("the manual page's SYNOPSIS names %s, which --help does not list"
                            % name)
    for short, long in re.findall(r"(?<![\w-])-(\w)/(--[\w-]+)", notes_list):
        if shorts.get(short) != long:
            problems.append("说明.txt's option list gives -%s/%s, which --help does not" % (short,
                                                                                         long))
    for name, text in (("the manual page", man), ("README.txt", windows), ("说明.txt", notes)):
        for long in sorted(set(LONG_NAME.findall(text)) - options.keys()):
            problems.append("%s names %s, which --help does not list" % (name, long))
    return problems


def read(*path):
    with open(os.path.join(*path), encoding="utf-8") as text:
        return text.read()


def main(reader, source):
    # The English --help, which the manual page and README.txt follow, whatever the caller's locale.
    english = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_MESSAGES")}
    usage = subprocess.run([reader, "--help"], capture_output=True, text=True, check=True,
                           env=dict(english, LC_ALL="C")).stdout
    options = {long: (short, value) for short, long, value in HELP_LINE.findall(usage)}
    if len(options) < 5:
        sys.exit("check_reader_options: too few options found in --help:\n" + usage)
    # 0 and 128 + N, which the list holds too, are checked on their own below.
    statuses = {int(number): bool(check) for number, check in
                STATUS.findall(read(source, "src", "reader", "exitstatus.h"))
                if 0 < int(number) < SIGNALLED}
    if len(statuses) < 5:
        sys.exit("check_reader_options: too few statuses found in src/reader/exitstatus.h")
    man = read(source, "packaging", "torva5820-read.1.scd")
    windows = read(source, "packaging", "windows", "README.txt")
    notes = read(source, "packaging", "windows", "说明.txt")
    pointers = [("--help on Windows (src/reader/helpwords_windows.cpp)",
                 read(source, "src", "reader", "helpwords_windows.cpp")),
                ("the manual page", man), ("README.txt", windows)]
    problems = options_problems(options, man, windows, notes)
    problems += statuses_problems(statuses, usage, man, notes, pointers)
    if problems:
        sys.exit("check_reader_options: the pages differ from --help and "
                 "src/reader/exitstatus.h:\n  " + "\n  ".join(problems))
    print("check_reader_options: %d options and %d statuses, in every page that shows them"
          % (len(options), len(statuses) + 1))


if __name__ == "__main__":
    main(*sys.argv[1:])

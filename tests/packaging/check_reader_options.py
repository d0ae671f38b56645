"""The reader's options as its manual page and the Windows README.txt list them, checked against
its --help, the one list the program itself gives: every option there in both, with the same
short form and value name, and no option in either that --help does not have.

    check_reader_options.py READER MAN_PAGE README"""

import os
import re
import subprocess
import sys

# "  -g, --gain G     the gain..." or "      --utc        give...": short form, long, value name.
HELP_LINE = re.compile(r"^  (?:-(\w), |    )(--[\w-]+)(?: ([A-Z]+))?  ", re.M)
# An option's heading in the manual page: "*-g*, *--gain* _G_" or "*--utc*".
MAN_HEADING = re.compile(r"^(?:\*-(\w)\*, )?\*(--[\w-]*)\*(?: _([A-Z]+)_)?$", re.M)
LONG_NAME = re.compile(r"(?<![\w-])--[a-z][\w-]*")


def main(reader, man_page, readme):
    # The English --help, which the manual page and README.txt follow, whatever the caller's locale.
    english = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_MESSAGES")}
    usage = subprocess.run([reader, "--help"], capture_output=True, text=True, check=True,
                           env=dict(english, LC_ALL="C")).stdout
    options = {long: (short, value) for short, long, value in HELP_LINE.findall(usage)}
    if len(options) < 5:
        sys.exit("check_reader_options: too few options found in --help:\n" + usage)
    problems = []
    with open(man_page, encoding="utf-8") as page:
        man = page.read()
    with open(readme, encoding="utf-8") as text:
        windows = text.read()

    section = man[man.index("# OPTIONS"):man.index("\n# ", man.index("# OPTIONS") + 1)]
    headings = {long: (short, value) for short, long, value in MAN_HEADING.findall(section)}
    headings.pop("--", None)  # the end of the options, which --help explains in its closing words
    for long, (short, value) in options.items():
        if long not in headings:
            problems.append("the manual page has no heading for %s" % long)
        elif headings[long] != (short, value):
            problems.append("the manual page gives %s as %s, --help as %s"
                            % (long, headings[long], (short, value)))
        # The README gives "-g or --gain G", or "--utc" for an option without a short form.
        form = ("-%s or " % short if short else "") + long + (" " + value if value else "")
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(form), windows):
            problems.append("README.txt does not give %s as \"%s\"" % (long, form))
    for long in headings.keys() - options.keys():
        problems.append("the manual page has a heading for %s, which --help does not list" % long)
    for name, text in (("the manual page", man), ("README.txt", windows)):
        for long in sorted(set(LONG_NAME.findall(text)) - options.keys()):
            problems.append("%s names %s, which --help does not list" % (name, long))
    if problems:
        sys.exit("check_reader_options: the option lists differ from --help:\n  "
                 + "\n  ".join(problems))


if __name__ == "__main__":
    main(*sys.argv[1:])

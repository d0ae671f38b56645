"""The pages a user or a developer reads name no folder, file or option that does not exist.

    check_docs.py SOURCE_DIR BUILD_DIR WINDOWS_BUILD_DIR READER

What counts as a name, kept simple and strict:
- In README.md and docs/*.md, each word of a backticked span that holds a slash or ends in a
  known file extension is a path. In a span that begins with torva5820-read or torva5820-test
  (.exe or not), each word that begins with -- is that program's option; a span that begins with
  -- is a lone option. Spans that begin with another program are not read for options. A word
  torva5820-NAME is a program or a Debian package that a build makes, torva5820-NAME(1) a manual
  page that it installs.
- In the Windows README.txt, 说明.txt, SIMULATOR.txt and 模拟板卡说明.txt, each word that ends in a known
  extension or holds a path separator is a path, and each word that begins with -- is the
  reader's option. A full path in double quotes, as a command prompt takes one with blanks
  ("C:\Program Files\...\torva5820-read.exe"), is the user's: only its file name is a name.
- docs/architecture.md's table of the reader's files (the first cell of each row under "The
  reader, file by file") and its row for scripts/ name every file of src/reader/ and of scripts/
  once, and nothing else: a file without a row is an error, as a name without a file is.
A path names what is in the source tree, in a build (the Linux build, with what it installs, or
the Windows build, with its program folder and what its zips hold below their top folder); a bare
file name, a file or folder of that name anywhere in them. VERSION stands for the project's
version and SUITE, UNIT, DIGEST, * and ... for any text; a path that begins with build/,
build-NAME/ or DIR/ lies under a build directory, whose name a script must give. A program's
option is one that its --help lists (English): the panel takes none. A lone option is the
reader's, or one that a script's text holds. What is left is listed below with its reason, and
an exception that no page names, or that a tree holds, is an error too."""

import fnmatch
import glob
import os
import re
import subprocess
import sys
import tempfile
import zipfile

EXTENSIONS = ("cpp", "h", "py", "sh", "md", "txt", "scd", "svg", "png", "json", "cmake", "in",
              "exe", "dll", "so", "zip", "deb", "qm", "xml", "desktop", "csv", "template")
PATH = re.compile(r"^([\w.~$@*…+-]*/|[\w.~$@*…+-]*[\w*…]\.(%s)$)" % "|".join(EXTENSIONS))
WINDOWS_PATH = re.compile(r"^[\w.@()-]+([\\/][\w.@ ()-]*)*(\.(%s)|\\)$" % "|".join(EXTENSIONS))
OPTION = re.compile(r"^--[a-z][\w-]*")
QUOTED_FULL_PATH = re.compile(r'"([A-Z]:\\[^"\n]*\\[^"\n\\]+)"')
# A program, a package or a manual page of ours, by name: torva5820-read, torva5820-read(1).
PRODUCT_NAME = re.compile(r"^torva5820-[\w-]+(\(1\))?$")
PLACEHOLDERS = {"SUITE": "*", "UNIT": "*", "DIGEST": "*", "…": "*", "...": "*"}
# Names a page may give that no tree holds, each for its reason.
EXCEPTIONS = {
    "/etc/apt/sources.list": "the system's apt sources, which scripts/setup reads",
    "/tmp": "the system's temporary directory",
    "~/.wine": "the Wine prefix a user's own Wine makes, which the tests never use",
    "~/.cache/torva5820": "Qt for Windows' cache in the user's home, made by build-qt-windows",
    "~/.cache/torva5820/qt-VERSION-i686-w64-mingw32-DIGEST/": "the same cache's Qt build",
    "~/.cache/torva5820/qt-VERSION-i686-w64-mingw32-DIGEST.logs/": "the same build's logs",
    "DIR.check/": "what check-fresh-debian unpacks beside the directory it checks",
    "/S": "the Windows setup program's switch for a silent run",
    "/SIMULATOR": "the Windows setup program's switch that ticks the simulated board",
    "qtbase_zh_CN.qm": "Qt's Chinese translation from Debian's Qt, built into the panel",
    "readings.csv": "the file that an example writes",
    "run.csv": "the file that an example writes",
    "summary.csv": "the file that an example writes",
    "SN-0042.csv": "the report that an example of --check writes",
    "/usr/share/doc/torva5820-test/examples/simulated-board-limits.csv":
        "where the Debian package installs the example limits file of --check",
}

OPTION_EXCEPTIONS = {
    "--component": "cmake --install's, which docs/building.md gives for the simulator",
    "--fail-on": "lintian's, as the package checks run it",
}


def version(source):
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as cmake:
        return re.search(r"project\(\S+ VERSION (\S+)", cmake.read()).group(1)


def names_in_markdown(text):
    """(paths, options, products) of the backticked spans of a Markdown page, each option as
    (program, option)."""
    paths, options, products = [], [], []
    for span in re.findall(r"`([^`\n]+)`", text):
        words = span.split()
        if not words:
            continue
        for word in words:
            word = word.strip("()[],;:\"'")
            if PATH.match(word) and not word.startswith(("http", "--", "$<")):
                paths.append(word)
        for word in words:
            if PRODUCT_NAME.match(word):
                products.append(word)
        program = words[0].replace(".exe", "")
        if program not in ("torva5820-read", "torva5820-test"):
            program = "lone" if words[0].startswith("--") else None
        for word in words if program else ():
            if OPTION.match(word):
                options.append((program, OPTION.match(word).group(0)))
    return paths, options, products


def names_in_text(text):
    """(paths, options) of a plain text page: its words that end in a known extension or hold
    a backslash, and those that begin with --, the reader's. Chinese punctuation, full width,
    ends a word as a space does."""
    paths, options = [], []
    for quoted in QUOTED_FULL_PATH.findall(text):
        paths.append(quoted.rsplit("\\", 1)[1])
    text = QUOTED_FULL_PATH.sub(" ", text)
    for word in re.findall(r"[^\s\"“”,;:()\u3000-\u303f\uff00-\uffef]+(?: \(x86\))?", text):
        word = word.rstrip(".")
        if WINDOWS_PATH.match(word) or (word.endswith("\\") and len(word) > 1):
            paths.append(word)
        elif OPTION.match(word):
            options.append(("torva5820-read", OPTION.match(word).group(0)))
    return paths, options, []


class Trees:
    """The trees a name may be in, and every file and folder name in them."""

    def __init__(self, source, roots):
        self.source = source
        self.roots = roots
        self.basenames = set()
        for root in roots:
            for folder, dirs, files in os.walk(root):
                dirs[:] = [d for d in dirs if d != ".git" and not
                           (folder == source and d.startswith("build"))]
                self.basenames.update(dirs)
                self.basenames.update(files)
        # What the zips that a build makes hold, as paths from their top folder.
        self.zipped = set()
        for root in roots:
            for archive in glob.glob(os.path.join(root, "*.zip")):
                with zipfile.ZipFile(archive) as listing:
                    self.zipped.update(name.rstrip("/").partition("/")[2]
                                       for name in listing.namelist())
        # The Debian packages that CPack makes from a build.
        self.packages = set()
        for root in roots:
            config = os.path.join(root, "CPackConfig.cmake")
            if os.path.isfile(config):
                with open(config, encoding="utf-8") as cpack:
                    self.packages.update(re.findall(
                        r'^set\(CPACK_DEBIAN_\w+_PACKAGE_NAME "([^"]+)"\)', cpack.read(), re.M))
        self.scripts_text = ""
        for name in os.listdir(os.path.join(source, "scripts")):
            path = os.path.join(source, "scripts", name)
            if os.path.isfile(path):
                with open(path, encoding="utf-8", errors="replace") as script:
                    self.scripts_text += script.read()

    def names_product(self, name):
        """Whether `name` is a program that a build installs, a Debian package that it makes,
        or, as NAME(1), a manual page that it installs."""
        page = re.fullmatch(r"(.+)\(1\)", name)
        if page:
            return any(os.path.isfile(os.path.join(root, "share", "man", "man1",
                                                   page.group(1) + ".1.gz"))
                       for root in self.roots)
        return name in self.packages or any(
            os.path.isfile(os.path.join(root, folder, name + suffix)) for root in self.roots
            for folder in ("bin", "") for suffix in ("", ".exe"))

    def holds(self, path):
        if path.startswith(("/", "~")):
            return False  # the system's or the user's, not a tree's: an exception, if any
        pattern = path.replace("\\", "/")
        for placeholder, anything in PLACEHOLDERS.items():
            pattern = pattern.replace(placeholder, anything)
        folder = re.match(r"^(build(-[\w-]+)?|DIR)/", pattern)
        pattern = pattern.rstrip("/")
        if folder:
            # Under a build directory that a script makes: in one of the builds.
            made = folder.group(1) == "DIR" or re.search(
                r"(?<![\w-])%s(?![\w-])" % re.escape(folder.group(1)), self.scripts_text)
            rest = pattern[folder.end():]
            return bool(made) and (not rest or any(glob.glob(os.path.join(root, rest))
                                                   for root in self.roots[1:]))
        if "/" not in pattern:
            return bool(fnmatch.filter(self.basenames, pattern))
        return (any(glob.glob(os.path.join(root, pattern)) for root in self.roots)
                or bool(fnmatch.filter(self.zipped, pattern)))


def installed(build, prefix):
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    return prefix


def reader_options(reader):
    english = {name: value for name, value in os.environ.items()
               if name not in ("LC_ALL", "LC_MESSAGES", "LANGUAGE")}
    usage = subprocess.run([reader, "--help"], capture_output=True, text=True, check=True,
                           env=dict(english, LANG="C.UTF-8")).stdout
    options = set(re.findall(r"(?<![\w-])--[a-z][\w-]*", usage))
    if len(options) < 5:
        sys.exit("check_docs: too few options found in --help:\n" + usage)
    return options


def listed_in_full(source, page):
    """What docs/architecture.md's table of the reader's files and its row for scripts/ leave out
    of their folders, name twice or name beyond them."""
    problems = []
    heading = "\n## The reader, file by file\n"
    if heading not in page:
        return ["docs/architecture.md has no section \"%s\"" % heading.strip("\n# ")]
    section = page[page.index(heading):]
    section = section[:section.find("\n## ", 1)]
    reader = [name for cell in re.findall(r"^\| (`[^|]*`) \|", section, re.M)
              for name in re.findall(r"`([^`]+)`", cell)]
    scripts = re.search(r"^\| `scripts/` \| (.*) \|$", page, re.M)
    scripts = re.findall(r"`([^`]+)`", scripts.group(1)) if scripts else []
    for folder, named, what in ((("src", "reader"), reader, "the table of the reader's files"),
                                (("scripts",), scripts, "the row for scripts/")):
        there = {name for name in os.listdir(os.path.join(source, *folder))
                 if os.path.isfile(os.path.join(source, *folder, name))}
        shown = "/".join(folder) + "/"
        for name in sorted(there - set(named)):
            problems.append("docs/architecture.md: %s leaves out %s%s" % (what, shown, name))
        for name in sorted(set(named) - there):
            problems.append("docs/architecture.md: %s names %s, which %s does not hold"
                            % (what, name, shown))
        for name in sorted({name for name in named if named.count(name) > 1}):
            problems.append("docs/architecture.md: %s names %s twice" % (what, name))
    return problems


# What ctest takes for a test that could not run (its SKIP_RETURN_CODE), as Automake does.
SKIPPED = 77


def main(source, build, windows_build, reader):
    if not os.path.isfile(os.path.join(windows_build, "CMakeCache.txt")):
        # A Linux-only build has no Windows build to read: the check is skipped, saying why,
        # except under scripts/test, which makes one first and must not pass without it.
        required = os.environ.get("TORVA_TESTS_NO_SKIP") == "1"
        print("check_docs: 没有 Windows 构建 %s，%s：先用 scripts/build-windows 构建它，或用 "
              "-DTORVA_WINDOWS_BUILD_DIR=目录 指定一个。\n"
              "check_docs: there is no Windows build in %s, so %s: build one with "
              "scripts/build-windows, or name one with -DTORVA_WINDOWS_BUILD_DIR=DIR."
              % (windows_build, "检查失败" if required else "跳过这项检查",
                 windows_build, "the check fails" if required else "the check is skipped"),
              file=sys.stderr)
        sys.exit(1 if required else SKIPPED)
    with tempfile.TemporaryDirectory(prefix="torva-docs-") as scratch:
        trees = Trees(source, [source, build, installed(build, os.path.join(scratch, "linux")),
                               windows_build,
                               installed(windows_build, os.path.join(scratch, "windows"))])
        # The panel takes no options (torva5820-test(1)); its --help is Qt's own.
        options = {"torva5820-read": reader_options(reader), "torva5820-test": set()}
        pages = sorted(glob.glob(os.path.join(source, "docs", "*.md")))
        pages += [os.path.join(source, "README.md")]
        pages += [os.path.join(source, "packaging", "windows", name)
                  for name in ("README.txt", "说明.txt", "SIMULATOR.txt", "模拟板卡说明.txt")]
        with open(os.path.join(source, "docs", "architecture.md"), encoding="utf-8") as page:
            problems, used = listed_in_full(source, page.read()), set()
        for page in pages:
            with open(page, encoding="utf-8") as text:
                content = text.read()
            if page.endswith(".md"):
                paths, named_options, products = names_in_markdown(content)
            else:
                paths, named_options, products = names_in_text(
                    content.replace("@VERSION@", "VERSION"))
            name = os.path.relpath(page, source)
            used.update(paths)
            used.update(option for _, option in named_options)
            for path in dict.fromkeys(paths):
                held = trees.holds(path.replace("VERSION", version(source)))
                if path in EXCEPTIONS and held:
                    problems.append("the exception for %s is not needed: a tree holds it" % path)
                elif path not in EXCEPTIONS and not held:
                    problems.append("%s names %s, which no tree holds" % (name, path))
            for product in dict.fromkeys(products):
                if not trees.names_product(product):
                    problems.append("%s names %s, which is no program, package or manual page "
                                    "that a build makes" % (name, product))
            for program, option in dict.fromkeys(named_options):
                if program == "lone":
                    # The reader's, or a script's, whose text holds it, or another program's.
                    if (option in options["torva5820-read"] or option in OPTION_EXCEPTIONS
                            or re.search(r"(?<![\w-])%s(?![\w-])" % option, trees.scripts_text)):
                        continue
                    problems.append("%s names %s, which neither torva5820-read nor a script "
                                    "takes" % (name, option))
                elif option not in options[program]:
                    problems.append("%s names %s, which %s does not take"
                                    % (name, option, program))
    for unused in sorted((EXCEPTIONS.keys() | OPTION_EXCEPTIONS.keys()) - used):
        problems.append("the exception for %s is not needed: no page names it" % unused)
    if problems:
        sys.exit("check_docs: 文档提到了不存在的文件、文件夹或选项，或者漏了文件；请改正文档或补上"
                 "它们。\n"
                 "check_docs: the pages name files, folders or options that do not exist, or "
                 "leave files out; correct the pages or add what they name:\n  "
                 + "\n  ".join(problems))
    print("check_docs: every file, folder and option the pages name exists, and the architecture "
          "page lists the reader's files and the scripts in full")


if __name__ == "__main__":
    main(*sys.argv[1:])

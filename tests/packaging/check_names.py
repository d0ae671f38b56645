"""The product's and the vendor's names, each with one spelling in everything that is shipped:
every file of each package (a .deb with its control files, a zip, or a file as it is, such as the
setup program's filled-in script), read as UTF-8 and as UTF-16 (Windows' version resources), where
any other spelling of them is reported with the file it is in. Each package names the vendor at
least once, and the product's two names appear in the packages given. The names are given as
CMake spells them (TORVA_PRODUCT_NAME, TORVA_PRODUCT_NAME_ZH, TORVA_VENDOR).

    check_names.py PRODUCT PRODUCT_ZH VENDOR PACKAGE...
    check_names.py PRODUCT PRODUCT_ZH VENDOR --debian BUILD_DIR
                        the Debian packages of a Linux build, made by CPack into a temporary
                        directory
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# Whatever reads as one of the names (the product's, in Chinese, the vendor's), in any case, with
# or without the hyphen, the space or the article: each match must be the one spelling.
LOOKALIKES = (
    re.compile(r"(?i)torva[\s-]*5820[\s-]+test[\s-]*panel(?!\s+developers)"),
    re.compile(r"(?i)torva[\s-]*5820[\s-]*测试软件"),
    re.compile(r"(?i)(?:the\s+)?(?:torva[\s-]*5820\s+)?test[\s-]*panel\s+developers"),
)


def unpacked(package, directory):
    """The files of `package`, unpacked into `directory`."""
    if package.endswith(".deb"):
        subprocess.run(["dpkg-deb", "-R", package, directory], check=True)
    elif package.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            archive.extractall(directory)
    else:
        return [package]
    return [os.path.join(top, name) for top, _, names in os.walk(directory) for name in names]


def texts(path):
    with open(path, "rb") as file:
        data = file.read()
    yield data.decode("utf-8", "ignore")
    for start in (0, 1):
        yield data[start:].decode("utf-16-le", "ignore")


def main(names, packages):
    product, product_zh, vendor = names
    spellings = dict(zip(names, LOOKALIKES))
    for name, pattern in spellings.items():
        if not pattern.fullmatch(name):
            sys.exit('check_names: "%s", as CMake spells it, no longer reads as the name that '
                     'this check looks for: change the check\'s pattern with it' % name)
    failures = []
    seen = {name: 0 for name in spellings}
    for package in packages:
        vendor_before = seen[vendor]
        with tempfile.TemporaryDirectory(prefix="torva-names-") as directory:
            for path in unpacked(package, directory):
                if os.path.islink(path):
                    continue
                shown = os.path.basename(package)
                if path != package:
                    shown += ": " + os.path.relpath(path, directory)
                for text in texts(path):
                    for name, pattern in spellings.items():
                        for match in pattern.finditer(text):
                            if match.group(0) == name:
                                seen[name] += 1
                            else:
                                failures.append('%s spells "%s" as "%s"'
                                                % (shown, name, match.group(0)))
        if seen[vendor] == vendor_before:
            failures.append('%s does not name the vendor, "%s"' % (package, vendor))
    for name in (product, product_zh):
        if not seen[name]:
            failures.append('no package names the product "%s"' % name)
    for failure in sorted(set(failures)):
        print("FAIL: " + failure)
    if not failures:
        print("PASS: %s: one spelling each of %s" % (", ".join(map(os.path.basename, packages)),
                                                  ", ".join('"%s"' % n for n in spellings)))
    return 1 if failures else 0


def debian_packages(build, directory):
    """The build's Debian packages, made into `directory` under the names the build gives them."""
    subprocess.run(["cpack", "-G", "DEB", "-B", directory,
                    "--config", os.path.join(build, "CPackConfig.cmake")],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(build, "packages.json"), encoding="utf-8") as names:
        names = json.load(names)
    return [os.path.join(directory, names[key]) for key in ("panel_deb", "simulator_deb")]


if __name__ == "__main__":
    names, rest = sys.argv[1:4], sys.argv[4:]
    if rest[:1] == ["--debian"]:
        with tempfile.TemporaryDirectory(prefix="torva-debs-") as debs:
            sys.exit(main(names, debian_packages(rest[1], debs)))
    sys.exit(main(names, rest))

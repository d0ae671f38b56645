"""A fresh 32-bit Wine prefix in its own X server under a window manager, at a given resolution:
where the Windows program and its tests run, as a technician's Windows would run them.

    winesession.py [--dpi N] -- COMMAND...   runs COMMAND with WINEPREFIX and DISPLAY set
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Session  # noqa: E402

WINE_FONTS = "/usr/share/wine/fonts"
# The desktop colours that the window uses, as the Windows Classic scheme has them: the scheme the
# window was drawn for, and the one that stands in for them off Windows.
CLASSIC_COLOURS = {
    "WindowFrame": "0 0 0", "WindowText": "0 0 0", "ButtonText": "0 0 0",
    "ActiveBorder": "212 208 200", "ButtonFace": "212 208 200",
    "InactiveTitleText": "212 208 200",
}
# The same roles in Windows 10's and 11's default scheme, where the inactive caption text, and so
# the window's background, is black.
WINDOWS10_COLOURS = {
    "WindowFrame": "100 100 100", "WindowText": "0 0 0", "ButtonText": "0 0 0",
    "ActiveBorder": "180 180 180", "ButtonFace": "240 240 240",
    "InactiveTitleText": "0 0 0",
}


class WineSession(Session):
    """Xvfb and openbox as for the Linux tests, without the accessibility bus (Wine has none),
    on a screen large enough for the window at twice its size, and a Wine prefix of its own whose
    screen resolution is `dpi`: a 32-bit Windows or, with `arch="win64"`, a 64-bit one, whose
    user speaks `language` (a Unix locale name, which Wine turns into Windows' language), with
    the desktop colours `colours`."""

    def __init__(self, dpi=96, language="en_US.UTF-8", arch="win32", colours=CLASSIC_COLOURS):
        super().__init__(dpi=dpi, screen="2560x1600", accessibility=False)
        self.language = language
        self.arch = arch
        self.prefix = tempfile.mkdtemp(prefix="torva-wine-")
        self.env = {k: v for k, v in self.env.items()
                    if not k.startswith(("WINE", "LC_", "LANG"))}
        # No prompts to install Wine's Mono or Gecko, which the program does not need, and no
        # menu entries or file associations written into this machine's own desktop for what
        # is installed in the prefix.
        self.env.update(WINEPREFIX=self.prefix, WINEARCH=arch, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        LANG=language, LC_ALL=language)
        # Wine takes the user's language from the locale, and writes non-ASCII file names (a
        # Chinese Start-menu entry) only under a locale that the C library has: one is made for
        # the session rather than installed on the machine.
        if language != "C.UTF-8":
            locales = os.path.join(self.prefix, "locales")
            name, charmap = language.split(".")
            os.makedirs(locales)
            subprocess.run(["localedef", "-i", name, "-f", charmap,
                            os.path.join(locales, language)], check=True)
            self.env["LOCPATH"] = locales
        self.wine("wineboot", "--init")
        # Debian's Wine does not look in its own font folder: without its fonts in the prefix,
        # Latin text falls back to a poor face.
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        for name in os.listdir(WINE_FONTS):
            shutil.copy2(os.path.join(WINE_FONTS, name), fonts)
        settings = os.path.join(self.prefix, "settings.reg")
        with open(settings, "w") as reg:
            reg.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n")
            reg.write('"LogPixels"=dword:%08x\n\n' % dpi)
            reg.write("[HKEY_CURRENT_USER\\Control Panel\\Colors]\n")
            reg.writelines('"%s"="%s"\n' % item for item in colours.items())
        self.wine("wine", "regedit", "/S", settings)
        # The registry is on disk before any program of the tests starts.
        self.wine("wineserver", "--wait")

    def wine(self, *command):
        subprocess.run(command, env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @property
    def drive_c(self):
        return os.path.join(self.prefix, "drive_c")

    @property
    def system_folder(self):
        """Where a 32-bit program's system folder lies: SysWOW64 on 64-bit Windows."""
        return os.path.join(self.drive_c, "windows",
                            "syswow64" if self.arch == "win64" else "system32")

    def close(self):
        subprocess.run(["wineserver", "--kill"], env=self.env, check=False)
        super().close()
        shutil.rmtree(self.prefix, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    session = WineSession(arguments.dpi)
    try:
        return subprocess.run(command, env=session.env).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())

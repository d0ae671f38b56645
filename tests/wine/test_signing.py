"""The Windows packages signed with a code-signing certificate: a throwaway self-signed one made
here signs copies of the build's packages, and osslsigncode verifies each program in them, the
uninstaller as the setup program installs it in a Chinese 64-bit Windows, and the setup program;
settings that cannot sign stop the build before it builds anything, saying what to do."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest
import zipfile

from tests.support.programs import built
from tests.support.winesuite import chinese_64bit_session, tearDownModule  # noqa: F401

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD_DIR = built("build_dir")
SIGNER = "TORVA-5820 throwaway signing test"
PASSWORD = "correct horse"
# Packing and signing the build's packages takes half a minute on an idle machine.
PACKING_DEADLINE = 900


def packages(build):
    """The packages' file names that the build writes into its packages.json."""
    with open(os.path.join(build, "packages.json"), encoding="utf-8") as names:
        return json.load(names)


def run(command, env=None, timeout=120):
    """Runs `command` in a process group of its own, which a run past its deadline ends whole:
    a build that should not have started leaves no compiler running."""
    with subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, start_new_session=True) as process:
        try:
            stdout, stderr = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise
    return subprocess.CompletedProcess(command, process.returncode, stdout, stderr)


class SigningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.mkdtemp(prefix="torva-signing-")
        cls.cert = os.path.join(cls.directory, "signer.p12")
        cls.cert_pem = os.path.join(cls.directory, "signer.pem")
        # The same key and certificate as older Windows exports them: RC2-40 and 3DES.
        cls.legacy_cert = os.path.join(cls.directory, "signer-legacy.p12")
        cls.password_file = os.path.join(cls.directory, "password.txt")
        with open(cls.password_file, "w", encoding="utf-8") as password:
            password.write(PASSWORD + "\n")
        key = os.path.join(cls.directory, "signer.key")
        for command in (
                ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                 "-subj", "/CN=" + SIGNER, "-keyout", key, "-out", cls.cert_pem],
                ["openssl", "pkcs12", "-export", "-inkey", key, "-in", cls.cert_pem,
                 "-out", cls.cert, "-passout", "file:" + cls.password_file],
                ["openssl", "pkcs12", "-export", "-legacy", "-inkey", key, "-in", cls.cert_pem,
                 "-out", cls.legacy_cert, "-passout", "file:" + cls.password_file]):
            made = run(command)
            if made.returncode != 0:
                raise RuntimeError(" ".join(command) + " failed:\n" + made.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.directory, ignore_errors=True)

    def environment(self, **settings):
        env = {k: v for k, v in os.environ.items() if not k.startswith("TORVA_SIGNING_")}
        env.update(settings, TORVA_SET_UP="windows")
        return env

    def signed(self, cert=None):
        return self.environment(TORVA_SIGNING_CERT=cert or self.cert,
                                TORVA_SIGNING_PASSWORD_FILE=self.password_file)

    def assertSignedByTheThrowawayCertificate(self, path):
        verified = run(["osslsigncode", "verify", "-CAfile", self.cert_pem, "-in", path])
        self.assertEqual(verified.returncode, 0, path + "\n" + verified.stdout + verified.stderr)
        self.assertIn("Subject: /CN=" + SIGNER, verified.stdout, path)
        self.assertIn("Signature verification: ok", verified.stdout, path)
        # What the signature carries, as read from the file: the file's digest and the signer's,
        # both SHA-256, which Windows asks of a signature made since 2016.
        digests = re.findall(r"^\s*Message digest algorithm\s*: (\S+)$", verified.stdout, re.M)
        self.assertEqual(digests, ["SHA256", "SHA256"], path)

    def test_signs_the_programs_the_simulated_board_the_uninstaller_and_the_setup_program(self):
        out = os.path.join(self.directory, "packages")
        packed = run([os.path.join(ROOT, "scripts", "package-windows"), BUILD_DIR, out],
                     env=self.signed(), timeout=PACKING_DEADLINE)
        self.assertEqual(packed.returncode, 0, packed.stderr)
        names = packages(BUILD_DIR)
        # The packages and nothing else: no CPack staging left among them.
        self.assertEqual(sorted(os.listdir(out)),
                         sorted(names[key] for key in ("program_zip", "simulator_zip", "setup")))
        unpacked = os.path.join(self.directory, "unpacked")
        for zip_name, inside in (("program_zip", ["torva5820-test.exe", "torva5820-read.exe"]),
                                 ("simulator_zip", ["ZB7730.dll"])):
            with zipfile.ZipFile(os.path.join(out, names[zip_name])) as archive:
                archive.extractall(unpacked)
            folder = os.path.join(unpacked, names[zip_name][:-len(".zip")])
            for name in inside:
                with self.subTest(package=zip_name, file=name):
                    self.assertSignedByTheThrowawayCertificate(os.path.join(folder, name))
        setup = os.path.join(out, names["setup"])
        self.assertSignedByTheThrowawayCertificate(setup)

        # What the setup program installs: the signed programs and simulated board (its
        # component), and the uninstaller signed.
        wine = chinese_64bit_session()
        installed = run(["wine", setup, "/S", "/SIMULATOR", "/D=C:\\signed"], env=wine.env,
                        timeout=300)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        folder = os.path.join(wine.drive_c, "signed")
        for name in ("Uninstall.exe", "torva5820-test.exe", "torva5820-read.exe", "ZB7730.dll"):
            with self.subTest(installed=name):
                self.assertSignedByTheThrowawayCertificate(os.path.join(folder, name))
        # The signed uninstaller still passes its own integrity check, and uninstalls: in place
        # (_?=), so that its status is its own.
        uninstalled = run(["wine", "C:\\signed\\Uninstall.exe", "/S", "_?=C:\\signed"],
                          env=wine.env, timeout=300)
        self.assertEqual(uninstalled.returncode, 0, uninstalled.stderr)
        self.assertFalse(os.path.exists(os.path.join(folder, "torva5820-test.exe")))

    def test_settings_that_cannot_sign_stop_the_build_before_it_starts_saying_what_to_do(self):
        missing = os.path.join(self.directory, "missing.p12")
        wrong_password = os.path.join(self.directory, "wrong-password.txt")
        with open(wrong_password, "w", encoding="utf-8") as password:
            password.write("not " + PASSWORD + "\n")
        cert, password_file = self.cert, self.password_file
        # OpenSSL whose legacy provider cannot be loaded, as where OPENSSL_MODULES names a folder
        # without it.
        no_legacy_provider = tempfile.mkdtemp(dir=self.directory)
        legacy = self.legacy_cert
        cases = {
            "certificate without password": (dict(TORVA_SIGNING_CERT=cert), [
                "设置了 TORVA_SIGNING_CERT，却没有设置 TORVA_SIGNING_PASSWORD_FILE。"
                "请把它设为存放证书密码的文件，或者两个都不设置，构建不签名的版本。",
                "TORVA_SIGNING_CERT is set but TORVA_SIGNING_PASSWORD_FILE is not. Set it to a "
                "file holding the certificate's password, or set neither for an unsigned build."]),
            "password without certificate": (dict(TORVA_SIGNING_PASSWORD_FILE=password_file), [
                "设置了 TORVA_SIGNING_PASSWORD_FILE，却没有设置 TORVA_SIGNING_CERT。"
                "请把它设为 PKCS#12 证书文件，或者两个都不设置，构建不签名的版本。",
                "TORVA_SIGNING_PASSWORD_FILE is set but TORVA_SIGNING_CERT is not. Set it to the "
                "PKCS#12 certificate file, or set neither for an unsigned build."]),
            "certificate missing": (dict(TORVA_SIGNING_CERT=missing,
                                         TORVA_SIGNING_PASSWORD_FILE=password_file), [
                "无法读取 TORVA_SIGNING_CERT 指定的文件 %s。请检查路径和权限。" % missing,
                "The file that TORVA_SIGNING_CERT names, %s, cannot be read. Check its path and "
                "permissions." % missing]),
            "password file missing": (dict(TORVA_SIGNING_CERT=cert,
                                           TORVA_SIGNING_PASSWORD_FILE=missing), [
                "无法读取 TORVA_SIGNING_PASSWORD_FILE 指定的文件 %s。请检查路径和权限。" % missing,
                "The file that TORVA_SIGNING_PASSWORD_FILE names, %s, cannot be read. Check its "
                "path and permissions." % missing]),
            "wrong password": (dict(TORVA_SIGNING_CERT=cert,
                                    TORVA_SIGNING_PASSWORD_FILE=wrong_password), [
                "TORVA_SIGNING_PASSWORD_FILE 中的密码打不开证书 %s（或者它不是 PKCS#12 文件）。"
                "请检查密码文件和证书。" % cert,
                "The password in TORVA_SIGNING_PASSWORD_FILE does not open the certificate %s (or "
                "it is not a PKCS#12 file). Check the password file and the certificate." % cert]),
            "an older certificate, OpenSSL without its legacy provider": (
                dict(TORVA_SIGNING_CERT=legacy, TORVA_SIGNING_PASSWORD_FILE=password_file,
                     OPENSSL_MODULES=no_legacy_provider), [
                    "证书 %s 用旧的加密算法（RC2 或 3DES，旧版 Windows 导出的证书就是这样）保护，而本机的 "
                    "OpenSSL 加载不了读取它所需的 legacy 提供程序。请让 OpenSSL 能加载它（Debian 的 libssl3 "
                    "软件包带有它；如果设置了 OPENSSL_MODULES，它要指向存放 legacy.so 的文件夹），或者把证书"
                    "重新导出为用 AES 加密的 PKCS#12 文件。" % legacy,
                    "The certificate %s is encrypted the old way (RC2 or 3DES, as older Windows "
                    "exports it), and this machine's OpenSSL cannot load the legacy provider that "
                    "reads it. Let OpenSSL load it (Debian's libssl3 package holds it; where "
                    "OPENSSL_MODULES is set, it must name the folder that holds legacy.so), or "
                    "export the certificate again as a PKCS#12 file encrypted with AES." % legacy]),
        }
        for case, (settings, lines) in cases.items():
            with self.subTest(case):
                out = os.path.join(self.directory, "never-built")
                # A build that got past the check would configure into `out` and build for many
                # minutes: the deadline is long for a loaded machine, far short of a build.
                stopped = run([os.path.join(ROOT, "scripts", "build-windows"), out],
                              env=self.environment(**settings), timeout=120)
                self.assertEqual(stopped.returncode, 2, stopped.stdout + stopped.stderr)
                self.assertEqual(stopped.stderr, "".join("sign-windows: %s\n" % line
                                                         for line in lines))
                self.assertFalse(os.path.exists(out), "the build started")

    def test_a_certificate_exported_the_old_way_signs_as_a_new_one(self):
        program = os.path.join(self.directory, "legacy", "torva5820-read.exe")
        os.makedirs(os.path.dirname(program))
        shutil.copy(os.path.join(BUILD_DIR, "bin", "torva5820-read.exe"), program)
        checked = run([os.path.join(ROOT, "scripts", "sign-windows"), "--check"],
                      env=self.signed(self.legacy_cert))
        self.assertEqual((checked.returncode, checked.stdout, checked.stderr), (0, (
            "sign-windows: 用 %s 签名 / signing with %s\n" % ((self.legacy_cert,) * 2)), ""))
        signing = run([os.path.join(ROOT, "scripts", "sign-windows"), program],
                      env=self.signed(self.legacy_cert))
        self.assertEqual((signing.returncode, signing.stderr), (0, ""))
        self.assertSignedByTheThrowawayCertificate(program)

    def test_an_unreachable_time_stamping_server_fails_the_signing(self):
        program = os.path.join(self.directory, "torva5820-read.exe")
        shutil.copy(os.path.join(BUILD_DIR, "bin", "torva5820-read.exe"), program)
        server = "http://127.0.0.1:9/"  # the discard port, where nothing answers
        signing = run([os.path.join(ROOT, "scripts", "sign-windows"), program],
                      env=dict(self.signed(), TORVA_SIGNING_TIMESTAMP_URL=server))
        self.assertEqual(signing.returncode, 2)
        self.assertEqual(signing.stderr.splitlines()[-2:], [
            "sign-windows: osslsigncode 无法为 %s 签名（见上面它的输出）。"
            "请检查时间戳服务器 %s 是否可以访问。" % (program, server),
            "sign-windows: osslsigncode could not sign %s (its output is above). Check that the "
            "time-stamping server %s can be reached." % (program, server)])
        self.assertFalse(os.path.exists(program + ".signed"), "a half-signed copy is left")

    def test_an_unsigned_build_says_so_in_one_line(self):
        checked = run([os.path.join(ROOT, "scripts", "sign-windows"), "--check"],
                      env=self.environment())
        self.assertEqual((checked.returncode, checked.stdout, checked.stderr), (0, (
            "sign-windows: 不签名：没有设置 TORVA_SIGNING_CERT 和 TORVA_SIGNING_PASSWORD_FILE / "
            "unsigned: TORVA_SIGNING_CERT and TORVA_SIGNING_PASSWORD_FILE are not set "
            "(docs/building.md says how to sign)\n"), ""))


if __name__ == "__main__":
    unittest.main()

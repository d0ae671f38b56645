#!/usr/bin/env bash
# Checks the built packages' form: what each holds, that the menu entry is valid, and lintian's
# verdict. What each declares of other packages, the AppStream data against the tree it lands in
# and what the files make happen are test_debian.py's. Usage: check_packages.sh PACKAGE_DIR
set -euo pipefail
dir=$1
panel=$(ls "$dir"/torva5820-test_*.deb)
simulator=$(ls "$dir"/torva5820-test-simulator_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
passes=0
failures=0
check() { # description, command...: a failure shows what the command said
  local what=$1 output; shift
  if output=$("$@" 2>&1); then
    echo "PASS: $what"; passes=$((passes + 1))
  else
    echo "FAIL: $what"; failures=$((failures + 1))
    [ -z "$output" ] || printf '%s\n' "$output" | sed 's/^/    /'
  fi
}

dpkg-deb -x "$panel" "$root/panel"
dpkg-deb -x "$simulator" "$root/simulator"
check "panel installs the program" test -x "$root/panel/usr/bin/torva5820-test"
check "panel installs the reader" test -x "$root/panel/usr/bin/torva5820-read"
check "panel installs its menu entry" test -f "$root/panel/usr/share/applications/torva5820-test.desktop"
check "menu entry is valid" desktop-file-validate "$root/panel/usr/share/applications/torva5820-test.desktop"
check "panel installs its icon" test -f "$root/panel/usr/share/icons/hicolor/scalable/apps/torva5820-test.svg"
check "panel carries no driver" bash -c "! find '$root/panel' -name 'libZB7730*' | grep -q ."
check "simulator installs the driver on the library path" \
  test -f "$root/simulator/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libZB7730.so"
check "simulator exports exactly the three entry points and the one that says it is the simulator" bash -c \
  "[ \"\$(nm -D --defined-only '$root/simulator/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libZB7730.so' | awk '\$2 == \"T\" {print \$3}' | sort | tr '\n' ' ')\" = 'ZB7730_AD ZB7730_Close ZB7730_IsSimulator ZB7730_Open ' ]"

# As Debian itself would take them.
check "lintian finds no error or warning" lintian --fail-on error,warning "$panel" "$simulator"
check "lintian finds every hardening feature" bash -c \
  "tags=\$(lintian --display-info '$panel' '$simulator') && ! grep ' hardening-' <<<\"\$tags\""
for package in panel simulator; do
  name=$(dpkg-deb -f "$(eval echo "\$$package")" Package)
  check "$name has a machine-readable copyright file" \
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/$package/usr/share/doc/$name/copyright"
  check "$name has a changelog" test -s "$root/$package/usr/share/doc/$name/changelog.gz"
done
check "the simulator's library is registered by dpkg's ldconfig trigger" bash -c \
  "dpkg-deb --ctrl-tarfile '$simulator' | tar -xO ./triggers | grep -qx 'activate-noawait ldconfig'"
check "the simulator has no maintainer scripts" bash -c \
  "! dpkg-deb --ctrl-tarfile '$simulator' | tar -t | grep -qE 'postinst|postrm|preinst|prerm'"
for page in "$root"/panel/usr/share/man/man1/torva5820-{test,read}.1.gz; do
  check "the manual page $(basename "$page" .1.gz)(1) renders without warnings" bash -c \
    "[ -z \"\$(man --warnings -E UTF-8 -l '$page' 2>&1 >/dev/null)\" ] && man -E UTF-8 -l '$page' | grep -q 'EXIT STATUS'"
done
check "the panel carries --check's example limits file" \
  test -s "$root/panel/usr/share/doc/torva5820-test/examples/simulated-board-limits.csv"
check "the menu entry has keywords" grep -q '^Keywords=' \
  "$root/panel/usr/share/applications/torva5820-test.desktop"

echo "packages: $(stat -c %s "$panel") and $(stat -c %s "$simulator") bytes"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

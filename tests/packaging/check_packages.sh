#!/usr/bin/env bash
# Checks the built packages: what each holds, what it declares, and that the menu entry is valid.
set -euo pipefail
dir=$1
panel=$(ls "$dir"/torva5820-test_*.deb)
simulator=$(ls "$dir"/torva5820-test-simulator_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

dpkg-deb -x "$panel" "$root/panel"
dpkg-deb -x "$simulator" "$root/simulator"
check "panel installs the program" test -x "$root/panel/usr/bin/torva5820-test"
check "panel installs its menu entry" test -f "$root/panel/usr/share/applications/torva5820-test.desktop"
check "menu entry is valid" desktop-file-validate "$root/panel/usr/share/applications/torva5820-test.desktop"
check "panel installs its icon" test -f "$root/panel/usr/share/icons/hicolor/scalable/apps/torva5820-test.svg"
check "panel carries no driver" bash -c "! find '$root/panel' -name 'libZB7730*' | grep -q ."
check "panel declares its Qt libraries" bash -c "dpkg-deb -f '$panel' Depends | grep -q libqt6widgets6"
check "panel does not pull in the simulator" bash -c "! dpkg-deb -f '$panel' Depends | grep -q simulator"
check "simulator installs the driver on the library path" \
  test -f "$root/simulator/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libZB7730.so"
check "simulator exports exactly the three entry points" bash -c \
  "[ \"\$(nm -D --defined-only '$root/simulator/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libZB7730.so' | awk '\$2 == \"T\" {print \$3}' | sort | tr '\n' ' ')\" = 'ZB7730_AD ZB7730_Close ZB7730_Open ' ]"
echo "packages: $(stat -c %s "$panel") and $(stat -c %s "$simulator") bytes"
echo "$(( 9 - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]

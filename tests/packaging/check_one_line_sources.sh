#!/usr/bin/env bash
# Fetches a small source package as on a Debian 12 installed by its own installer, whose apt
# sources are one-line entries in /etc/apt/sources.list with nothing in sources.list.d: apt is
# pointed (APT_CONFIG) at a copy of this machine's /etc/apt that has them in that form, and the
# machine's own stays as it is. No root, no mount namespace: it runs in a chroot or container too.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a /etc/apt "$work/apt"
find "$work/apt/sources.list.d" -mindepth 1 -delete
# This machine's archive entries, written as one-line entries.
/usr/bin/python3 - /etc/apt "$work/apt/sources.list" <<'PY'
import glob, os, re, sys
etc, out = sys.argv[1:]
lines = []
for name in [os.path.join(etc, "sources.list")] + sorted(glob.glob(etc + "/sources.list.d/*.list")):
    if os.path.isfile(name):
        lines += [l for l in open(name) if re.match(r"\s*deb\s", l)]
for name in sorted(glob.glob(etc + "/sources.list.d/*.sources")):
    for stanza in open(name).read().split("\n\n"):
        fields = dict(re.findall(r"^([A-Za-z-]+):\s*(.*)$", stanza, re.M))
        if "deb" not in fields.get("Types", "").split() or fields.get("Enabled") == "no":
            continue
        options = " [signed-by=%s]" % fields["Signed-By"] if "Signed-By" in fields else ""
        for uri in fields["URIs"].split():
            for suite in fields["Suites"].split():
                lines.append("deb%s %s %s %s\n" % (options, uri, suite, fields.get("Components", "")))
if not lines:
    sys.exit("this machine lists no Debian archive to fetch from")
open(out, "w").writelines(lines)
PY
echo "one-line sources:"
sed 's/^/  /' "$work/apt/sources.list"
printf 'Dir::Etc "%s/apt/";\n' "$work" >"$work/apt.conf"
tree=$(APT_CONFIG=$work/apt.conf "$here/scripts/fetch-debian-source" hello "" "$work/source")
[ -f "$tree/debian/control" ] || { echo "FAIL: no source tree fetched from one-line sources"; exit 1; }
echo "PASS: a source package fetched through one-line apt sources ($(basename "$tree"))"

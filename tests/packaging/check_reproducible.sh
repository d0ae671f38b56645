#!/usr/bin/env bash
# Two builds of one tree give the same bytes: the Debian packages and the Windows zips and setup
# program, each built again in a second directory beside the first and compared with it. What
# differs is named by diffoscope. Usage: check_reproducible.sh PACKAGE_DIR WINDOWS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib.sh"
first_package=$1 first_windows=$2
again_package=$first_package-again again_windows=$first_windows-again
trap 'rm -rf "$again_package" "$again_windows"' EXIT

# The second builds run in the C locale, as containers, cron jobs and SSH sessions without LANG
# have it, with none of the caller's variables but the paths and the run's own settings. The
# program folder's Chinese file names and the setup program's Chinese Start-menu entries pass
# through tools that convert names by the locale; a build that fails there, or whose bytes follow
# the caller's locale or environment, fails here.
in_c_locale() {
  local name settings=()
  for name in PATH HOME TMPDIR XDG_CACHE_HOME TORVA_QT_WINDOWS_CACHE TORVA_SET_UP SOURCE_DATE_EPOCH \
    CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL TORVA_SIGNING_CERT TORVA_SIGNING_PASSWORD_FILE \
    TORVA_SIGNING_TIMESTAMP_URL; do
    [ -z "${!name+set}" ] || settings+=("$name=${!name}")
  done
  env -i "${settings[@]}" "$@"
}
in_c_locale "$here/scripts/package" "$again_package" >/dev/null
in_c_locale "$here/scripts/build-windows" "$again_windows" >/dev/null

failures=0
compare() { # first second
  if cmp -s "$1" "$2"; then
    echo "PASS: $(basename "$1") is the same in both builds"
  else
    echo "FAIL: $(basename "$1") differs between two builds, the second in the C locale:"
    # diffoscope ends with status 1 when it found differences, 2 when it failed itself.
    local report status=0
    report=$(diffoscope --no-progress "$1" "$2") || status=$?
    printf '%s\n' "$report" | head -n 80
    [ "$status" -eq 1 ] || echo "diffoscope failed with status $status"
    failures=$((failures + 1))
  fi
}
# Every package, by the names that each build gives them.
for key in panel_deb simulator_deb; do
  name=$(package_file "$first_package" $key)
  compare "$first_package/$name" "$again_package/$name"
done
for key in program_zip simulator_zip source_zip setup; do
  name=$(package_file "$first_windows" $key)
  compare "$first_windows/$name" "$again_windows/$name"
done
[ "$failures" -eq 0 ]

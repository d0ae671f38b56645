# Sourced by the scripts: what more than one of them needs.

# How many jobs a build or a test run takes: CMake's and CTest's own variables, which people set on
# a shared machine and which cmake --build and ctest read themselves, with a job for each processor
# as the default. Exported, so that every build and test run below a script takes the same.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# utf8_names COMMAND...: runs COMMAND (a program or a function) with UTF-8 as its character set,
# whatever the caller's locale. The program folder holds Chinese file names (说明.txt) and the
# setup program Chinese Start-menu entries, and the tools that take them convert names by the
# locale's character set: in the C locale, as containers, cron jobs and SSH sessions without LANG
# have it, libarchive (cmake -E tar) cannot read them and makensis crashes. Only these steps are
# changed, and only their character set: the language of their messages stays the caller's, and
# the tests under test keep the caller's locale, or the one each test sets itself.
utf8_names() {
  (
    if [ -n "${LC_ALL:-}" ]; then
      # LC_ALL stands over every category: each takes its value instead, but the character set.
      for category in LC_COLLATE LC_MESSAGES LC_MONETARY LC_NUMERIC LC_TIME LC_PAPER LC_NAME \
        LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
        export "$category=$LC_ALL"
      done
      unset LC_ALL
    fi
    # Debian's C library always has C.UTF-8, also on a minbase system with no locales made.
    export LC_CTYPE=C.UTF-8
    "$@"
  )
}

# as_root COMMAND...: runs COMMAND as root, through sudo when not root already.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The project's version, from the top-level CMakeLists.txt.
project_version() {
  sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# set_up [--windows]: installs what is missing (scripts/setup), once per command: a script that
# another runs finds it done and does not ask apt again.
set_up() {
  local wanted=linux
  [ "${1:-}" != --windows ] || wanted=windows
  if [ "${TORVA_SET_UP:-}" = windows ] || [ "${TORVA_SET_UP:-}" = "$wanted" ]; then return; fi
  "$(dirname "${BASH_SOURCE[0]}")/setup" "$@"
  export TORVA_SET_UP=$wanted
}

# Exports SOURCE_DATE_EPOCH, unless set already: the date of the newest entry of the Debian
# changelog, as Debian's own package builds take it, so that builds of one tree give the same
# bytes whether it came as a git clone or as a tarball.
export_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    local changelog stamp
    changelog="$(dirname "${BASH_SOURCE[0]}")/../packaging/debian/changelog.in"
    stamp=$(sed -n 's/^ -- .*  \(.*\)$/\1/p' "$changelog" | head -n 1)
    SOURCE_DATE_EPOCH=$(date -u -d "$stamp" +%s)
  fi
  export SOURCE_DATE_EPOCH
}

# package_file BUILD_DIR KEY: the file name of one of the packages that the build in BUILD_DIR
# makes, from the BUILD_DIR/packages.json that it writes (program_zip, setup, panel_deb...).
package_file() {
  if [ ! -f "$1/packages.json" ]; then
    echo "找不到 $1/packages.json：请先构建这个目录（scripts/build-windows DIR 或 scripts/package DIR）。" >&2
    echo "$1/packages.json is missing: build that directory first (scripts/build-windows DIR or scripts/package DIR)." >&2
    return 2
  fi
  /usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' \
    "$1/packages.json" "$2"
}

# make_zip STAGE ZIP: zips the folder of STAGE named as ZIP less ".zip" into ZIP, the folder at
# the top, with Debian's reproducible-builds normaliser taking out what varies from one build to
# the next (file order, access times).
make_zip() {
  local folder
  folder=$(basename "$2" .zip)
  rm -f "$2"
  (cd "$1" && utf8_names cmake -E tar cf "$2" --format=zip "$folder")
  utf8_names strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$2" >/dev/null
}

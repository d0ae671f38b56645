# Sourced by the scripts: what more than one of them needs.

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
  (cd "$1" && cmake -E tar cf "$2" --format=zip "$folder")
  strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$2" >/dev/null
}

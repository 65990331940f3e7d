#!/usr/bin/env bash
# The Debian package, as an operator's machine gets it: built by
# scripts/package, unpacked into a scratch root (dpkg-deb -x; nothing is
# installed on this machine), then
#   - its control fields: dependencies found by dpkg-shlibdeps, a version, a
#     maintainer, a description;
#   - its files: the program under its own name, the menu entry, the icon,
#     the manual page, the example settings file and the documentation;
#   - every library of the unpacked program resolves (ldd);
#   - the menu entry passes desktop-file-validate; lintian reports no errors;
#   - the unpacked program starts offscreen and shows the menu, with the
#     installed example as the user's settings file ($XDG_CONFIG_HOME);
#   - with no settings file anywhere, its start-up message lists the places
#     it looked and it ends with status 1.
#
#   package_test.sh BUILD_DIR PROBE_LIBRARY
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(realpath -m "$1")
PROBE=$(realpath "$2")
T=$(mktemp -d "${TMPDIR:-/tmp}/vdz-package-test.XXXXXX")
trap 'rm -rf "$T"' EXIT

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}
has() { [[ $1 == *"$2"* ]]; }

# The folder named may hold files of the user's: they stay.
mkdir -p "$T/deb"
echo "someone else's package" >"$T/deb/other_1.0_all.deb"
echo "notes" >"$T/deb/notes.txt"

# The package build runs alone, without the tests' sanitizer settings.
deb=$(env -u ASAN_OPTIONS -u UBSAN_OPTIONS -u LSAN_OPTIONS VDZ_PACKAGE_BUILD_DIR="$BUILD" \
  "$ROOT/scripts/package" "$T/deb" 2>"$T/package.log" | tail -n 1) \
  || { tail -n 40 "$T/package.log"; echo "FAIL: scripts/package"; exit 1; }
[[ -f $deb && $deb == "$T/deb/"*.deb ]] || { tail -n 40 "$T/package.log"; echo "FAIL: no package in $T/deb"; exit 1; }
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
check "other files of the folder stay" test "$(cat "$T/deb/other_1.0_all.deb" "$T/deb/notes.txt" 2>&1)" = "someone else's package
notes"
check "the folder gets only the package" test "$(ls -A "$T/deb" | sort | tr '\n' ' ')" = "notes.txt other_1.0_all.deb $(basename "$deb") "

# Control fields.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libpq5 libcurl4 libssl3 libc6; do
  check "depends on $lib" has "$depends" "$lib ("
done
check "package name" test "$(dpkg-deb -f "$deb" Package)" = vodododizo
check "a version" test -n "$(dpkg-deb -f "$deb" Version)"
check "a maintainer with an address" has "$(dpkg-deb -f "$deb" Maintainer)" "<"
check "a description with a synopsis and a body" test "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3

# Files.
R=$T/root
dpkg-deb -x "$deb" "$R"
exe=$R/usr/bin/vOdoDodizo
doc=$R/usr/share/doc/vodododizo
check "the program keeps its file name" test -x "$exe"
for f in usr/share/applications/vodododizo.desktop usr/share/icons/hicolor/scalable/apps/vodododizo.svg \
  usr/share/man/man1/vOdoDodizo.1.gz usr/share/doc/vodododizo/vOdoDodizo.ini.example \
  usr/share/doc/vodododizo/README.md usr/share/doc/vodododizo/copyright usr/share/doc/vodododizo/changelog.gz; do
  check "$f" test -s "$R/$f"
done
check "the icon is an SVG image" has "$(file -b "$R/usr/share/icons/hicolor/scalable/apps/vodododizo.svg")" "SVG"
check "the example settings file is the repository's" cmp -s "$doc/vOdoDodizo.ini.example" "$ROOT/vOdoDodizo.ini.example"
check "the menu entry starts the program by its name" grep -qx "Exec=vOdoDodizo" "$R/usr/share/applications/vodododizo.desktop"
check "the menu entry names the icon" grep -qx "Icon=vodododizo" "$R/usr/share/applications/vodododizo.desktop"

ldd "$exe" >"$T/ldd.out" 2>&1 || true
check "ldd: every library resolved" bash -c '! grep -q "not found" "$1" && grep -q "libQt6Widgets" "$1"' _ "$T/ldd.out"
grep "not found" "$T/ldd.out" || true

check "desktop-file-validate" desktop-file-validate "$R/usr/share/applications/vodododizo.desktop"

lintian --tag-display-limit 0 "$deb" >"$T/lintian.out" 2>&1 || true
sed 's/^/    lintian: /' "$T/lintian.out"
check "lintian: no errors" bash -c '! grep -q "^E: " "$1"' _ "$T/lintian.out"
check "lintian ran" bash -c '! grep -qi "lintian: command not found\|^internal error" "$1"' _ "$T/lintian.out"

# The unpacked program, run as from the menu: no VODODODIZO_SETTINGS, the
# settings in the user's folder, offscreen.
run_program() {  # run_program CONFIG_HOME CONFIG_DIRS -> sets OUT, STATUS
  STATUS=0
  OUT=$(cd "$T" && env -u VODODODIZO_SETTINGS -u ASAN_OPTIONS -u UBSAN_OPTIONS -u LSAN_OPTIONS \
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$1" XDG_CONFIG_DIRS="$2" XDG_DATA_HOME="$T/data" \
    LD_PRELOAD="$PROBE" timeout 60 "$exe" 2>"$T/program.err") || STATUS=$?
}
mkdir -p "$T/config/vOdoDodizo"
cp "$doc/vOdoDodizo.ini.example" "$T/config/vOdoDodizo/vOdoDodizo.ini"
run_program "$T/config" "$T/no-such-folder"
echo "program with settings: status $STATUS: $OUT"
check "shows the menu" has "$OUT" "shown: wMenuSmsDravon"
check "ends normally" test "$STATUS" = 0
[[ $STATUS == 0 ]] || sed 's/^/    stderr: /' "$T/program.err"

run_program "$T/empty-config" "$T/sys1:$T/sys2"
echo "program without settings: status $STATUS: $OUT"
check "no settings: a start-up message" has "$OUT" "message: EIniFileError: No settings file was found"
expected="$T/empty-config/vOdoDodizo/vOdoDodizo.ini
  $T/sys1/vOdoDodizo/vOdoDodizo.ini
  $T/sys2/vOdoDodizo/vOdoDodizo.ini
  $R/usr/bin/vOdoDodizo.ini"
check "no settings: the places looked at, in order" has "$OUT" "$expected"
check "no settings: status 1" test "$STATUS" = 1

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "PASS"

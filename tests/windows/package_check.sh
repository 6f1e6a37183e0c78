#!/usr/bin/env bash
# The zip as a Windows user gets it, read without running it: lecdl-qt.exe is a window program
# (no console opens beside it) and lecdl.exe a console one; both carry the icon and the manifest
# (long paths); README.txt and lecdl's own licence are in the folder.
# Usage: package_check.sh ZIP [LINUX_BIN_DIR]   (the second argument, as the other scripts take it, is unused)
set -uo pipefail
zip=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME COMMAND...
  if "${@:2}" >/dev/null 2>&1; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
triple=x86_64-w64-mingw32

unzip -q "$zip" -d "$work" || { echo "cannot unpack $zip"; exit 1; }
app=$(find "$work" -name lecdl.exe -printf '%h\n' | head -1)
[ -n "$app" ] || { echo "no lecdl.exe in $zip"; exit 1; }

subsystem() { "$triple-objdump" -p "$1" | sed -n 's/^Subsystem\s*//p'; }
check "lecdl-qt.exe is a window program" grep -q '^00000002' <<<"$(subsystem "$app/lecdl-qt.exe")"
check "lecdl.exe is a console program" grep -q '^00000003' <<<"$(subsystem "$app/lecdl.exe")"

for exe in lecdl.exe lecdl-qt.exe; do
  # The resources as windres reads them back from the program: the manifest's text is in it whole.
  "$triple-windres" -i "$app/$exe" -J coff -O rc -o "$work/$exe.rc" 2>"$work/$exe.err"
  check "$exe: resources readable" test -s "$work/$exe.rc"
  check "$exe: the icon IDI_ICON1" grep -q '^"IDI_ICON1" 14 /\* RT_GROUP_ICON' "$work/$exe.rc"
  check "$exe: a manifest that is long-path aware" grep -q 'longPathAware' "$work/$exe.rc"
done

check "README.txt in the folder" test -s "$app/README.txt"
check "README.txt: where the settings go" grep -q 'APPDATA%\\lecdl\\ini.ini' "$app/README.txt"
check "README.txt: Windows line ends" grep -q $'\r$' "$app/README.txt"
check "lecdl's own licence beside the others" grep -q '^Upstream-Name: lecdl' "$app/licenses/lecdl.txt"

echo "$failures failed"
[ "$failures" -eq 0 ]

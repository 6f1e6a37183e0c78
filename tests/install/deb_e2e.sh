#!/usr/bin/env bash
# Packs the build as a .deb and checks that the package holds exactly what `cmake --install`
# puts under a prefix, with its library dependencies filled in.
# Usage: deb_e2e.sh BUILD_DIR [CMAKE [CPACK]]
set -euo pipefail
build=$1
cmake=${2:-cmake}
cpack=${3:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
debs=("$work"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

# The same files as an install under /usr.
"$cmake" --install "$build" --prefix "$work/usr" >/dev/null
(cd "$work" && find usr -type f | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/packed.txt"
diff -u "$work/installed.txt" "$work/packed.txt" ||
  { echo "FAIL: the .deb's files differ from the installed ones (- installed, + packed)" >&2; exit 1; }

failures=0
[ "$(dpkg-deb -f "$deb" Package)" = lecdl ] || { echo "FAIL: package name $(dpkg-deb -f "$deb" Package)" >&2; failures=1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libcurl4 libqt6widgets6; do
  [[ $depends == *"$library"* ]] || { echo "FAIL: Depends lacks $library: $depends" >&2; failures=1; }
done
[ "$failures" -eq 0 ] || exit 1
echo "package checks passed: $(basename "$deb")"

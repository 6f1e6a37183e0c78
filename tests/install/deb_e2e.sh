#!/usr/bin/env bash
# Packs the build as .debs and checks them without installing them: one CPack run gives `lecdl`
# (the command line and the window) and `lecdl-demo-site`; together they hold exactly what
# `cmake --install` puts under a prefix, each with its copyright and changelog, the library
# dependencies filled in, and no HTTP server library for the programs. Where lintian is
# installed, it finds neither errors nor warnings in either package.
# Usage: deb_e2e.sh BUILD_DIR [CMAKE [CPACK]]
set -euo pipefail
build=$1
cmake=${2:-cmake}
cpack=${3:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
declare -A deb
for file in "$work"/out/*.deb; do
  [ -f "$file" ] || continue
  deb[$(dpkg-deb -f "$file" Package)]=$file
done
[ "${#deb[@]}" -eq 2 ] && [ -n "${deb[lecdl]:-}" ] && [ -n "${deb[lecdl-demo-site]:-}" ] ||
  { echo "FAIL: cpack made $(ls "$work/out"/*.deb 2>/dev/null)" >&2; exit 1; }

files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort; }
files_of "${deb[lecdl]}" >"$work/lecdl.txt"
files_of "${deb[lecdl-demo-site]}" >"$work/demo.txt"

# Together the same files as an install under /usr, none in both packages.
"$cmake" --install "$build" --prefix "$work/usr" >/dev/null
(cd "$work" && find usr -type f | sort) >"$work/installed.txt"
sort "$work/lecdl.txt" "$work/demo.txt" >"$work/packed.txt"
diff -u "$work/installed.txt" "$work/packed.txt" ||
  fail "the .debs' files differ from the installed ones (- installed, + packed)"

# Where each program and its documents go.
has() { grep -qxF "$2" "$work/$1.txt" || fail "$1 package lacks $2"; }
lacks() { ! grep -qxF "$2" "$work/$1.txt" || fail "$1 package holds $2"; }
for file in usr/bin/lecdl usr/bin/lecdl-qt usr/share/man/man1/lecdl.1.gz usr/share/man/man1/lecdl-qt.1.gz \
  usr/share/applications/lecdl-qt.desktop usr/share/icons/hicolor/scalable/apps/lecdl.svg \
  usr/share/doc/lecdl/copyright usr/share/doc/lecdl/changelog.Debian.gz; do
  has lecdl "$file"
done
lacks lecdl usr/bin/lecdl-demo-site
for file in usr/bin/lecdl-demo-site usr/share/man/man1/lecdl-demo-site.1.gz \
  usr/share/doc/lecdl-demo-site/copyright usr/share/doc/lecdl-demo-site/changelog.Debian.gz; do
  has demo "$file"
done

# The control fields.
for package in lecdl lecdl-demo-site; do
  maintainer=$(dpkg-deb -f "${deb[$package]}" Maintainer)
  [[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ && $maintainer != *localhost* ]] ||
    fail "$package: maintainer '$maintainer' is no real address"
  version=$(dpkg-deb -f "${deb[$package]}" Version)
  # The changelog names the version packed; gzip -n stores no name and no time.
  mkdir -p "$work/$package"
  dpkg-deb -x "${deb[$package]}" "$work/$package"
  changelog=$work/$package/usr/share/doc/$package/changelog.Debian.gz
  head -1 <(zcat "$changelog") | grep -qF "($version)" || fail "$package: the changelog does not start at $version"
  [ "$(od -An -tu4 -j4 -N4 "$changelog" | tr -d ' ')" = 0 ] || fail "$package: the changelog's gzip carries a time"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$work/$package/usr/share/doc/$package/copyright" || fail "$package: the copyright file is not machine-readable"
done
depends=$(dpkg-deb -f "${deb[lecdl]}" Depends)
for needed in libcurl4 libqt6widgets6 "fonts-wqy-microhei | fonts-noto-cjk" qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "lecdl's Depends lacks $needed: $depends"
done
[[ $depends != *httplib* ]] || fail "lecdl depends on the demo site's server library: $depends"
[[ $(dpkg-deb -f "${deb[lecdl-demo-site]}" Depends) == *httplib* ]] ||
  fail "lecdl-demo-site's Depends lacks its server library"

if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning "${deb[lecdl]}" "${deb[lecdl-demo-site]}" >"$work/lintian.txt" 2>&1; then
    cat "$work/lintian.txt" >&2
    fail "lintian reports errors or warnings"
  fi
else
  echo "lintian is not installed: the packages are not linted (apt-get install lintian)"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package checks passed: $(basename "${deb[lecdl]}") $(basename "${deb[lecdl-demo-site]}")"

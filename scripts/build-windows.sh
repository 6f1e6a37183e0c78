#!/usr/bin/env bash
# Cross-builds lecdl for 64-bit Windows on Debian 12 and packages it as lecdl-windows-x64.zip.
#
#   bash scripts/build-windows.sh            everything: tools, prefixes, programs, zip
#   bash scripts/build-windows.sh prefixes   only the libcurl and qtbase prefixes
#
# libcurl and qtbase come from Debian's own source packages (so Debian's patches apply) and are
# built once into $LECDL_WINDOWS_CACHE/curl-<version> and qtbase-<version>; the Debian version is
# the cache key, and a prefix counts only once it holds `.complete`. Run as root or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-all}
case $mode in all | prefixes) ;; *) echo "usage: $0 [all|prefixes]" >&2; exit 2 ;; esac

cache=${LECDL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lecdl-windows}
triple=x86_64-w64-mingw32
jobs=${LECDL_JOBS:-$(nproc)}
build=$root/build-windows
stage=$build/lecdl-windows-x64
zip_file=$build/lecdl-windows-x64.zip
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The builds talk only to Debian's archive through apt; no proxy from the environment.
log() { printf '== %s  %s\n' "$(date -u +%H:%M:%S)" "$*"; }
# CPU seconds used so far by the programs this script ran, to report build cost apart from the
# wall time, which depends on what else the machine is doing.
child_cpu() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' /proc/$$/stat; }

# --- a) tools ---------------------------------------------------------------------------------
# Host tools for qtbase come from qt6-base-dev-tools (-qt-host-path /usr); fonts-wqy-microhei
# supplies the CJK font the window falls back to on systems without one; librsvg2-bin draws the
# programs' icon from dist/lecdl.svg.
packages=(mingw-w64 g++-mingw-w64-x86-64-posix zip unzip cmake ninja-build perl python3 dpkg-dev librsvg2-bin
  pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-wqy-microhei xvfb xdotool ca-certificates)
apt_updated=0
install_missing() {  # install_missing [--no-install-recommends] PACKAGE...
  local options=() missing=() p
  if [ "$1" = --no-install-recommends ]; then options+=("$1"); shift; fi
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  log "installing ${missing[*]}"
  [ "$apt_updated" = 1 ] || { $SUDO apt-get update -qq; apt_updated=1; }
  $SUDO apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}
install_missing --no-install-recommends "${packages[@]}"
# Wine with the libraries it recommends: it loads the X extensions, GnuTLS and the like when it
# runs, and without them its window driver works only in part.
install_missing wine wine64

# --- b) sources and the cache key --------------------------------------------------------------
# The version of the source package that built the candidate binary package: "Source: x (v)"
# when they differ (binary-only rebuilds), else the binary's own version.
source_version() {
  apt-cache show --no-all-versions "$1" | awk '
    /^Version:/ { v = $2 }
    /^Source:/ && $3 != "" { s = $3; gsub(/[()]/, "", s) }
    END { print (s != "" ? s : v) }'
}
curl_version=$(source_version libcurl4-openssl-dev)
qt_version=$(source_version qt6-base-dev)

toolchain=$root/cmake/mingw-w64.cmake
# libcurl: static, Schannel for TLS and nothing else.
curl_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF
  -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON
  -DCURL_USE_GSSAPI=OFF -DENABLE_UNIX_SOCKETS=OFF)
# qtbase: shared Core, Gui, Widgets, the Windows platform plugin and the vista style. Debian's
# tarball drops wintab, so tablet events go; direct2d stays on because switching it off breaks the
# link of the platform plugin in 6.4.2, but its own platform plugin (direct2d1_1), a second
# compile of the Windows plugin's sources, is not built. Modules lecdl does not use are left out,
# and FreeType with them (the Windows font engines are GDI and DirectWrite).
qt_options=(-DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_testlib=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_freetype=OFF)
# A prefix is keyed by the Debian source version and by the options it was configured with, so a
# changed option list builds anew instead of reusing a prefix that does not match it.
options_key() { printf '%s\n' "$@" | sha256sum | cut -c1-8; }
curl_prefix=$cache/curl-$curl_version-$(options_key "${curl_options[@]}")
qt_prefix=$cache/qtbase-$qt_version-$(options_key "${qt_options[@]}")
work=$cache/work
mkdir -p "$cache"

deb_src_list=/etc/apt/sources.list.d/lecdl-deb-src.sources
deb_src_added=0
remove_deb_src() {
  if [ "$deb_src_added" = 1 ]; then
    $SUDO rm -f "$deb_src_list"
    $SUDO apt-get update -qq || true
  fi
}
trap remove_deb_src EXIT
# Stopped from outside (the test run ends early): still take the deb-src entry away.
trap 'exit 143' TERM INT

# Unpacks source package $1 at version $2 into $work/$1-$2 (Debian's patches applied).
fetch_source() {
  local pkg=$1 version=$2 dir=$work/$1-$2
  if [ -f "$dir/.unpacked" ]; then return; fi
  if [ "$deb_src_added" = 0 ]; then
    log "adding a temporary deb-src entry"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee "$deb_src_list" >/dev/null
    deb_src_added=1
    $SUDO apt-get update -qq
  fi
  rm -rf "$dir" "$work/get-$pkg"
  mkdir -p "$work/get-$pkg"
  log "apt-get source $pkg=$version"
  (cd "$work/get-$pkg" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) ||
    (cd "$work/get-$pkg" && apt-get source "$pkg=$version")
  mv "$(find "$work/get-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
  rm -rf "$work/get-$pkg"
  touch "$dir/.unpacked"
}

# --- c) static libcurl with Schannel only ------------------------------------------------------
build_curl() {
  [ -f "$curl_prefix/.complete" ] && { log "curl $curl_version: cached"; return; }
  fetch_source curl "$curl_version"
  local src=$work/curl-$curl_version bdir=$work/build-curl-$curl_version start=$SECONDS cpu=$(child_cpu)
  log "building curl $curl_version"
  rm -rf "$bdir" "$curl_prefix"
  cmake -S "$src" -B "$bdir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$curl_prefix" "${curl_options[@]}" \
    >"$work/curl-configure.log" 2>&1 ||
    { tail -40 "$work/curl-configure.log"; exit 1; }
  cmake --build "$bdir" -j"$jobs" >"$work/curl-build.log" 2>&1 ||
    { tail -40 "$work/curl-build.log"; exit 1; }
  cmake --install "$bdir" >/dev/null
  rm -rf "$bdir"
  local took="$((SECONDS - start)) s, $(($(child_cpu) - cpu)) CPU s"
  echo "curl $curl_version, static, Schannel only; built in $took" >"$curl_prefix/.complete"
  log "curl done in $took"
}

# --- c) shared qtbase (options above) ------------------------------------------------------------
build_qt() {
  [ -f "$qt_prefix/.complete" ] && { log "qtbase $qt_version: cached"; return; }
  fetch_source qt6-base "$qt_version"
  local src=$work/qt6-base-$qt_version bdir=$work/build-qtbase-$qt_version start=$SECONDS cpu=$(child_cpu)
  log "building qtbase $qt_version"
  rm -rf "$bdir" "$qt_prefix"
  cmake -S "$src" -B "$bdir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    "${qt_options[@]}" >"$work/qtbase-configure.log" 2>&1 || { tail -60 "$work/qtbase-configure.log"; exit 1; }
  cmake --build "$bdir" -j"$jobs" >"$work/qtbase-build.log" 2>&1 ||
    { tail -60 "$work/qtbase-build.log"; exit 1; }
  cmake --install "$bdir" >/dev/null
  rm -rf "$bdir"
  local took="$((SECONDS - start)) s, $(($(child_cpu) - cpu)) CPU s"
  echo "qtbase $qt_version, shared, Core+Gui+Widgets; built in $took" >"$qt_prefix/.complete"
  log "qtbase done in $took"
}

build_curl
build_qt
remove_deb_src
deb_src_added=0
[ "$mode" = prefixes ] && exit 0

# --- d) the programs and the test programs ----------------------------------------------------
log "building lecdl for Windows"
start=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DLECDL_WINDOWS_PREFIX="$curl_prefix;$qt_prefix" \
  -DLECDL_TESTS="${LECDL_WINDOWS_TESTS:-ON}" -DLECDL_BENCH=OFF >"$work/lecdl-configure.log" 2>&1 ||
  { tail -40 "$work/lecdl-configure.log"; exit 1; }
cmake --build "$build" -j"$jobs"
log "programs built in $((SECONDS - start)) s"

# --- e) the folder and the zip -----------------------------------------------------------------
# Everything a Windows user needs beside the two programs: the DLLs they import (found by walking
# the import tables, so a new dependency cannot be forgotten), Qt's platform and style plugins,
# the message catalogue, a CJK font for systems without one, Qt's Chinese translation, and the
# licences of what is shipped.
log "staging $stage"
rm -rf "$stage" "$zip_file"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/fonts" "$stage/licenses" "$stage/translations"
cp "$build/bin/lecdl.exe" "$build/bin/lecdl-qt.exe" "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
runtime_dir=$(dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)")
dll_dirs=("$qt_prefix/bin" "$runtime_dir" /usr/$triple/lib)
imports() { "$triple-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    [ -e "$stage/$dll" ] && continue
    for dir in "${dll_dirs[@]}"; do
      found=$(find "$dir" -maxdepth 1 -iname "$dll" | head -1)
      if [ -n "$found" ]; then
        cp "$found" "$stage/$dll"
        queue+=("$stage/$dll")
        break
      fi
    done  # not found: a DLL of Windows itself
  done
done
# The catalogue sits beside the programs, where lecdl.exe looks for it.
[ -d "$build/bin/share/locale" ] || { echo "no message catalogue in $build/bin/share/locale"; exit 1; }
cp -r "$build/bin/share" "$stage/"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$stage/fonts/"
# Qt's own texts (message box buttons, file dialogs) in Chinese, as the window speaks Chinese.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
# How to start, where settings and files go, and lecdl's own terms (with those of the CLI11 code
# compiled into lecdl.exe), with Windows line ends and, for the Chinese part, a UTF-8 mark for
# Notepad.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$root/dist/windows/README.txt"; } >"$stage/README.txt"
sed 's/$/\r/' "$root/dist/copyright" >"$stage/licenses/lecdl.txt"
for pkg in fonts-wqy-microhei qt6-translations-l10n qt6-base-dev libcurl4-openssl-dev gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev; do
  if [ -f "/usr/share/doc/$pkg/copyright" ]; then cp "/usr/share/doc/$pkg/copyright" "$stage/licenses/$pkg.txt"; fi
done
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$triple-strip" --strip-unneeded {} +
(cd "$build" && zip -qr9 "$zip_file" "$(basename "$stage")")
log "$(du -sh "$stage" | cut -f1) staged, $(du -h "$zip_file" | cut -f1) zipped: $zip_file"

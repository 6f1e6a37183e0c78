# Sourced by the Windows end-to-end scripts after tests/cli/demo_site.sh (which gives $work, the
# check function and the demo site at $host): the zip unpacked into $app, a new and empty Wine
# prefix for this run alone, and `ini` holding the settings file that points at the demo site.
# Needs $zip. Wine is stopped and its prefix removed at exit.
export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all
# Mono and Gecko are not in Debian and neither program needs them: do not offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy

stop_wine() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  cleanup
}
trap stop_wine EXIT

unzip -q "$zip" -d "$work/unzipped" || { echo "cannot unpack $zip"; exit 1; }
app=$(find "$work/unzipped" -name lecdl.exe -printf '%h\n' | head -1)
[ -n "$app" ] || { echo "no lecdl.exe in $zip"; exit 1; }
wineboot -i >/dev/null 2>&1  # the prefix, made once here rather than inside the first check

# Unix paths reach the programs as they are: under Wine "/tmp/x" is "\tmp\x" on the current drive,
# and the current drive is Z:, the Unix root, because the scripts run from a folder under $work.
mkdir -p "$work/run"
cd "$work/run"
ini=$work/ini.ini
hosts_ini "$host" >"$ini"

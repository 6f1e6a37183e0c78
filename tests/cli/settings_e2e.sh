#!/usr/bin/env bash
# End to end: which settings file lecdl reads (--config, ini.ini beside the program, the user's
# file under XDG_CONFIG_HOME or ~/.config), save folders in a GBK or a UTF-8 ini.ini, and
# lecdl-qt answering --help and --version without a display.
# Usage: settings_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
source "$(dirname "$0")/demo_site.sh"

# A settings file that reaches the demo site, and one that reaches nothing (port 1 refuses).
good() { mkdir -p "$(dirname "$1")"; hosts_ini "$host" >"$1"; }
dead() { mkdir -p "$(dirname "$1")"; hosts_ini 127.0.0.1:1 >"$1"; }

# A copy of the program in a folder of its own, so that "beside the program" is ours to arrange.
mkdir -p "$work/program"
cp "$bin/lecdl" "$work/program/lecdl"

reads() {  # reads ENV... : runs list with the given environment; sets status
  env -u XDG_CONFIG_HOME "$@" "$work/program/lecdl" list 400050557 --range 1-1 >"$work/out" 2>"$work/err"
  status=$?
}

# Each case: the files that exist, then the environment; only the file that should be read
# reaches the site.
rm -rf "$work/home" "$work/xdg" "$work/program/ini.ini"
good "$work/xdg/lecdl/ini.ini"; dead "$work/home/.config/lecdl/ini.ini"
reads HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
check "no ini.ini beside the program: \$XDG_CONFIG_HOME/lecdl/ini.ini" test "$status" -eq 0

rm -rf "$work/xdg"; good "$work/home/.config/lecdl/ini.ini"
reads HOME="$work/home"
check "no XDG_CONFIG_HOME: ~/.config/lecdl/ini.ini" test "$status" -eq 0
reads HOME="$work/home" XDG_CONFIG_HOME=relative
check "a relative XDG_CONFIG_HOME is ignored" test "$status" -eq 0

good "$work/program/ini.ini"; dead "$work/home/.config/lecdl/ini.ini"
reads HOME="$work/home"
check "ini.ini beside the program comes before the user's file" test "$status" -eq 0

dead "$work/program/ini.ini"; good "$work/named.ini"
env HOME="$work/home" "$work/program/lecdl" list 400050557 --range 1-1 --config "$work/named.ini" >/dev/null 2>&1
check "--config comes before both" test $? -eq 0

env HOME="$work/home" "$work/program/lecdl" --config "$work/missing.ini" list 400050557 >/dev/null 2>"$work/err"
check "--config of a missing file: exit 2" test $? -eq 2
check "--config of a missing file: named" grep -q "missing.ini" "$work/err"

# Save folders: the same folder name written by hand in UTF-8 and as the original writes it (GBK).
rm -f "$work/program/ini.ini"
folder="$work/中文目录"
for encoding in UTF-8 GBK; do
  rm -rf "$folder" "$work/xdg"
  good "$work/xdg/lecdl/ini.ini"
  printf '[PZXM]\r\nLJ=%s\r\n' "$folder" | iconv -f UTF-8 -t "$encoding" >>"$work/xdg/lecdl/ini.ini"
  env HOME="$work/home" XDG_CONFIG_HOME="$work/xdg" "$work/program/lecdl" download 400050557 --range 1-1 \
    </dev/null >/dev/null 2>"$work/err"
  check "$encoding ini.ini: download exit 0" test $? -eq 0
  check "$encoding ini.ini: saved under LJ" test "$(find "$folder" -name '*.flv' | wc -l)" -eq 1
done

# Hosts written as addresses are read as the host they name; another scheme or a path is refused
# with the accepted form, and nothing is requested.
while IFS='|' read -r label site expected; do
  hosts_ini "$host" site="$site" >"$work/hosts.ini"
  "$bin/lecdl" --config "$work/hosts.ini" list 400050557 --range 1-1 </dev/null >"$work/out" 2>"$work/err"
  status=$?
  check "site=$label: exit $expected" test "$status" -eq "$expected"
  if [ "$expected" -eq 2 ]; then
    check "site=$label: the accepted form shown" grep -qF "write host or host:port, as site=127.0.0.1:8765" "$work/err"
  else
    check "site=$label: the series read" test "$(wc -l <"$work/out")" -eq 1
  fi
done <<EOF
http://host:port|http://$host|0
host:port/|$host/|0
HTTP://host:port/|HTTP://$host/|0
https://host:port|https://$host|2
host:port/path|$host/serie|2
EOF

# A settings file in UTF-16 (as a Windows editor saves "Unicode") is reported, not read as empty.
hosts_ini "$host" | iconv -f UTF-8 -t UTF-16 >"$work/utf16.ini"
"$bin/lecdl" --config "$work/utf16.ini" list 999999999 </dev/null >"$work/out" 2>"$work/err"
check "UTF-16 settings: reported" grep -qF "utf16.ini is UTF-16 text, not UTF-8 or GBK; its settings are not read" "$work/err"
# Values with blanks around them, as a hand edit leaves them.
printf '[HOSTS]\r\nsite = %s \t\r\nvideo=\t%s\r\nstats=%s  \r\n' "$host" "$host" "$host" >"$work/blanks.ini"
"$bin/lecdl" --config "$work/blanks.ini" list 400050557 --range 1-1 </dev/null >"$work/out" 2>"$work/err"
check "blanks around values: trimmed" test $? -eq 0

# The window's text-only answers need no display.
if [ -x "$bin/lecdl-qt" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/lecdl-qt" --help >"$work/out" 2>"$work/err"
  check "lecdl-qt --help without a display: exit 0" test $? -eq 0
  check "lecdl-qt --help: lists --config" grep -q -- "--config" "$work/out"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/lecdl-qt" --version >"$work/out" 2>"$work/err"
  check "lecdl-qt --version without a display: exit 0" test $? -eq 0
  check "lecdl-qt --version: the version" grep -q "^lecdl-qt [0-9]" "$work/out"
fi

exit $((failures > 0))

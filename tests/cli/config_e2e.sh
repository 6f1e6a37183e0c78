#!/usr/bin/env bash
# End to end: `lecdl config` storing and reading the save folders (LJ, LJ1), the counts of a
# download and the hosts in the settings file
# the window uses, `config path` naming that file and why, and download/batch without a stored
# folder saying how to store one.
# Usage: config_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
source "$(dirname "$0")/demo_site.sh"

# A copy of the program in a folder of its own, so that "beside the program" is ours to arrange.
mkdir -p "$work/program"
cp "$bin/lecdl" "$work/program/lecdl"
# The built catalogue, found beside the copy as beside the program.
[ -d "$bin/../share" ] && cp -r "$bin/../share" "$work/share"

run() {  # run ARGS...: the copy with its own HOME and XDG_CONFIG_HOME; status, $work/out, $work/err
  env HOME="$work/home" XDG_CONFIG_HOME="$work/xdg" "$work/program/lecdl" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
said() { grep -qF -- "$1" "$work/err"; }
printed() { test "$(cat "$work/out")" = "$1"; }
user_ini=$work/xdg/lecdl/ini.ini

# No settings file yet: path names the user's file and says it is not made; nothing is stored.
run config path
check "config path, no file: exit 0" test "$status" -eq 0
check "config path, no file: the user's file" printed "$user_ini"
check "config path, no file: why, and that it is not made yet" said "the user's settings file, not made yet"
run config get LJ
check "config get, nothing stored: exit 1" test "$status" -eq 1
check "config get, nothing stored: says how to store" said "LJ is not set; store a folder with: lecdl config set LJ DIR"
check "config get, nothing stored: nothing printed" test ! -s "$work/out"
run download 400050557 --range 1-1
check "download, nothing stored: exit 2" test "$status" -eq 2
check "download, nothing stored: says how to store one" said "(-o DIR, or store one with: lecdl config set LJ DIR)"
run batch 400050557
check "batch, nothing stored: names LJ1" said "lecdl config set LJ1 DIR"
check "nothing stored: no settings file made by reading" test ! -e "$user_ini"

# The first set makes the user's file and its folder; a relative folder is stored whole.
mkdir -p "$work/cwd"
cd "$work/cwd" || exit 1
run config set LJ "视频/课程"
cd "$work" || exit 1
check "config set into no file: exit 0" test "$status" -eq 0
check "config set: says what it stored" said "LJ = $work/cwd/视频/课程, stored in $user_ini"
# A new file is GBK with CRLF, as the window makes it.
check "config set: the file made" grep -qxF "LJ=$work/cwd/视频/课程" <(iconv -f GBK -t UTF-8 "$user_ini" | tr -d '\r')
run config get LJ
check "config get: the whole path" printed "$work/cwd/视频/课程"
run config set lj1 "$work/series/"
check "config set, key in another letter case: exit 0" test "$status" -eq 0
run config list
check "config list: both folders, tab-separated" test "$(head -2 "$work/out")" = "$(printf 'LJ\t%s\nLJ1\t%s' "$work/cwd/视频/课程" "$work/series")"
run config path
check "config path, file made: no longer 'not made yet'" said "the user's settings file (no ini.ini beside the program)"

# download and batch use what config stored (with the demo site's hosts in the same file).
hosts_ini "$host" >>"$user_ini"
run download 400050557 --range 1-1
check "download into the stored LJ: exit 0" test "$status" -eq 0
check "download into the stored LJ: saved there" test "$(find "$work/cwd/视频/课程" -name '*.flv' | wc -l)" -eq 1

# Writes change only their line and keep the file's encoding: a GBK file stays GBK with CRLF, a
# UTF-8 file stays UTF-8; the options may follow the action.
for encoding in GBK UTF-8; do
  printf '; 注释\r\n[PZXM]\r\nLJ=/old\r\nLJ1=/旧目录\r\n[HOSTS]\r\nsite=%s\r\n' "$host" | iconv -f UTF-8 -t "$encoding" >"$work/$encoding.ini"
  run config set LJ "$work/新目录" --config "$work/$encoding.ini"
  check "$encoding file: exit 0" test "$status" -eq 0
  printf '; 注释\r\n[PZXM]\r\nLJ=%s/新目录\r\nLJ1=/旧目录\r\n[HOSTS]\r\nsite=%s\r\n' "$work" "$host" | iconv -f UTF-8 -t "$encoding" >"$work/expected.ini"
  check "$encoding file: only that line changed, same encoding and line ends" cmp -s "$work/expected.ini" "$work/$encoding.ini"
  run --config "$work/$encoding.ini" config get LJ1
  check "$encoding file: read back" printed "/旧目录"
done
run config path --config "$work/GBK.ini"
check "config path --config: the named file" printed "$work/GBK.ini"
check "config path --config: why" said "named by --config"

# ini.ini beside the program comes before the user's file, and is the one written.
hosts_ini "$host" >"$work/program/ini.ini"
run config set LJ "$work/portable"
check "portable: written beside the program" grep -qF "LJ=$work/portable" "$work/program/ini.ini"
check "portable: the user's file untouched" grep -qxF "LJ=$work/cwd/视频/课程" <(iconv -f GBK -t UTF-8 "$user_ini" | tr -d '\r')
run config path
check "portable: config path names it" printed "$work/program/ini.ini"
check "portable: and why" said "ini.ini beside the program, which comes before the user's settings file"
rm "$work/program/ini.ini"

# Refused, with nothing written: an unknown key or action, a file as the folder, an empty name,
# a line break. Each is bad usage.
cp "$user_ini" "$work/before.ini"
echo notes >"$work/notes.txt"
while IFS='|' read -r label message; do
  read -ra argv <<<"$label"
  run "${argv[@]}"
  check "$label: exit 2" test "$status" -eq 2
  check "$label: says \"$message\"" said "$message"
  check "$label: the file unchanged" cmp -s "$work/before.ini" "$user_ini"
done <<EOF
config set LJ2 $work/x|LJ2 not in
config sett LJ $work/x|lecdl: unknown command: sett (did you mean set?)
config|lecdl: A subcommand is required
config set LJ $work/notes.txt|is not a folder
EOF
run config set LJ ""
check "config set with an empty name: exit 2, file unchanged" bash -c "[ $status -eq 2 ] && cmp -s '$work/before.ini' '$user_ini'"
run config set LJ "$work/line
break"
check "config set with a line break: exit 2, file unchanged" bash -c "[ $status -eq 2 ] && cmp -s '$work/before.ini' '$user_ini'"

# A file that cannot be written is a failure, named, and the file is kept; a settings file with
# hosts that name no host can still be put right with config.
hosts_ini "$host" | iconv -f UTF-8 -t UTF-16 >"$work/utf16.ini"
cp "$work/utf16.ini" "$work/utf16.before"
run --config "$work/utf16.ini" config set LJ "$work/x"
check "UTF-16 file: exit 1" test "$status" -eq 1
check "UTF-16 file: says it cannot store" said "cannot store LJ in $work/utf16.ini"
check "UTF-16 file: kept" cmp -s "$work/utf16.before" "$work/utf16.ini"
printf '[HOSTS]\nsite=https://nowhere/x\n' >"$work/badhosts.ini"
run --config "$work/badhosts.ini" config set LJ "$work/y"
check "bad hosts: config set still stores (exit 0)" test "$status" -eq 0
run --config "$work/badhosts.ini" list 400050557
check "bad hosts: other commands refuse (exit 2)" test "$status" -eq 2

# The counts of a download and the hosts: stored when they are such, read back as a run uses them
# (a value the run takes from the file), refused with the form they take otherwise.
printf '[HOSTS]\nsite=%s\nvideo=%s\n' "$host" "$host" >"$work/counts.ini"
cp "$work/counts.ini" "$work/counts.before"
while IFS='|' read -r key value expected; do
  run --config "$work/counts.ini" config set "$key" "$value"
  if [ "$expected" = refused ]; then
    check "config set $key '$value': exit 2, file unchanged" bash -c "[ $status -eq 2 ] && cmp -s '$work/counts.before' '$work/counts.ini'"
  else
    check "config set $key '$value': exit 0" test "$status" -eq 0
    run --config "$work/counts.ini" config get "$key"
    check "config get $key: $expected" printed "$expected"
    cp "$work/counts.ini" "$work/counts.before"
  fi
done <<'CASES'
parallel|4|4
parallel|9|refused
parallel|two|refused
connections|16|16
connections|0|refused
stats|http://127.0.0.1:9/|127.0.0.1:9
status|ftp://x|refused
update|a b|refused
feedback|http://127.0.0.1:9/feedback|http://127.0.0.1:9/feedback
feedback|127.0.0.1|refused
CASES
run --config "$work/counts.ini" config list
check "config list: every key" test "$(cut -f1 "$work/out" | tr '\n' ' ')" = "LJ LJ1 connections parallel site video stats status update feedback "
# A stored parallel= is the download's: 4 episodes at once with 16 connections each is refused.
run --config "$work/counts.ini" download 400050557 -o "$work/counted"
check "stored parallel and connections: over 16 in all, refused" bash -c "[ $status -eq 2 ] && grep -q '4 episodes at once with 16 connections' '$work/err'"

# The messages follow the locale.
env HOME="$work/home2" XDG_CONFIG_HOME="$work/xdg2" LANG=zh_CN.UTF-8 LC_ALL= "$work/program/lecdl" config get LJ \
  </dev/null >/dev/null 2>"$work/err"
check "Chinese: config get says how to store, in Chinese" said "LJ 未设置；请用 lecdl config set LJ DIR 保存一个目录"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]

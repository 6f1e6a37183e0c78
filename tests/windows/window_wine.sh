#!/usr/bin/env bash
# The window of the zip (lecdl-qt.exe) under Wine on Xvfb, in a new and empty Wine prefix, used
# as a person would with the pointer and keyboard (xdotool): "获取地址" reads the demo series, its
# closing message is dismissed, "全部下载" saves the series into the folder of "存放目录"; the
# six files must be byte for byte what the video host serves, under the names the Linux lecdl
# gives them. That the window shows at all means no DLL or plugin is missing from the zip.
# Usage: window_wine.sh ZIP LINUX_BIN_DIR
set -uo pipefail
zip=$(realpath "$1")
bin=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../cli/demo_site.sh"
# The X server first: Wine's desktop process, started with the prefix, keeps the display it found.
displays=$work/displays
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displays" 2>/dev/null &
xvfb=$!
window=""
trap 'kill "$xvfb" 2>/dev/null; cleanup' EXIT
for _ in $(seq 100); do [ -s "$displays" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$displays")"
source "$here/wine_env.sh"
trap '[ -n "$window" ] && kill "$window" 2>/dev/null; stop_wine; kill "$xvfb" 2>/dev/null' EXIT

# The save folder does not exist yet: the window makes it, as the command line does.
mkdir -p "$work/saves"
save=$work/saves/new
printf '[PZXM]\r\nLJ=%s\r\n' "$(winepath -w "$save" 2>/dev/null)" >>"$ini"
"$bin/lecdl" --config "$ini" download 400050557 -o "$work/linux" >/dev/null 2>&1 ||
  { echo "the Linux lecdl could not download the series"; exit 1; }


wine "$app/lecdl-qt.exe" --config "$ini" >"$work/window.out" 2>&1 &
window=$!
main=""
for _ in $(seq 90); do
  main=$(xdotool search --onlyvisible --name "当前版本" 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 1
done
check "the main window shows" test -n "$main"
[ -n "$main" ] || { cat "$work/window.out"; exit 1; }
sleep 2  # the splash fades out over the main window

# Window positions are the layout's (client coordinates of the main window): "获取地址" and
# "全部下载" in the row of the series area.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
message_box() {  # waits for a new top-level window other than the main one, prints its id
  local id
  for _ in $(seq "$1"); do
    id=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$main" | tail -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 1
  done
  return 1
}

click 78 84
box=$(message_box 60)
check "reading the series ends with its message" test -n "$box"
# Its one button, OK, sits at the bottom right of the box, as Qt lays out a message box's buttons.
# Under Wine the first click only activates the box (keys typed at it went nowhere); the second
# presses OK.
eval "$(xdotool getwindowgeometry --shell "$box")"
for _ in 1 2; do
  xdotool mousemove --window "$box" $((WIDTH - 30)) $((HEIGHT - 22)) click 1
  sleep 1
done

click 356 84
done_files() { find "$save" -name '*.flv' | wc -l; }
for _ in $(seq 120); do
  [ "$(done_files)" -eq 6 ] && ! find "$save" -name '*.flv.*' | grep -q . && break
  sleep 1
done
check "全部下载: six files" test "$(done_files)" -eq 6
curl -s "http://$host/v/400050557_1.flv" -o "$work/expected1.flv"
check "全部下载: byte-exact" cmp -s "$work/expected1.flv" "$save/$(ls "$work/linux")/第1讲 绪论.flv"
check "全部下载: names and bytes as the Linux lecdl saves them" diff -r -x .lecdl-lock "$work/linux" "$save"
check "the zip carries Qt's Chinese texts" test -f "$app/translations/qtbase_zh_CN.qm"
kill "$window" 2>/dev/null
window=""

# The looks that hang on the platform's style, with the zip's own Qt and the Windows style: the
# build's check program runs beside the unpacked programs (see window_check.cpp).
checker=$(dirname "$zip")/bin/lecdl-window-check.exe
if [ -f "$checker" ]; then
  cp "$checker" "$app/"
  timeout 120 wine "$app/lecdl-window-check.exe" >"$work/window_check.out" 2>&1
  sed -n 's/\r$//; /^\(ok\|FAIL\) /p' "$work/window_check.out"
  check "the window's style checks under Wine" grep -qx "0 failed" <(tr -d '\r' <"$work/window_check.out")
else
  check "the window's style check program was built ($checker)" false
fi

echo "$failures failed"
[ "$failures" -eq 0 ]

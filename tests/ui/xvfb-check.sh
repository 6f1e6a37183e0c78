#!/usr/bin/env bash
# The window on a real X server (Xvfb), driven with the pointer and keyboard by xdotool: the range
# row's check box clicked at its centre, both range boxes typed into, "获取地址" clicked; the list
# must then hold exactly the rows of the range.
#   bash tests/ui/xvfb-check.sh [BUILD_DIR]     (needs: apt-get install xvfb xdotool)
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target ui_xvfb_check
displays=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displays" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$displays"' EXIT
for _ in $(seq 100); do [ -s "$displays" ] && break; sleep 0.05; done
DISPLAY=":$(head -1 "$displays")" QT_QPA_PLATFORM=xcb "$build/bin/ui_xvfb_check"

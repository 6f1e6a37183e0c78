#!/usr/bin/env bash
# Builds lecdl, starts the demo site on loopback and runs lecdl against it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything here talks to servers on this machine; a proxy from the environment would take those
# requests elsewhere.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

work=$(mktemp -d)
source scripts/serve-local.sh
serve_local "$work/site.out" build/bin/lecdl-demo-site --port 0 || true
site=$served_pid
# The site is waited for, so the demo leaves no process behind.
trap 'kill $site 2>/dev/null; wait $site 2>/dev/null; rm -rf "$work"' EXIT
host=$served_at
[ -n "$host" ] || { echo "demo site did not start"; cat "$work/site.out"; exit 1; }
hosts_ini "$host" >"$work/ini.ini"
lecdl() { echo "\$ lecdl $*"; build/bin/lecdl --config "$work/ini.ini" "$@"; echo; }

lecdl --version
lecdl list "http://$host/serie_400050557.shtml"
lecdl list "http://$host/serie_400012000.shtml" --range 3-5
lecdl search 导论 --field title

# With a display, the desktop window opens against the same demo site; closing it ends the demo.
# It runs in the temp dir, where it writes its skin files (the working directory).
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/lecdl-qt ]; then
  echo "\$ lecdl-qt --config $work/ini.ini"
  qt=$(pwd)/build/bin/lecdl-qt
  (cd "$work" && "$qt" --config ini.ini)
fi

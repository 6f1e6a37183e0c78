#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer its own layer may not use. The arrows
# below are the drawing of src/README.md: each layer names the layers it may include.
# The build enforces the same (each library shows only its own folder and what it links); this
# script says it in words, and names the file and the include that break it.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A uses=(
  [text]=""
  [os]="text"
  [net]="text"
  [engine]="net os text"
  [site]="text"
  [app]="net os text"
  [ops]="app engine site net os text"
  [cli]="ops app engine site net os text"
  [ui]="ops app engine net os text"
)

status=0
for layer in */; do
  layer=${layer%/}
  if [[ ! -v uses[$layer] ]]; then
    echo "src/$layer: a folder the drawing does not know; add it to scripts/check-layers.sh and src/README.md"
    status=1
    continue
  fi
  while IFS= read -r hit; do
    file=${hit%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$hit")
    [[ $target == "$layer" ]] && continue
    if [[ " ${uses[$layer]} " != *" $target "* ]]; then
      echo "src/$file: $layer may not include $target ($(sed -E 's/.*#include //' <<<"$hit"))"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$layer" || true)
done
[[ $status == 0 ]] && echo "layers: every include points down"
exit $status

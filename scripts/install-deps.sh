#!/usr/bin/env bash
# Installs what building and testing lecdl needs on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# man-db, groff-base, desktop-file-utils, zsh and fish serve the install check: it renders the
# man pages, validates the desktop entry and runs the shell completions; lintian serves the
# package check. qt6-translations-l10n holds Qt's Chinese texts, which the window loads.
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates curl clang libclang-rt-dev \
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev libcli11-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  qt6-base-dev qt6-translations-l10n fonts-wqy-microhei \
  man-db groff-base desktop-file-utils zsh fish gettext lintian >/dev/null
echo "dependencies installed"

#!/usr/bin/env bash
# Installs what building, testing, packaging and screenshots need on Debian 12, when it is
# missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core xvfb xdotool imagemagick clang libclang-rt-14-dev ccache fonts-liberation2
          desktop-file-utils appstream librsvg2-bin dpkg-dev file x11-utils groff-base openbox
          shared-mime-info libxml2-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

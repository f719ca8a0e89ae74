#!/usr/bin/env bash
# Builds the Debian package from a Release build in build-package/ and installs it with apt
# (installs what is missing first; needs root or sudo for apt). Afterwards "Quillon" is in the
# desktop's menu under Education, and `quillon` starts it from a terminal.
# `sudo apt remove quillon` removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build-package BUILD_TYPE=Release scripts/build.sh -DBUILD_TESTING=OFF
rm -f build-package/quillon_*.deb
(cd build-package && cpack -G DEB >/dev/null)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "$PWD"/build-package/quillon_*.deb

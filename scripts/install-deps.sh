#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Safe to run again.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libsoci-dev libsqlite3-dev sqlite3 unixodbc unixodbc-dev libboost-dev
  libsqliteodbc odbc-postgresql postgresql
  libxlsxwriter-dev unzip
  libgtest-dev libgmock-dev libbenchmark-dev
  libharfbuzz-dev libdeflate-dev
  fonts-liberation2 poppler-utils qpdf xvfb xauth
  openbox xdotool qt6-translations-l10n x11-utils
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

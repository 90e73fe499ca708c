#!/usr/bin/env bash
# Installs the Debian packages Brevix builds and tests with, when missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang pkg-config
  libsdl2-dev libpng-dev libfreetype-dev zlib1g-dev libpugixml-dev libcups2-dev
  liborcus-dev libfreexl-dev  # spreadsheets: .xlsx and .ods, .xls
  libxlsxwriter-dev  # the spreadsheet tests and benchmark write .xlsx files
  glabels-data
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35 hershey-fonts-data
  librsvg2-bin dpkg-dev file
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = "--test" ]; then
  packages+=(xvfb xdotool x11-apps netpbm imagemagick poppler-utils libclang-rt-14-dev
    desktop-file-utils lintian man-db strace
    cups cups-client cups-ipp-utils  # a private print system for the print queue tests
    dbus-daemon avahi-daemon  # the emulated IPP Everywhere printers need DNS-SD
    evilwm x11-utils  # a window manager that grants full screen, and xprop, for the window size test
    python3 python3-odf python3-xlwt)  # the .ods and .xls workbooks of the spreadsheet tests
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

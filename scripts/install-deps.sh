#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already installed.
# Sourced or run by run.sh and test.sh; safe to run again.
set -euo pipefail

QW_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-pdf-dev qt6-multimedia-dev
  libsqlite3-dev libicu-dev libavformat-dev libavcodec-dev libswscale-dev  # movie sizes and posters
  libhunspell-dev hunspell-en-us  # spell checking and its fallback dictionary
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra  # the font dialog's tests pick a family without a bold style
  xvfb xdotool x11-apps x11-utils sqlite3  # the real-window tests run the program in an X server and read its store
  libx11-dev python3  # and read its screen (tests/realwindow/screen_pixels.cpp) and check what they read
  poppler-utils  # the real-window print test reads the PDFs back
  imagemagick  # the real-window print test compares printed pages with screenshots
  libreoffice-writer-nogui  # the rich-text export tests read their files back with it
  clang libclang-rt-14-dev
  lld  # links in a fifth of GNU ld's time
)

missing=()
for package in "${QW_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

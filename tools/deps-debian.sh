#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Quorvo.
# Run as root on Debian 12. Safe to run again.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git ca-certificates curl clang-format clang-tidy
  libwebkit2gtk-4.1-dev libsecret-1-dev libbrotli-dev libegl-dev
  libx11-dev libxss-dev libxext-dev libwayland-dev wayland-protocols
  libespeak-ng-dev espeak-ng-data espeak-ng
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libcpp-httplib-dev nlohmann-json3-dev libgtest-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-gl
  chromium xvfb xauth openbox xdotool x11-utils x11-apps dbus-x11 gnome-keyring libsecret-tools pulseaudio
  xscreensaver xautolock
  python3-gi
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  sox libsox-fmt-mp3 imagemagick surf lintian desktop-file-utils
  man-db debootstrap cage xwayland
  fonts-dejavu-core fonts-noto-color-emoji
)
if [ "$(id -u)" -ne 0 ]; then
  echo "deps-debian.sh: run as root (it installs packages with apt-get)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from elsewhere (it ships its own npm); take Debian's only when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The browser tests' driver needs Node.js 20 or newer.
if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)'; then
  echo "deps-debian.sh: Node.js $(node --version) is too old; Quorvo's tests need Node.js 20 or newer" >&2
  exit 1
fi

#!/usr/bin/env bash
# Installs the Debian packages Tarvex builds with; installs only what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config mold
  libfmt-dev zlib1g-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsuitesparse-dev libjemalloc-dev python3
  qt6-base-dev qt6-svg-dev libxcb1-dev xvfb xauth fonts-dejavu-core poppler-utils
  xdotool x11-utils dbus at-spi2-core python3-gi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

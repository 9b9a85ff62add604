#!/usr/bin/env bash
# Installs every Debian package the project needs that is not installed yet.
# Runs apt-get update once, only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format clang-tidy
  clang libclang-rt-14-dev
  liblua5.1-0 liblua5.1-0-dev libluajit-5.1-2
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libx11-dev
  libstb-dev libfontconfig-dev fonts-dejavu-core
  libsndfile1-dev libcurl4-openssl-dev zlib1g-dev libmd-dev
  libgtest-dev libcpp-httplib-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils xfonts-base python3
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

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

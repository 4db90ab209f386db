#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache clang libclang-rt-14-dev pkg-config
  qtbase5-dev libqt5gamepad5-dev libimgui-dev libbullet-dev libqhull-dev libstb-dev
  libtinyxml2-dev python3-glad libcgal-dev libgmp-dev libmpfr-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev libopenmesh-dev xvfb xauth libgl1-mesa-dri fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/release" --target vandrelis -j "$jobs"

if [[ -z "${DISPLAY:-}" ]]; then
  echo "No display: starting Vandrelis under Xvfb (a virtual display)."
fi
with_display "$root/build/release/src/vandrelis" "$@"

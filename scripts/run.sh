#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMPELORA_TESTS=OFF >/dev/null
cmake --build build --target ampelora

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program under a virtual one (xvfb-run -a)."
  exec xvfb-run -a build/app/ampelora
fi
exec build/app/ampelora

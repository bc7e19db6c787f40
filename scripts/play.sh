#!/usr/bin/env bash
# Sets everything up, builds the Release configuration, starts the local backend stack and
# plays the game in a window. Extra arguments go to the game (for example --size 1920x1080).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build=${PAIRORA_PLAY_BUILD:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAIRORA_TESTS=OFF -DPAIRORA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target pairora

if [[ -x backend/scripts/start.sh ]]; then
  # The local stack keeps running after the game ends; backend/scripts/stop.sh stops it.
  eval "$(backend/scripts/start.sh)"
fi

exec "$build/game/pairora" "$@"

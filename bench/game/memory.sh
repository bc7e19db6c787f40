#!/usr/bin/env bash
# The memory run (page_switch_bench --memory-run: the title page, a game of 60 s, 50 switches
# between the ready and the game page) headless and in a real window under Xvfb with the
# renderer the game picks (--renderer auto), one after the other:
#   bench/game/memory.sh [BUILD_DIR]      (build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
bench=$build/bench/game/page_switch_bench
[[ -x $bench ]] || { echo "memory: $bench is missing (build the Release configuration with benchmarks)" >&2; exit 1; }
# shellcheck source=bench/common/xvfb.sh
source "$root/bench/common/xvfb.sh"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
export SDL_AUDIODRIVER=dummy
"$bench" --memory-run | grep '^memory run'
start_xvfb
"$bench" --memory-run --window | grep '^memory run'

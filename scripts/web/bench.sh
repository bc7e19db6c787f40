#!/usr/bin/env bash
# The web build's benchmark (bench/web/measure.js), on this machine: the size of the WebAssembly
# module and of a first visit's downloads, the time from asking for the page to the title page
# (first and second visit), and the game page's fever and ordinary frames on the CPU in headless
# Chromium beside the same program on the desktop, as ratios. A throwaway backend stack serves
# the page. Results also in build/web-bench/results.json.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
jobs=${PAIRORA_JOBS:-$(nproc)}

./scripts/setup.sh >/dev/null
echo "bench: the desktop's side (build/bench, Release)" >&2
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPAIRORA_TESTS=OFF -DPAIRORA_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs" --target web_frame_bench pairora_package >&2
page=$(scripts/web/build.sh --package build/bench/package --build build/web-bench --bench)

mkdir -p build
stack=$(mktemp -d "$root/build/stack-bench-XXXXXX")
export PAIRORA_STACK_DIR=$stack
stop() {
  "$root/backend/scripts/stop.sh" >/dev/null 2>&1 || true
  rm -rf "$stack"
}
trap stop EXIT
eval "$(PAIRORA_WEB_ROOT=$page backend/scripts/start.sh --test)"
backend/scripts/node bench/web/measure.js "$PAIRORA_WEB_URL" "$page" build/bench/bench/web/web_frame_bench \
  build/web-bench/results.json

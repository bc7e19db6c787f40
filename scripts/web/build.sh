#!/usr/bin/env bash
# Builds the web page of the game: the libraries (once, cached: libraries.sh), the engine and
# the game with Emscripten in their own build folder, and beside the page the asset package a
# native build's generator draws. Prints the page's folder on standard output (progress on
# standard error), for PAIRORA_WEB_ROOT (backend/scripts/start.sh serves it at /play/).
#
#   scripts/web/build.sh [--package DIR] [--build DIR] [--bench]
#
# --package DIR  the generated asset package to serve (default: the Release build's, which is
#                built for it: build/release, target pairora_package)
# --build DIR    the web build folder (default build/web)
# --bench        also the frame benchmark's page module (frame-bench.js; scripts/web/bench.sh)
# PAIRORA_JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/../.."

say() { echo "web: $*" >&2; }
package=
build=build/web
bench=OFF
while (($#)); do
  case "$1" in
    --bench) bench=ON; shift ;;
    --package) package=${2:?--package needs a folder}; shift 2 ;;
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    *) say "unknown option $1"; exit 2 ;;
  esac
done
jobs=${PAIRORA_JOBS:-$(nproc)}
toolchain=${PAIRORA_EMSCRIPTEN_TOOLCHAIN:-/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcc >/dev/null && [[ -f $toolchain ]] ||
  { say "Emscripten is missing (Debian's emscripten; scripts/setup.sh installs it)"; exit 1; }

started=$(date +%s)
if [[ -z $package ]]; then
  say "drawing the asset package (build/release, target pairora_package)"
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DPAIRORA_TESTS=OFF -DPAIRORA_BENCH=OFF >/dev/null
  cmake --build build/release -j "$jobs" --target pairora_package >&2
  package=build/release/package
fi
[[ -f $package/manifest.json ]] || { say "$package is no asset package (no manifest.json)"; exit 1; }
package=$(cd "$package" && pwd)

libraries=$(PAIRORA_JOBS=$jobs scripts/web/libraries.sh)
t_libraries=$(date +%s)

say "building the page in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DPAIRORA_WEB_LIBRARIES="$libraries" -DPAIRORA_WEB_PACKAGE="$package" -DPAIRORA_WEB_BENCH=$bench \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$build" -j "$jobs" >&2
done_at=$(date +%s)
page=$(cd "$build/page" && pwd)
say "page ready in $page ($((t_libraries - started)) s to the libraries, $((done_at - t_libraries)) s for the page)"
echo "$page"

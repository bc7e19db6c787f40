#!/usr/bin/env bash
# The idle window: the CPU the game takes in a real window under Xvfb while nothing is touched,
# on the title page and in the lobby (--renderer auto), against its floor, a window that shows a
# whole new frame at the same frame rate and does nothing else (idle_window_floor), measured in
# turns in one run:
#   bench/app/idle.sh [BUILD_DIR] [SECONDS] [ROUNDS]      (build/release, 10 s, 3 rounds)
# Prints, per page, the median CPU (% of one core over SECONDS, after the page has settled), its
# ratio to the floor's, the resident memory, and the OpenGL libraries the game has mapped (none
# is the goal where SDL's software renderer draws).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-10}
rounds=${3:-3}
game=$build/game/pairora
floor=$build/bench/app/idle_window_floor
for f in "$game" "$floor"; do
  [[ -x $f ]] || { echo "idle: $f is missing (build the Release configuration with benchmarks)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "idle: Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -z $xvfb_pid ]] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own (Xvfb picks a free number and tells it).
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "idle: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export SDL_AUDIODRIVER=dummy
# Guest play without a backend, a store of this run's own.
mkdir -p "$work/home"
: >"$work/settings.conf"
chmod 600 "$work/settings.conf"
export HOME=$work/home XDG_DATA_HOME=$work/home/data PAIRORA_SETTINGS=$work/settings.conf
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Runs a command, waits for it to settle, measures it; prints "CPU% RSS_MiB GL_LIBRARIES".
measure() {
  "$@" >/dev/null 2>>"$work/run.log" &
  local pid=$! settle=4
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { echo "idle: $1 ended early" >&2; cat "$work/run.log" >&2; exit 1; }
  local t0 t1
  t0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(cpu_ticks "$pid")
  local rss gl
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  gl=$(awk '$6 ~ /lib(GL|GLX|EGL|GLdispatch)[._]|_dri\.so|libLLVM/ {n = split($6, p, "/"); print p[n]}' \
    "/proc/$pid/maps" | sort -u | paste -sd, -)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(awk -v a="$t0" -v b="$t1" -v t="$ticks" -v s="$seconds" 'BEGIN {printf "%.2f", (b - a) * 100 / t / s}') $rss ${gl:-none}"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "idle: display $DISPLAY, $seconds s per measure, $rounds rounds ($(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg))"
: >"$work/title" && : >"$work/ready" && : >"$work/floor"
for round in $(seq 1 "$rounds"); do
  for page in title ready; do
    m=$(measure "$game" --open "$page" --renderer auto)
    echo "$m" >>"$work/$page"
    echo "idle: round $round, $page page: ${m%% *} % of a core"
    m=$(measure "$floor" --fps 30)
    echo "$m" >>"$work/floor"
    echo "idle: round $round, floor: ${m%% *} % of a core"
  done
done
floor_cpu=$(cut -d' ' -f1 "$work/floor" | median)
for page in title ready; do
  cpu=$(cut -d' ' -f1 "$work/$page" | median)
  rss=$(cut -d' ' -f2 "$work/$page" | median)
  gl=$(cut -d' ' -f3 "$work/$page" | sort -u | paste -sd' ' -)
  awk -v p="$page" -v c="$cpu" -v f="$floor_cpu" -v r="$rss" -v g="$gl" 'BEGIN {
    printf "idle CPU, %s page, window under Xvfb, --renderer auto: %.2f %% of a core (goal <= 6) = %.2f x its floor (%.2f %%: a full frame shown at 30 fps); resident %.1f MiB; OpenGL libraries mapped: %s\n",
      p, c, (f > 0 ? c / f : 0), f, r, g }'
done

#!/usr/bin/env bash
# Sets everything up, builds the Release configuration, starts the local backend stack and
# plays the game in a window. Extra arguments go to the game (for example --size 1920x1080).
#
#   --player NAME   plays as a player of the development social network: the profile file
#                   docs/dev-network/NAME.json (or NAME itself when it names a .json file) with a
#                   local store folder of that player's own, so several players can play side by
#                   side against the one local backend, each in a window of their own.
#   --web           builds the web page instead (scripts/web/build.sh), has the local backend
#                   serve it, and prints the address to open in a browser (with --player NAME,
#                   the address that plays as NAME).
set -euo pipefail
cd "$(dirname "$0")/.."

player=
web=0
args=()
while (($#)); do
  case "$1" in
    --web)
      web=1
      shift
      ;;
    --player)
      [[ $# -ge 2 ]] || { echo "play: --player needs a name (alice, bob, or a .json file)" >&2; exit 2; }
      player=$2
      shift 2
      ;;
    --player=*)
      player=${1#--player=}
      shift
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done

if ((web)); then
  ./scripts/setup.sh
  page=$(scripts/web/build.sh)
  # The local stack serves the page at /play/ (started again if it runs without it).
  eval "$(PAIRORA_WEB_ROOT=$page backend/scripts/start.sh)"
  address=$PAIRORA_WEB_URL
  if [[ -n $player ]]; then
    [[ $player =~ ^[A-Za-z0-9_-]+$ ]] || { echo "play: --player with --web takes a name of docs/dev-network (alice, bob)" >&2; exit 2; }
    address="$address?player=$player"
  fi
  echo "play: open $address in a browser (backend/scripts/stop.sh stops the server)"
  exit 0
fi

if [[ -n $player ]]; then
  if [[ $player == *.json ]]; then
    profile=$(cd "$(dirname "$player")" && pwd)/$(basename "$player")
    name=$(basename "$player" .json)
  else
    profile=$(pwd)/docs/dev-network/$player.json
    name=$player
  fi
  [[ -f $profile ]] || { echo "play: no development network profile $profile" >&2; exit 2; }
  export PAIRORA_SOCIAL_NETWORK_FILE=$profile
  export PAIRORA_DATA_DIR=${XDG_DATA_HOME:-$HOME/.local/share}/pairora-players/$name
  mkdir -p "$PAIRORA_DATA_DIR"
  echo "play: as $name of the development network ($profile), store in $PAIRORA_DATA_DIR" >&2
fi

./scripts/setup.sh

build=${PAIRORA_PLAY_BUILD:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAIRORA_TESTS=OFF -DPAIRORA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target pairora

if [[ -x backend/scripts/start.sh ]]; then
  # The local stack keeps running after the game ends; backend/scripts/stop.sh stops it.
  eval "$(backend/scripts/start.sh)"
fi

exec "$build/game/pairora" ${args[@]+"${args[@]}"}

#!/usr/bin/env bash
# Several machines, tested: three Parse Server hosts, Redis, and PostgreSQL behind PgBouncer, each
# in a network namespace of this run's own on one bridge (network.sh), and hosts.test.js run from
# a client namespace that spreads its requests over the hosts. Needs root; exits 77 (skipped)
# without it.
set -euo pipefail
[[ $(id -u) -eq 0 ]] || { echo "hosts: network namespaces need root: skipped" >&2; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=backend/test/hosts/network.sh
source "$here/network.sh"

scratch=$(mktemp -d /tmp/pairora-hosts-XXXXXX)
trap net_down EXIT
# Narrow limits, so that counting them once across the hosts shows.
export PAIRORA_RATE_LIMIT_SESSION=25/60 PAIRORA_RATE_LIMIT_ADDRESS=50/60 PAIRORA_RATE_LIMIT_SIGN_IN=5/60
net_up "$scratch" 3 1 24
net_client env PAIRORA_HOST_URLS="$NET_HOST_URLS" PAIRORA_HOST_PIDS="$NET_HOST_PIDS" \
  PAIRORA_CLIENT_ADDRESSES="$NET_CLIENT_ADDRESSES" PAIRORA_REDIS_PID_FILE="$NET_REDIS_PID_FILE" \
  PAIRORA_PARSE_APP_ID="$NET_APP_ID" PAIRORA_PARSE_REST_KEY="$NET_REST_KEY" \
  PAIRORA_RATE_LIMIT_SESSION="$PAIRORA_RATE_LIMIT_SESSION" PAIRORA_RATE_LIMIT_ADDRESS="$PAIRORA_RATE_LIMIT_ADDRESS" \
  PAIRORA_RATE_LIMIT_SIGN_IN="$PAIRORA_RATE_LIMIT_SIGN_IN" \
  "$NET_NODE" --test "$here/hosts.test.js"

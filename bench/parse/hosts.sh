#!/usr/bin/env bash
# The backend load run on several machines, against one process on the same layout:
#   bench/parse/hosts.sh [BUILD_DIR] [benchmark options...]      (BUILD_DIR: build/release)
# Sets up backend/test/hosts/network.sh's layout (three Parse Server hosts of one process each,
# Redis, PostgreSQL behind PgBouncer, each in a network namespace of its own; needs root), runs
# parse_load_bench's BM_HostsLoadRun from the client namespace: 1000 players saving once a second
# each, against the first host alone and spread over all three, and prints requests per second
# and the median and p99 save latency. Everything is removed again at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
shift || true
bench=$build/bench/parse/parse_load_bench
[[ -x $bench ]] || { echo "hosts: $bench is missing (build the Release configuration with benchmarks)" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "hosts: network namespaces need root" >&2; exit 1; }
# shellcheck source=backend/test/hosts/network.sh
source "$root/backend/test/hosts/network.sh"

scratch=$(mktemp -d /tmp/pairora-hosts-bench-XXXXXX)
trap net_down EXIT
# Every simulated player plays from the client's one address: the limits are out of the way.
export PAIRORA_RATE_LIMIT_SESSION=1000000/60 PAIRORA_RATE_LIMIT_ADDRESS=1000000/60 PAIRORA_RATE_LIMIT_SIGN_IN=1000000/60
net_up "$scratch" 3 1 1
first=${NET_HOST_URLS%%,*}
echo "hosts: $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
net_client env PAIRORA_PARSE_URL="$first" PAIRORA_PARSE_APP_ID="$NET_APP_ID" PAIRORA_PARSE_REST_KEY="$NET_REST_KEY" \
  PAIRORA_BENCH_ENDPOINTS="1=$first,3=${NET_HOST_URLS//,/;}" \
  "$bench" --benchmark_filter=BM_HostsLoadRun --benchmark_counters_tabular=true "$@"

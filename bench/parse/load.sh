#!/usr/bin/env bash
# The backend load run, one Parse Server process against four, in one run:
#   bench/parse/load.sh [BUILD_DIR] [benchmark options...]      (BUILD_DIR: build/release)
# Starts a throwaway stack (PostgreSQL and one Parse Server process), a second server of four
# processes (PAIRORA_PARSE_WORKERS=4) on the same database, runs parse_load_bench's load run
# against each (200 and 1000 players), prints requests per second and the median, p99 and
# slowest save latency, and stops everything again. The players sign in as guests of their own and send their
# sessions (PAIRORA_BENCH_SESSIONS=0: none, only against a backend without per-player access).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
shift || true
bench=$build/bench/parse/parse_load_bench
[[ -x $bench ]] || { echo "load: $bench is missing (build the Release configuration with benchmarks)" >&2; exit 1; }

export PAIRORA_STACK_DIR=${PAIRORA_STACK_DIR:-$root/build/stack-load-$$}
four_pid=
cleanup() {
  [[ -z $four_pid ]] || { kill -TERM "$four_pid" 2>/dev/null || true; wait "$four_pid" 2>/dev/null || true; }
  "$root/backend/scripts/stop.sh" >/dev/null 2>&1 || true
  rm -rf "$PAIRORA_STACK_DIR"
}
trap cleanup EXIT

# The single-player saves send hundreds of requests on one session within a minute: the limit per
# session is widened for both servers (the players of the load runs stay far below it).
export PAIRORA_RATE_LIMIT_SESSION=${PAIRORA_RATE_LIMIT_SESSION:-1000000/60}
eval "$("$root/backend/scripts/start.sh" --test)"
# shellcheck disable=SC1091
source "$PAIRORA_STACK_DIR/stack.env"
# PAIRORA_LOAD_SYNCHRONOUS_COMMIT=off measures without waiting for the disk at each commit (the
# throwaway database may lose its last commits on a machine crash; nothing else changes).
if [[ -n ${PAIRORA_LOAD_SYNCHRONOUS_COMMIT:-} ]]; then
  [[ $PAIRORA_LOAD_SYNCHRONOUS_COMMIT =~ ^(on|off|local)$ ]] || { echo "load: PAIRORA_LOAD_SYNCHRONOUS_COMMIT is on, off or local" >&2; exit 1; }
  PGPASSWORD=$DB_PASSWORD "$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)/psql" -q -h 127.0.0.1 -p "$PG_PORT" -U postgres -d pairora \
    -c "ALTER SYSTEM SET synchronous_commit = $PAIRORA_LOAD_SYNCHRONOUS_COMMIT" -c "SELECT pg_reload_conf()" >/dev/null
fi
four_port=$("$root/backend/scripts/node" -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});')
(
  cd "$root/backend"
  export PAIRORA_PARSE_APP_ID=$APP_ID PAIRORA_PARSE_REST_KEY=$REST_KEY PAIRORA_PARSE_MASTER_KEY_FILE=$PAIRORA_STACK_DIR/run/master.key
  # The same database path and Redis as the stack's own server (PgBouncer and Redis in a test
  # stack), so both are measured alike.
  export PAIRORA_PARSE_DATABASE_URI="postgres://postgres:$DB_PASSWORD@127.0.0.1:${DATABASE_PORT:-$PG_PORT}/pairora"
  export PAIRORA_PARSE_DATABASE_POOLING=${DATABASE_POOLING:-session}
  if [[ -n ${REDIS_URL:-} ]]; then export PAIRORA_REDIS_URL=$REDIS_URL; fi
  export PAIRORA_PARSE_PORT=$four_port PAIRORA_PARSE_WORKERS=4 PAIRORA_PARSE_LOGS=$PAIRORA_STACK_DIR/logs/four NODE_ENV=production
  # Every simulated player signs in and plays from this one address: the limits per address are
  # as wide as the test stack's (the limit per session is the one exported above).
  export PAIRORA_RATE_LIMIT_ADDRESS=1000000/60 PAIRORA_RATE_LIMIT_SIGN_IN=1000000/60
  exec "$root/backend/scripts/node" server.js
) >"$PAIRORA_STACK_DIR/logs/four.log" 2>&1 &
four_pid=$!
for _ in $(seq 1 120); do
  # Processes answering: each request on a connection of its own goes to the next one.
  n=$("$root/backend/scripts/node" -e '
    const http = require("http");
    const get = () => new Promise(r => http.get(process.argv[1], { agent: false }, res => {
      let t = ""; res.on("data", d => (t += d)); res.on("end", () => r(JSON.parse(t).process));
    }).on("error", () => r(null)));
    (async () => { const s = new Set(); for (let i = 0; i < 16; i++) s.add(await get()); s.delete(null); console.log(s.size); })();
  ' "http://127.0.0.1:$four_port/health")
  [[ $n -ge 4 ]] && break
  kill -0 "$four_pid" 2>/dev/null || { cat "$PAIRORA_STACK_DIR/logs/four.log" >&2; exit 1; }
  sleep 0.5
done
[[ $n -ge 4 ]] || { echo "load: the four-process server did not come up" >&2; exit 1; }
echo "load: one process on $PAIRORA_PARSE_URL, four on http://127.0.0.1:$four_port ($(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg), synchronous_commit ${PAIRORA_LOAD_SYNCHRONOUS_COMMIT:-on})" >&2

export PAIRORA_BENCH_ENDPOINTS="1=$PAIRORA_PARSE_URL,4=http://127.0.0.1:$four_port"
"$bench" --benchmark_filter=BM_LoadRun --benchmark_counters_tabular=true "$@"

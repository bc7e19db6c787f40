# A deployment of several machines in network namespaces of this run's own (sourced by run.sh
# and bench/parse/hosts.sh; needs root). One bridge, in a namespace of its own, joins:
#   db      10.77.0.2   PostgreSQL 15 (:5432) and PgBouncer in transaction mode (:6432)
#   redis   10.77.0.3   Redis (:6379, with a password)
#   hN      10.77.0.1N  Parse Server hosts (:1337), each PAIRORA_PARSE_WORKERS processes
#   client  10.77.0.100 and up: the addresses the clients send from
# Nothing is added to the machine's own network: every address lives only inside these
# namespaces, and net_down removes them with everything that runs there.
#
#   net_up SCRATCH HOSTS WORKERS CLIENT_ADDRESSES   (then run things with net_client CMD...)
#   net_down
# net_up sets NET_HOST_URLS (comma-separated), NET_HOST_PIDS (the hosts' server.js, in order),
# NET_CLIENT_ADDRESSES, NET_APP_ID, NET_REST_KEY, NET_MASTER_KEY, NET_REDIS_PID_FILE. Each host's server gets the
# caller's PAIRORA_RATE_LIMIT_* variables.

NET_SUBNET=10.77.0
net_prefix=pairora-$$
net_spaces=()
net_scratch=

net_say() { echo "network: $*" >&2; }
net_key() { LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 40 || true; }

# A namespace on the bridge with these addresses (the first is its own).
net_node() {
  local name=$1 ns=$net_prefix-$1
  shift
  ip netns add "$ns"
  net_spaces+=("$ns")
  ip -n "$ns" link set lo up
  ip -n "$net_prefix-sw" link add "$name" type veth peer name eth0 netns "$ns"
  ip -n "$net_prefix-sw" link set "$name" master br0 up
  local address
  for address in "$@"; do ip -n "$ns" addr add "$address/24" dev eth0; done
  ip -n "$ns" link set eth0 up
}

net_in() {
  local ns=$net_prefix-$1
  shift
  ip netns exec "$ns" "$@"
}

net_client() { net_in client "$@"; }

# Whether the host's /health answers, asked from the client namespace.
net_host_healthy() {
  net_client "$NET_NODE" -e '
    fetch(process.argv[1], { signal: AbortSignal.timeout(1000) })
      .then(r => process.exit(r.status === 200 ? 0 : 1), () => process.exit(1));' "$1/health" 2>/dev/null
}

net_up() {
  local scratch=$1 hosts=$2 workers=$3 clients=$4
  local here pg_bin i
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  local backend
  backend=$(cd "$here/../.." && pwd)
  # shellcheck source=backend/scripts/common.sh
  source "$backend/scripts/common.sh"
  NET_NODE=$(select_node) || return 1
  pg_bin=$(pg_bindir) || { net_say "PostgreSQL 15 is missing"; return 1; }
  net_scratch=$scratch
  mkdir -p "$scratch"
  chmod 711 "$scratch"

  ip netns add "$net_prefix-sw"
  net_spaces+=("$net_prefix-sw")
  ip -n "$net_prefix-sw" link add br0 type bridge
  ip -n "$net_prefix-sw" link set br0 up
  net_node db "$NET_SUBNET.2"
  net_node redis "$NET_SUBNET.3"
  for ((i = 1; i <= hosts; i++)); do net_node "h$i" "$NET_SUBNET.$((10 + i))"; done
  NET_CLIENT_ADDRESSES=
  local client_addresses=()
  for ((i = 0; i < clients; i++)); do client_addresses+=("$NET_SUBNET.$((100 + i))"); done
  net_node client "${client_addresses[@]}"
  NET_CLIENT_ADDRESSES=$(IFS=,; echo "${client_addresses[*]}")

  NET_APP_ID=$(net_key) NET_REST_KEY=$(net_key) NET_MASTER_KEY=$(net_key)
  local db_password redis_password
  db_password=$(net_key) redis_password=$(net_key)

  # ---- the database machine: PostgreSQL, PgBouncer in front ----
  local pg=$scratch/pg
  mkdir -p "$pg/data" "$pg/sock"
  printf '%s\n' "$db_password" >"$pg/pwfile"
  printf '"postgres" "%s"\n' "$db_password" >"$pg/userlist.txt"
  cat >"$pg/pgbouncer.ini" <<EOF
[databases]
pairora = host=127.0.0.1 port=5432 dbname=pairora

[pgbouncer]
listen_addr = $NET_SUBNET.2
listen_port = 6432
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $pg/userlist.txt
pool_mode = transaction
default_pool_size = 40
max_db_connections = 80
max_client_conn = 4000
server_reset_query =
logfile = $pg/pgbouncer.log
pidfile = $pg/pgbouncer.pid
EOF
  chown -R postgres "$pg"
  chmod 700 "$pg"
  local as_pg=(su postgres -s /bin/sh -c)
  "${as_pg[@]}" "'$pg_bin/initdb' -D '$pg/data' -U postgres -A scram-sha-256 --pwfile='$pg/pwfile' -E UTF8 --locale=C.UTF-8" >"$scratch/initdb.log" 2>&1 ||
    { net_say "initdb failed: $(tail -n 3 "$scratch/initdb.log")"; return 1; }
  net_in db "${as_pg[@]}" "'$pg_bin/pg_ctl' -D '$pg/data' -l '$pg/postgresql.log' -w -t 60 -o \"-p 5432 -k '$pg/sock' -c listen_addresses=127.0.0.1 -c max_connections=100\" start" >/dev/null ||
    { net_say "PostgreSQL did not start: $(tail -n 3 "$pg/postgresql.log")"; return 1; }
  PGPASSWORD=$db_password net_in db "$pg_bin/createdb" -h 127.0.0.1 -p 5432 -U postgres pairora || return 1
  net_in db "${as_pg[@]}" "'$(pgbouncer_program)' -d -q '$pg/pgbouncer.ini'" || { net_say "PgBouncer did not start: $(tail -n 3 "$pg/pgbouncer.log")"; return 1; }

  # ---- the Redis machine ----
  mkdir -p "$scratch/redis"
  cat >"$scratch/redis/redis.conf" <<EOF
bind $NET_SUBNET.3
port 6379
protected-mode yes
requirepass $redis_password
daemonize yes
pidfile $scratch/redis/redis.pid
logfile $scratch/redis/redis.log
dir $scratch/redis
save ""
appendonly no
EOF
  net_in redis redis-server "$scratch/redis/redis.conf" || { net_say "Redis did not start"; return 1; }
  NET_REDIS_PID_FILE=$scratch/redis/redis.pid

  # ---- the Parse Server hosts, started together as machines booting at once ----
  NET_HOST_URLS=
  NET_HOST_PIDS=
  local urls=() pids=()
  for ((i = 1; i <= hosts; i++)); do
    local address=$NET_SUBNET.$((10 + i))
    (
      cd "$backend"
      exec env -i PATH="$PATH" NODE_ENV=production \
        PAIRORA_PARSE_APP_ID="$NET_APP_ID" PAIRORA_PARSE_REST_KEY="$NET_REST_KEY" PAIRORA_PARSE_MASTER_KEY="$NET_MASTER_KEY" \
        PAIRORA_PARSE_DATABASE_URI="postgres://postgres:$db_password@$NET_SUBNET.2:6432/pairora" \
        PAIRORA_PARSE_DATABASE_POOLING=transaction \
        PAIRORA_REDIS_URL="redis://:$redis_password@$NET_SUBNET.3:6379" \
        PAIRORA_PARSE_HOST="$address" PAIRORA_PARSE_PORT=1337 PAIRORA_PARSE_WORKERS="$workers" \
        PAIRORA_PARSE_LOGS=- \
        ${PAIRORA_RATE_LIMIT_SESSION:+PAIRORA_RATE_LIMIT_SESSION=$PAIRORA_RATE_LIMIT_SESSION} \
        ${PAIRORA_RATE_LIMIT_ADDRESS:+PAIRORA_RATE_LIMIT_ADDRESS=$PAIRORA_RATE_LIMIT_ADDRESS} \
        ${PAIRORA_RATE_LIMIT_SIGN_IN:+PAIRORA_RATE_LIMIT_SIGN_IN=$PAIRORA_RATE_LIMIT_SIGN_IN} \
        ip netns exec "$net_prefix-h$i" "$NET_NODE" server.js
    ) >"$scratch/h$i.log" 2>&1 &
    pids+=("$!")
    # Ended by net_down or by a test, not waited for here.
    disown "$!"
    urls+=("http://$address:1337")
  done
  NET_HOST_URLS=$(IFS=,; echo "${urls[*]}")
  NET_HOST_PIDS=$(IFS=,; echo "${pids[*]}")
  local url up
  for i in "${!urls[@]}"; do
    url=${urls[$i]}
    up=0
    for _ in $(seq 1 300); do
      if net_host_healthy "$url"; then up=1; break; fi
      kill -0 "${pids[$i]}" 2>/dev/null || break
      sleep 0.2
    done
    ((up)) || { net_say "host h$((i + 1)) did not come up:"; tail -n 20 "$scratch/h$((i + 1)).log" >&2; return 1; }
  done
  net_say "$hosts hosts of $workers process(es) on PostgreSQL through PgBouncer and Redis, clients from $NET_CLIENT_ADDRESSES"
}

# Ends everything in the namespaces and removes them.
net_down() {
  local ns pid
  for ns in "${net_spaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -TERM "$pid" 2>/dev/null || true; done
  done
  for _ in $(seq 1 50); do
    local left=0
    for ns in "${net_spaces[@]}"; do [[ -z $(ip netns pids "$ns" 2>/dev/null) ]] || left=1; done
    ((left)) || break
    sleep 0.2
  done
  for ns in "${net_spaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
  done
  net_spaces=()
  [[ -z $net_scratch ]] || rm -rf "$net_scratch"
}

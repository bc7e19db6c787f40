#!/usr/bin/env bash
# Starts the backend stack: PostgreSQL 15 and Parse Server with the game's cloud functions (and,
# when asked, Redis and PgBouncer), all on loopback. Whatever already runs for this stack folder
# is left running. Waits until Parse Server answers /1/health, then prints the variables the game
# and the tests read, as shell `export` lines on standard output (and nothing else there;
# messages go to standard error):
#   eval "$(backend/scripts/start.sh --test)"
#
# --test       a throwaway stack: a fresh cluster and random keys under $PAIRORA_STACK_DIR
#              (default build/stack-test), free ports picked at start, with Redis and PgBouncer.
# (none)       the local stack for play and development: under $PAIRORA_STACK_DIR or
#              ~/.local/share/pairora-stack, PostgreSQL on 55432 and Parse Server on 1337 (other
#              free ports, named on the terminal, when another program holds those); the keys
#              come from the game's settings file ($PAIRORA_SETTINGS, else
#              $XDG_CONFIG_HOME/pairora/settings.conf, else ~/.config/pairora/settings.conf; the
#              PAIRORA_PARSE_APP_ID and PAIRORA_PARSE_REST_KEY variables override it), which is
#              created with generated keys (mode 600) when missing. The master key and the
#              database password stay in the stack folder.
# --redis      also Redis (on 56379), holding the rate limits and Parse Server's cache, as a
#              deployment of several processes needs; the test stack always has it.
# --pgbouncer  also PgBouncer (on 56432) in transaction mode between Parse Server and
#              PostgreSQL; the test stack always has it.
set -euo pipefail
# Everything the stack writes (its state, keys and logs) is for this user only.
umask 077

here=$(cd "$(dirname "$0")" && pwd)
backend=$(dirname "$here")
root=$(dirname "$backend")

say() { echo "backend: $*" >&2; }
die() { say "$*"; exit 1; }

test_mode=0
use_redis=0
use_pgbouncer=0
for arg in "$@"; do
  case "$arg" in
    --test) test_mode=1 ;;
    --redis) use_redis=1 ;;
    --pgbouncer) use_pgbouncer=1 ;;
    -h | --help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 0 ;;
    *) die "unknown option $arg" ;;
  esac
done
if ((test_mode)); then use_redis=1 use_pgbouncer=1; fi

# shellcheck source=backend/scripts/common.sh
source "$here/common.sh"

stack=$(stack_folder "$test_mode" "$root")
mkdir -p "$stack"
stack=$(cd "$stack" && pwd)
# Others may pass through (the PostgreSQL user reaches its cluster) but not list or read.
chmod 711 "$stack"

node=$(select_node) || die "no Node.js that Parse Server accepts (scripts/setup.sh installs one)"
[[ -d $backend/node_modules/parse-server ]] || die "the backend's npm packages are missing: run scripts/setup.sh (npm ci in backend/)"
pg_bin=$(pg_bindir) || die "PostgreSQL 15 is missing (Debian package postgresql)"
if ((use_redis)); then
  command -v redis-server >/dev/null && command -v redis-cli >/dev/null ||
    die "Redis is missing (Debian package redis-server; scripts/setup.sh installs it)"
fi
if ((use_pgbouncer)); then
  pgbouncer_program >/dev/null || die "PgBouncer is missing (Debian package pgbouncer; scripts/setup.sh installs it)"
fi

random_key() { LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 40 || true; }
free_port() { "$node" -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});'; }
# Whether this user can listen on 127.0.0.1:PORT now.
port_free() {
  "$node" -e 'const s=require("net").createServer();s.once("error",()=>process.exit(1));s.listen(+process.argv[1],"127.0.0.1",()=>s.close(()=>process.exit(0)));' "$1" 2>/dev/null
}
# The port of a part of the local stack that is not running yet: the one it had last time, else
# its default, else a free one, said on the terminal (a second stack beside the first, or another
# program on a default port, never makes the start fail).
pick_port() {
  local what=$1 recorded=$2 default=$3 port
  for port in $recorded $default; do
    if port_free "$port"; then
      echo "$port"
      return 0
    fi
  done
  port=$(free_port)
  if [[ -n $recorded && $recorded != "$default" ]]; then
    say "ports $recorded and $default are taken by another program: $what on 127.0.0.1:$port instead"
  else
    say "port $default is taken by another program: $what on 127.0.0.1:$port instead"
  fi
  echo "$port"
}

# ---- the stack's own state: ports, keys and where the cluster lives ----
state=$stack/stack.env
running=0
if [[ -f $state ]] && stack_running "$stack"; then running=1; fi
# The parts the running Parse Server was started with; another choice restarts it.
parts="redis=$use_redis pgbouncer=$use_pgbouncer"
if ((running)) && [[ $(cat "$stack/run/parse.parts" 2>/dev/null || true) != "$parts" ]]; then
  running=0
  if ((!test_mode)); then
    say "restarting Parse Server ($parts)"
    stop_pid "$stack/run/parse.pid"
  fi
fi

fresh_test=0
if ((test_mode)); then
  if ((running)); then
    say "test stack already running in $stack"
    # shellcheck disable=SC1090
    source "$state"
  else
    fresh_test=1
    stop_stack "$stack" 2>/dev/null || true
    rm -rf "$stack/logs" "$stack/run" "$stack/redis"
    APP_ID=$(random_key)
    REST_KEY=$(random_key)
    MASTER_KEY=$(random_key)
    DB_PASSWORD=$(random_key)
    REDIS_PASSWORD=$(random_key)
  fi
else
  settings=$(settings_file)
  # The master key and the passwords stay with the stack, never in the game's settings.
  MASTER_KEY=$(state_value "$state" MASTER_KEY)
  DB_PASSWORD=$(state_value "$state" DB_PASSWORD)
  REDIS_PASSWORD=$(state_value "$state" REDIS_PASSWORD)
  PG_HOME=$(state_value "$state" PG_HOME)
  [[ -n $MASTER_KEY ]] || MASTER_KEY=$(random_key)
  [[ -n $REDIS_PASSWORD ]] || REDIS_PASSWORD=$(random_key)
  if [[ -z $DB_PASSWORD ]]; then
    [[ -z $PG_HOME || ! -f $PG_HOME/data/PG_VERSION ]] ||
      die "$state lost the database password of the cluster in $PG_HOME; stop the stack and remove $stack to start afresh"
    DB_PASSWORD=$(random_key)
  fi
fi

# Sign-in through the development social network: the profiles in docs/dev-network (play.sh
# --player) and, for a test stack, the folder in which tests put profiles of their own. A test
# stack signs in every test's players from loopback, so its limits per address are wide (the
# session's limit too: it counts a request without a session by its address).
if ((test_mode)); then
  mkdir -p "$stack/dev-network"
  DEV_NETWORK=$stack/dev-network,$root/docs/dev-network
  RATE_LIMIT_SESSION=${PAIRORA_RATE_LIMIT_SESSION:-1000000/60}
  RATE_LIMIT_ADDRESS=${PAIRORA_RATE_LIMIT_ADDRESS:-1000000/60}
  RATE_LIMIT_SIGN_IN=${PAIRORA_RATE_LIMIT_SIGN_IN:-1000000/60}
else
  RATE_LIMIT_SESSION=${PAIRORA_RATE_LIMIT_SESSION:-}
  DEV_NETWORK=${PAIRORA_DEV_NETWORK:-$root/docs/dev-network}
  RATE_LIMIT_ADDRESS=${PAIRORA_RATE_LIMIT_ADDRESS:-}
  RATE_LIMIT_SIGN_IN=${PAIRORA_RATE_LIMIT_SIGN_IN:-}
fi
# With PgBouncer in front, however many server processes the tests start share its few
# connections; without it each process keeps pools of its own on PostgreSQL.
if ((use_pgbouncer)); then PG_MAX_CONNECTIONS=100; else PG_MAX_CONNECTIONS=${PAIRORA_PG_MAX_CONNECTIONS:-300}; fi

# The cluster's folder (data, socket, log, PgBouncer's files) belongs to the user that runs
# PostgreSQL.
pg_user=$(pg_run_user)
PG_HOME=${PG_HOME:-}
if [[ -z $PG_HOME ]]; then
  PG_HOME=$stack/pg
  if [[ $pg_user != "$(id -un)" ]] && ! su "$pg_user" -s /bin/sh -c "test -x '$stack'" 2>/dev/null; then
    # A home folder closed to others: keep the cluster where the PostgreSQL user may go.
    PG_HOME=/var/lib/pairora-stack/$(printf '%s' "$stack" | sha256sum | head -c 16)
  fi
fi
if [[ $PG_HOME == /var/lib/pairora-stack/* ]]; then
  # Passable but not listable for the PostgreSQL user (this script's umask would close it).
  mkdir -p /var/lib/pairora-stack
  chmod 711 /var/lib/pairora-stack
fi
if ((fresh_test)); then rm -rf "$PG_HOME"; fi
PG_DATA=$PG_HOME/data
as_pg() { if [[ $pg_user == "$(id -un)" ]]; then sh -c "$1"; else su "$pg_user" -s /bin/sh -c "$1"; fi; }
pg_running() { [[ -f $PG_DATA/PG_VERSION ]] && as_pg "'$pg_bin/pg_ctl' -D '$PG_DATA' status" >/dev/null 2>&1; }
bouncer_dir=$PG_HOME/pgbouncer
bouncer_running() { pid_alive "$bouncer_dir/pgbouncer.pid"; }
redis_running() { pid_alive "$stack/run/redis.pid"; }

# ---- ports ----
if ((fresh_test)); then
  # Every part on a port of its own, free now.
  taken=" "
  for var in PG_PORT PARSE_PORT REDIS_PORT PGBOUNCER_PORT; do
    port=$(free_port)
    while [[ $taken == *" $port "* ]]; do port=$(free_port); done
    taken+="$port "
    printf -v "$var" '%s' "$port"
  done
elif ((!test_mode)); then
  if pg_running; then PG_PORT=$(state_value "$state" PG_PORT); else PG_PORT=$(pick_port PostgreSQL "$(state_value "$state" PG_PORT)" 55432); fi
  if ((running)); then PARSE_PORT=$(state_value "$state" PARSE_PORT); else PARSE_PORT=$(pick_port "Parse Server" "$(state_value "$state" PARSE_PORT)" 1337); fi
  REDIS_PORT=$(state_value "$state" REDIS_PORT)
  if ((use_redis)) && ! redis_running; then REDIS_PORT=$(pick_port Redis "$REDIS_PORT" 56379); fi
  PGBOUNCER_PORT=$(state_value "$state" PGBOUNCER_PORT)
  if ((use_pgbouncer)) && ! bouncer_running; then PGBOUNCER_PORT=$(pick_port PgBouncer "$PGBOUNCER_PORT" 56432); fi
fi
REDIS_PORT=${REDIS_PORT:-}
PGBOUNCER_PORT=${PGBOUNCER_PORT:-}

if ((!test_mode)); then
  if [[ ! -f $settings ]]; then
    say "creating the settings file $settings (mode 600) with generated keys"
    mkdir -p "$(dirname "$settings")"
    (
      umask 077
      {
        echo "# Pairora deployment settings (local development stack). Keep this file private."
        echo "parse_url = http://127.0.0.1:$PARSE_PORT"
        echo "parse_app_id = $(random_key)"
        echo "parse_rest_key = $(random_key)"
        echo "facebook_app_id = $(LC_ALL=C tr -dc '0-9' </dev/urandom | head -c 15 || true)"
        echo "graph_url = https://graph.facebook.com"
        echo "support_email = support@pairora.invalid"
      } >"$settings"
    )
  fi
  APP_ID=${PAIRORA_PARSE_APP_ID:-$(settings_value "$settings" parse_app_id)}
  REST_KEY=${PAIRORA_PARSE_REST_KEY:-$(settings_value "$settings" parse_rest_key)}
  if [[ -z $APP_ID || -z $REST_KEY ]]; then
    die "$settings has no parse_app_id or parse_rest_key; add them (40 letters and digits each) or remove the file to have one made"
  fi
  [[ $APP_ID =~ ^[A-Za-z0-9]{40}$ && $REST_KEY =~ ^[A-Za-z0-9]{40}$ ]] ||
    die "parse_app_id and parse_rest_key in $settings must be 40 letters and digits each"
  named_url=$(settings_value "$settings" parse_url)
  if [[ -n $named_url && $named_url != "http://127.0.0.1:$PARSE_PORT" ]]; then
    say "$settings names parse_url = $named_url; this stack serves http://127.0.0.1:$PARSE_PORT, which the exports below (eval, ./scripts/play.sh) give the game"
  fi
fi

(
  umask 077
  cat >"$state" <<EOF
PG_PORT=$PG_PORT
PARSE_PORT=$PARSE_PORT
REDIS_PORT=$REDIS_PORT
PGBOUNCER_PORT=$PGBOUNCER_PORT
PG_HOME=$PG_HOME
APP_ID=$APP_ID
REST_KEY=$REST_KEY
MASTER_KEY=$MASTER_KEY
DB_PASSWORD=$DB_PASSWORD
REDIS_PASSWORD=$REDIS_PASSWORD
DEV_NETWORK=$DEV_NETWORK
RATE_LIMIT_SESSION=$RATE_LIMIT_SESSION
RATE_LIMIT_ADDRESS=$RATE_LIMIT_ADDRESS
RATE_LIMIT_SIGN_IN=$RATE_LIMIT_SIGN_IN
WEB_ORIGINS=${PAIRORA_WEB_ORIGINS:-http://127.0.0.1:$PARSE_PORT}
EOF
  # What the server processes use, for the tests that start servers of their own on this stack.
  if ((use_redis)); then echo "REDIS_URL=redis://:$REDIS_PASSWORD@127.0.0.1:$REDIS_PORT"; else echo "REDIS_URL="; fi
  if ((use_pgbouncer)); then
    printf '%s\n' "DATABASE_PORT=$PGBOUNCER_PORT" "DATABASE_POOLING=transaction"
  else
    printf '%s\n' "DATABASE_PORT=$PG_PORT" "DATABASE_POOLING=session"
  fi
) >>"$state"

mkdir -p "$stack/logs" "$stack/run"
# Logs of an earlier start may have been written for anyone to read.
chmod -R go-rwx "$stack/logs" "$stack/run"
# The master key reaches the server as a file of the stack, never through its environment.
(umask 077 && printf '%s\n' "$MASTER_KEY" >"$stack/run/master.key")

# The lines of a log that tell why a program did not start, for the terminal.
why_from_log() { grep -E 'FATAL|ERROR|error|Address already in use|could not' "$1" 2>/dev/null | tail -n 3 | sed 's/^/  /' >&2 || true; }

# ---- PostgreSQL ----
pg_sock=$PG_HOME/sock
if [[ ! -f $PG_DATA/PG_VERSION ]]; then
  say "creating a PostgreSQL cluster in $PG_DATA"
  mkdir -p "$PG_DATA" "$pg_sock"
  pwfile=$PG_HOME/pwfile
  (umask 077 && printf '%s\n' "$DB_PASSWORD" >"$pwfile")
  chmod 700 "$PG_HOME"
  chown -R "$pg_user" "$PG_HOME"
  as_pg "'$pg_bin/initdb' -D '$PG_DATA' -U postgres -A scram-sha-256 --pwfile='$pwfile' -E UTF8 --locale=C.UTF-8" >"$stack/logs/initdb.log" 2>&1 ||
    { rm -f "$pwfile"; die "initdb failed; see $stack/logs/initdb.log"; }
  rm -f "$pwfile"
fi
mkdir -p "$pg_sock"
chown "$pg_user" "$pg_sock" "$PG_HOME"
pg_log=$PG_HOME/postgresql.log
if pg_running; then
  say "PostgreSQL already running ($PG_DATA)"
else
  say "starting PostgreSQL on 127.0.0.1:$PG_PORT"
  log_start=0
  [[ ! -f $pg_log ]] || log_start=$(wc -l <"$pg_log")
  if ! as_pg "'$pg_bin/pg_ctl' -D '$PG_DATA' -l '$pg_log' -w -t 60 -o \"-p $PG_PORT -k '$pg_sock' -c listen_addresses=127.0.0.1 -c max_connections=$PG_MAX_CONNECTIONS\" start" >/dev/null 2>&1; then
    say "PostgreSQL did not start on 127.0.0.1:$PG_PORT:"
    tail -n +"$((log_start + 1))" "$pg_log" >"$stack/logs/postgresql-start.log" 2>/dev/null || true
    why_from_log "$stack/logs/postgresql-start.log"
    die "(the whole log: $pg_log)"
  fi
fi
export PGPASSWORD=$DB_PASSWORD
if ! "$pg_bin/psql" -h 127.0.0.1 -p "$PG_PORT" -U postgres -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname='pairora'" | grep -q 1; then
  "$pg_bin/createdb" -h 127.0.0.1 -p "$PG_PORT" -U postgres pairora >&2 || die "could not create the database"
fi

# ---- PgBouncer: transaction pooling between the server processes and PostgreSQL ----
db_port=$PG_PORT
if ((use_pgbouncer)); then
  db_port=$PGBOUNCER_PORT
  if bouncer_running; then
    say "PgBouncer already running on 127.0.0.1:$PGBOUNCER_PORT"
  else
    say "starting PgBouncer on 127.0.0.1:$PGBOUNCER_PORT (transaction pooling)"
    mkdir -p "$bouncer_dir"
    (umask 077 && printf '"postgres" "%s"\n' "$DB_PASSWORD" >"$bouncer_dir/userlist.txt")
    (
      umask 077
      cat >"$bouncer_dir/pgbouncer.ini" <<EOF
[databases]
pairora = host=127.0.0.1 port=$PG_PORT dbname=pairora

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $PGBOUNCER_PORT
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $bouncer_dir/userlist.txt
pool_mode = transaction
default_pool_size = 40
max_db_connections = 80
max_client_conn = 4000
server_reset_query =
logfile = $bouncer_dir/pgbouncer.log
pidfile = $bouncer_dir/pgbouncer.pid
EOF
    )
    chown -R "$pg_user" "$bouncer_dir"
    : >"$bouncer_dir/pgbouncer.log" && chown "$pg_user" "$bouncer_dir/pgbouncer.log"
    as_pg "'$(pgbouncer_program)' -d -q '$bouncer_dir/pgbouncer.ini'" >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
      "$pg_bin/psql" -h 127.0.0.1 -p "$PGBOUNCER_PORT" -U postgres -d pairora -tAc 'SELECT 1' >/dev/null 2>&1 && break
      sleep 0.2
    done
    if ! "$pg_bin/psql" -h 127.0.0.1 -p "$PGBOUNCER_PORT" -U postgres -d pairora -tAc 'SELECT 1' >/dev/null 2>&1; then
      say "PgBouncer did not start on 127.0.0.1:$PGBOUNCER_PORT:"
      why_from_log "$bouncer_dir/pgbouncer.log"
      die "(the whole log: $bouncer_dir/pgbouncer.log)"
    fi
  fi
fi
unset PGPASSWORD

# ---- Redis: the rate limits and Parse Server's cache, one for every server process ----
redis_url=
if ((use_redis)); then
  redis_url="redis://:$REDIS_PASSWORD@127.0.0.1:$REDIS_PORT"
  if redis_running; then
    say "Redis already running on 127.0.0.1:$REDIS_PORT"
  else
    say "starting Redis on 127.0.0.1:$REDIS_PORT"
    mkdir -p "$stack/redis"
    # A cache and counters that may be lost: nothing is written to disk.
    (
      umask 077
      cat >"$stack/redis/redis.conf" <<EOF
bind 127.0.0.1
port $REDIS_PORT
protected-mode yes
requirepass $REDIS_PASSWORD
daemonize yes
pidfile $stack/run/redis.pid
logfile $stack/logs/redis.log
dir $stack/redis
save ""
appendonly no
EOF
    )
    redis-server "$stack/redis/redis.conf" >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
      [[ $(REDISCLI_AUTH=$REDIS_PASSWORD redis-cli -h 127.0.0.1 -p "$REDIS_PORT" ping 2>/dev/null) == PONG ]] && break
      sleep 0.1
    done
    if [[ $(REDISCLI_AUTH=$REDIS_PASSWORD redis-cli -h 127.0.0.1 -p "$REDIS_PORT" ping 2>/dev/null) != PONG ]]; then
      say "Redis did not start on 127.0.0.1:$REDIS_PORT:"
      why_from_log "$stack/logs/redis.log"
      die "(the whole log: $stack/logs/redis.log)"
    fi
  fi
fi

# ---- Parse Server ----
parse_pid_file=$stack/run/parse.pid
health() { parse_healthy "$PARSE_PORT"; }
# The web page (PAIRORA_WEB_ROOT, scripts/web/build.sh) is served by the server at /play/: a
# server started without it is started again with it.
serves_page() {
  [[ -z ${PAIRORA_WEB_ROOT:-} ]] || "$node" -e '
    fetch(process.argv[1], { signal: AbortSignal.timeout(2000) })
      .then(r => process.exit(r.ok ? 0 : 1), () => process.exit(1));' "http://127.0.0.1:$PARSE_PORT/play/" 2>/dev/null
}
if ((running)) && serves_page; then
  say "Parse Server already running on 127.0.0.1:$PARSE_PORT"
else
  if pid_alive "$parse_pid_file"; then stop_pid "$parse_pid_file"; fi
  say "starting Parse Server on 127.0.0.1:$PARSE_PORT"
  (
    cd "$backend"
    export PAIRORA_PARSE_APP_ID=$APP_ID PAIRORA_PARSE_REST_KEY=$REST_KEY PAIRORA_PARSE_MASTER_KEY_FILE=$stack/run/master.key
    unset PAIRORA_PARSE_MASTER_KEY
    export PAIRORA_DEV_NETWORK=$DEV_NETWORK
    [[ -z $RATE_LIMIT_SESSION ]] || export PAIRORA_RATE_LIMIT_SESSION=$RATE_LIMIT_SESSION
    [[ -z $RATE_LIMIT_ADDRESS ]] || export PAIRORA_RATE_LIMIT_ADDRESS=$RATE_LIMIT_ADDRESS
    [[ -z $RATE_LIMIT_SIGN_IN ]] || export PAIRORA_RATE_LIMIT_SIGN_IN=$RATE_LIMIT_SIGN_IN
    export PAIRORA_PARSE_DATABASE_URI="postgres://postgres:$DB_PASSWORD@127.0.0.1:$db_port/pairora"
    if ((use_pgbouncer)); then export PAIRORA_PARSE_DATABASE_POOLING=transaction; else unset PAIRORA_PARSE_DATABASE_POOLING; fi
    # Its password too reaches the server as a file of the stack, like the master key.
    unset PAIRORA_REDIS_URL PAIRORA_REDIS_URL_FILE
    if [[ -n $redis_url ]]; then
      (umask 077 && printf '%s\n' "$redis_url" >"$stack/run/redis.url")
      export PAIRORA_REDIS_URL_FILE=$stack/run/redis.url
    fi
    export PAIRORA_PARSE_PORT=$PARSE_PORT PAIRORA_PARSE_HOST=127.0.0.1 PAIRORA_PARSE_LOGS=$stack/logs/parse
    export PAIRORA_PARSE_PID_FILE=$parse_pid_file
    export NODE_ENV=production
    rm -f "$parse_pid_file"
    setsid "$node" server.js </dev/null >>"$stack/logs/parse-server.log" 2>&1 &
    # server.js writes its own pid; this one serves until it does.
    echo $! >"$parse_pid_file.start"
  )
  for _ in $(seq 1 120); do
    if health; then break; fi
    if ! pid_alive "$parse_pid_file" && ! pid_alive "$parse_pid_file.start"; then
      say "Parse Server stopped while starting:"
      why_from_log "$stack/logs/parse-server.log"
      die "(the whole log: $stack/logs/parse-server.log)"
    fi
    sleep 0.5
  done
  rm -f "$parse_pid_file.start"
  health || die "Parse Server did not answer /1/health within 60 s; see $stack/logs/parse-server.log"
  echo "$parts" >"$stack/run/parse.parts"
fi
extras=
if ((use_pgbouncer)); then extras+=" through PgBouncer 127.0.0.1:$PGBOUNCER_PORT"; fi
if ((use_redis)); then extras+=", Redis 127.0.0.1:$REDIS_PORT"; fi
say "stack ready: Parse Server http://127.0.0.1:$PARSE_PORT/1 on PostgreSQL 127.0.0.1:$PG_PORT$extras"

printf 'export PAIRORA_PARSE_URL=%q\n' "http://127.0.0.1:$PARSE_PORT"
[[ -z ${PAIRORA_WEB_ROOT:-} ]] || printf 'export PAIRORA_WEB_URL=%q\n' "http://127.0.0.1:$PARSE_PORT/play/"
printf 'export PAIRORA_PARSE_APP_ID=%q\n' "$APP_ID"
printf 'export PAIRORA_PARSE_REST_KEY=%q\n' "$REST_KEY"

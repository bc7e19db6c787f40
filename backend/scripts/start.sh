#!/usr/bin/env bash
# Starts the backend stack: PostgreSQL 15 and Parse Server with the game's cloud functions, both
# on loopback. Whatever already runs for this stack folder is left running. Waits until Parse
# Server answers /1/health, then prints the variables the game and the tests read, as shell
# `export` lines on standard output (and nothing else there; messages go to standard error):
#   eval "$(backend/scripts/start.sh --test)"
#
# --test  a throwaway stack: a fresh cluster and random keys under $PAIRORA_STACK_DIR
#         (default build/stack-test), free ports picked at start.
# (none)  the local stack for play and development: under $PAIRORA_STACK_DIR or
#         ~/.local/share/pairora-stack, PostgreSQL on 55432 and Parse Server on 1337; the keys
#         come from the game's settings file ($PAIRORA_SETTINGS, else
#         $XDG_CONFIG_HOME/pairora/settings.conf, else ~/.config/pairora/settings.conf; the
#         PAIRORA_PARSE_APP_ID and PAIRORA_PARSE_REST_KEY variables override it), which is created
#         with generated keys (mode 600) when missing. The master key and the database password
#         stay in the stack folder.
set -euo pipefail
# Everything the stack writes (its state, keys and logs) is for this user only.
umask 077

here=$(cd "$(dirname "$0")" && pwd)
backend=$(dirname "$here")
root=$(dirname "$backend")

say() { echo "backend: $*" >&2; }
die() { say "$*"; exit 1; }

test_mode=0
for arg in "$@"; do
  case "$arg" in
    --test) test_mode=1 ;;
    -h | --help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 0 ;;
    *) die "unknown option $arg" ;;
  esac
done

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

random_key() { LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 40 || true; }
free_port() { "$node" -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});'; }

# ---- the stack's own state: ports, keys and where the cluster lives ----
state=$stack/stack.env
running=0
if [[ -f $state ]] && stack_running "$stack"; then running=1; fi

if ((test_mode)); then
  if ((running)); then
    say "test stack already running in $stack"
    # shellcheck disable=SC1090
    source "$state"
  else
    stop_stack "$stack" 2>/dev/null || true
    rm -rf "$stack/logs" "$stack/run"
    PG_PORT=$(free_port)
    PARSE_PORT=$(free_port)
    while [[ $PARSE_PORT == "$PG_PORT" ]]; do PARSE_PORT=$(free_port); done
    APP_ID=$(random_key)
    REST_KEY=$(random_key)
    MASTER_KEY=$(random_key)
    DB_PASSWORD=$(random_key)
  fi
else
  PG_PORT=55432
  PARSE_PORT=1337
  settings=$(settings_file)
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
  # The master key and the database password stay with the stack, never in the game's settings.
  MASTER_KEY=$(state_value "$state" MASTER_KEY)
  DB_PASSWORD=$(state_value "$state" DB_PASSWORD)
  PG_HOME=$(state_value "$state" PG_HOME)
  [[ -n $MASTER_KEY ]] || MASTER_KEY=$(random_key)
  if [[ -z $DB_PASSWORD ]]; then
    [[ -z $PG_HOME || ! -f $PG_HOME/data/PG_VERSION ]] ||
      die "$state lost the database password of the cluster in $PG_HOME; stop the stack and remove $stack to start afresh"
    DB_PASSWORD=$(random_key)
  fi
fi

# Sign-in through the development social network: the profiles in docs/dev-network (play.sh
# --player) and, for a test stack, the folder in which tests put profiles of their own. A test
# stack signs in every test's players from loopback, so its limits per address are wide.
if ((test_mode)); then
  mkdir -p "$stack/dev-network"
  DEV_NETWORK=$stack/dev-network,$root/docs/dev-network
  RATE_LIMIT_ADDRESS=${PAIRORA_RATE_LIMIT_ADDRESS:-1000000/60}
  RATE_LIMIT_SIGN_IN=${PAIRORA_RATE_LIMIT_SIGN_IN:-1000000/60}
  # Tests run many server processes of their own on this one cluster at once (each with its
  # connection pools), more than PostgreSQL's default of 100 connections holds.
  PG_MAX_CONNECTIONS=500
else
  DEV_NETWORK=${PAIRORA_DEV_NETWORK:-$root/docs/dev-network}
  RATE_LIMIT_ADDRESS=${PAIRORA_RATE_LIMIT_ADDRESS:-}
  RATE_LIMIT_SIGN_IN=${PAIRORA_RATE_LIMIT_SIGN_IN:-}
  PG_MAX_CONNECTIONS=100
fi

# The cluster's folder (data, socket, log) belongs to the user that runs PostgreSQL.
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
if ((test_mode && !running)); then rm -rf "$PG_HOME"; fi
PG_DATA=$PG_HOME/data

(
  umask 077
  cat >"$state" <<EOF
PG_PORT=$PG_PORT
PARSE_PORT=$PARSE_PORT
PG_HOME=$PG_HOME
APP_ID=$APP_ID
REST_KEY=$REST_KEY
MASTER_KEY=$MASTER_KEY
DB_PASSWORD=$DB_PASSWORD
DEV_NETWORK=$DEV_NETWORK
RATE_LIMIT_ADDRESS=$RATE_LIMIT_ADDRESS
RATE_LIMIT_SIGN_IN=$RATE_LIMIT_SIGN_IN
EOF
)

mkdir -p "$stack/logs" "$stack/run"
# Logs of an earlier start may have been written for anyone to read.
chmod -R go-rwx "$stack/logs" "$stack/run"
# The master key reaches the server as a file of the stack, never through its environment.
(umask 077 && printf '%s\n' "$MASTER_KEY" >"$stack/run/master.key")

# ---- PostgreSQL ----
as_pg() { if [[ $pg_user == "$(id -un)" ]]; then sh -c "$1"; else su "$pg_user" -s /bin/sh -c "$1"; fi; }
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
if as_pg "'$pg_bin/pg_ctl' -D '$PG_DATA' status" >/dev/null 2>&1; then
  say "PostgreSQL already running ($PG_DATA)"
else
  say "starting PostgreSQL on 127.0.0.1:$PG_PORT"
  as_pg "'$pg_bin/pg_ctl' -D '$PG_DATA' -l '$pg_log' -w -t 60 -o \"-p $PG_PORT -k '$pg_sock' -c listen_addresses=127.0.0.1 -c max_connections=$PG_MAX_CONNECTIONS\" start" >&2 ||
    die "PostgreSQL did not start; see $pg_log"
fi
export PGPASSWORD=$DB_PASSWORD
if ! "$pg_bin/psql" -h 127.0.0.1 -p "$PG_PORT" -U postgres -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname='pairora'" | grep -q 1; then
  "$pg_bin/createdb" -h 127.0.0.1 -p "$PG_PORT" -U postgres pairora >&2 || die "could not create the database"
fi
unset PGPASSWORD

# ---- Parse Server ----
parse_pid_file=$stack/run/parse.pid
health() { parse_healthy "$PARSE_PORT"; }
if pid_alive "$parse_pid_file" && health; then
  say "Parse Server already running on 127.0.0.1:$PARSE_PORT"
else
  if pid_alive "$parse_pid_file"; then stop_pid "$parse_pid_file"; fi
  say "starting Parse Server on 127.0.0.1:$PARSE_PORT"
  (
    cd "$backend"
    export PAIRORA_PARSE_APP_ID=$APP_ID PAIRORA_PARSE_REST_KEY=$REST_KEY PAIRORA_PARSE_MASTER_KEY_FILE=$stack/run/master.key
    unset PAIRORA_PARSE_MASTER_KEY
    export PAIRORA_DEV_NETWORK=$DEV_NETWORK
    [[ -z $RATE_LIMIT_ADDRESS ]] || export PAIRORA_RATE_LIMIT_ADDRESS=$RATE_LIMIT_ADDRESS
    [[ -z $RATE_LIMIT_SIGN_IN ]] || export PAIRORA_RATE_LIMIT_SIGN_IN=$RATE_LIMIT_SIGN_IN
    export PAIRORA_PARSE_DATABASE_URI="postgres://postgres:$DB_PASSWORD@127.0.0.1:$PG_PORT/pairora"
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
      die "Parse Server stopped while starting; see $stack/logs/parse-server.log"
    fi
    sleep 0.5
  done
  rm -f "$parse_pid_file.start"
  health || die "Parse Server did not answer /1/health within 60 s; see $stack/logs/parse-server.log"
fi
say "stack ready: Parse Server http://127.0.0.1:$PARSE_PORT/1 on PostgreSQL 127.0.0.1:$PG_PORT"

printf 'export PAIRORA_PARSE_URL=%q\n' "http://127.0.0.1:$PARSE_PORT"
printf 'export PAIRORA_PARSE_APP_ID=%q\n' "$APP_ID"
printf 'export PAIRORA_PARSE_REST_KEY=%q\n' "$REST_KEY"

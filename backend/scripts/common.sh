# Shared by start.sh and stop.sh (sourced). Messages go to standard error.

# The Node.js of the backend (the machine's, or the local one the set-up installed).
# shellcheck source=backend/scripts/node-runtime.sh
source "$(dirname "${BASH_SOURCE[0]}")/node-runtime.sh"

# The folder of PostgreSQL 15's programs.
pg_bindir() {
  local dir
  for dir in "$(pg_config --bindir 2>/dev/null || true)" /usr/lib/postgresql/15/bin; do
    if [[ -n $dir && -x $dir/initdb && -x $dir/pg_ctl ]]; then
      echo "$dir"
      return 0
    fi
  done
  return 1
}

# PgBouncer's program (Debian puts it in /usr/sbin, outside a user's PATH).
pgbouncer_program() {
  local p
  for p in "$(command -v pgbouncer 2>/dev/null || true)" /usr/sbin/pgbouncer; do
    if [[ -n $p && -x $p ]]; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

# PostgreSQL refuses to run as root; root runs it as the postgres user.
pg_run_user() {
  if [[ $(id -u) -eq 0 ]]; then echo postgres; else id -un; fi
}

# A value of the stack's state file (KEY=value lines), empty when absent.
state_value() {
  local file=$1 key=$2
  [[ -f $file ]] || return 0
  local line
  line=$(grep -E "^$key=" "$file" | tail -n 1 || true)
  printf '%s' "${line#*=}"
}

# The stack folder: $PAIRORA_STACK_DIR, else the test stack's default ($1 = 1) under the
# repository root $2, else the local stack's.
stack_folder() {
  local test_mode=$1 root=$2
  if [[ -n ${PAIRORA_STACK_DIR:-} ]]; then
    echo "$PAIRORA_STACK_DIR"
  elif ((test_mode)); then
    echo "$root/build/stack-test"
  else
    echo "$HOME/.local/share/pairora-stack"
  fi
}

# The deployment settings file of the game.
settings_file() {
  if [[ -n ${PAIRORA_SETTINGS:-} ]]; then echo "$PAIRORA_SETTINGS"; else echo "${XDG_CONFIG_HOME:-$HOME/.config}/pairora/settings.conf"; fi
}

# A value of the settings file ("key = value" lines; "#" comments).
settings_value() {
  local file=$1 key=$2
  [[ -f $file ]] || return 0
  sed -n -E "s/^[[:space:]]*$key[[:space:]]*=[[:space:]]*(.*[^[:space:]])?[[:space:]]*\$/\\1/p" "$file" | tail -n 1
}

pid_alive() {
  local file=$1 pid
  [[ -f $file ]] || return 1
  pid=$(cat "$file" 2>/dev/null || true)
  [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null
}

# Ends the process of a pid file: TERM, then KILL after 10 s.
stop_pid() {
  local file=$1 pid
  pid_alive "$file" || { rm -f "$file"; return 0; }
  pid=$(cat "$file")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -f "$file"
}

parse_healthy() {
  local port=$1
  "$(select_node)" -e '
    fetch(process.argv[1], { signal: AbortSignal.timeout(2000) })
      .then(r => r.json())
      .then(j => process.exit(j && j.status === "ok" ? 0 : 1))
      .catch(() => process.exit(1));' "http://127.0.0.1:$port/1/health" 2>/dev/null
}

# Whether Parse Server of the stack in $1 answers.
stack_running() {
  local stack=$1 port
  port=$(state_value "$stack/stack.env" PARSE_PORT)
  [[ -n $port ]] && pid_alive "$stack/run/parse.pid" && parse_healthy "$port"
}

# Stops Parse Server, Redis, PgBouncer and PostgreSQL of the stack in $1.
stop_stack() {
  local stack=$1 pg_home pg_data pg_bin user
  stop_pid "$stack/run/parse.pid"
  stop_pid "$stack/run/parse.pid.start"
  stop_pid "$stack/run/redis.pid"
  pg_home=$(state_value "$stack/stack.env" PG_HOME)
  if [[ -n $pg_home ]]; then stop_pid "$pg_home/pgbouncer/pgbouncer.pid"; fi
  pg_data=$pg_home/data
  [[ -f $pg_data/PG_VERSION ]] || return 0
  pg_bin=$(pg_bindir) || return 0
  user=$(pg_run_user)
  local cmd="'$pg_bin/pg_ctl' -D '$pg_data' -m fast -w -t 30 stop"
  if "$pg_bin/pg_ctl" -D "$pg_data" status >/dev/null 2>&1 ||
     { [[ $user != "$(id -un)" ]] && su "$user" -s /bin/sh -c "'$pg_bin/pg_ctl' -D '$pg_data' status" >/dev/null 2>&1; }; then
    echo "backend: stopping PostgreSQL ($pg_data)" >&2
    if [[ $user == "$(id -un)" ]]; then sh -c "$cmd" >&2; else su "$user" -s /bin/sh -c "$cmd" >&2; fi
  fi
}

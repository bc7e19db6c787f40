#!/usr/bin/env bash
# Stops the backend stack that start.sh started for the same stack folder: Parse Server, Redis,
# PgBouncer, then PostgreSQL. Safe to run when nothing runs. `--test` picks the test stack's
# default folder.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
# shellcheck source=backend/scripts/common.sh
source "$here/common.sh"

test_mode=0
for arg in "$@"; do
  case "$arg" in
    --test) test_mode=1 ;;
    *) echo "backend: unknown option $arg" >&2; exit 1 ;;
  esac
done

stack=$(stack_folder "$test_mode" "$root")
[[ -d $stack ]] || exit 0
stack=$(cd "$stack" && pwd)

if pid_alive "$stack/run/parse.pid" || pid_alive "$stack/run/parse.pid.start"; then
  echo "backend: stopping Parse Server" >&2
fi
stop_stack "$stack"
echo "backend: stopped the stack in $stack" >&2

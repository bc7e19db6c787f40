#!/usr/bin/env bash
# deploy-examples.sh NGINX SYSTEMD_ANALYZE: the deployment examples of backend/deploy work as
# written. nginx.conf passes `nginx -t` (the distribution's nginx, with a throwaway certificate
# in place of the real one), and the systemd unit makes its own user and is hardened to an
# exposure of at most 2.5 by `systemd-analyze security` (read offline, without a running
# systemd).
set -euo pipefail
nginx=$1 analyze=$2
deploy=$(cd "$(dirname "$0")/../../backend/deploy" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- nginx.conf: an http{} block's contents, as /etc/nginx/conf.d/ holds them ----
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=api.pairora.example -days 1 \
  -keyout "$scratch/privkey.pem" -out "$scratch/fullchain.pem" 2>/dev/null
grep -q '/etc/ssl/pairora/fullchain.pem' "$deploy/nginx.conf" || fail "nginx.conf no longer names its certificate where this test expects"
sed "s#/etc/ssl/pairora/#$scratch/#g" "$deploy/nginx.conf" >"$scratch/pairora.conf"
printf 'events {}\nhttp {\n  include %s/pairora.conf;\n}\n' "$scratch" >"$scratch/nginx.conf"
"$nginx" -t -q -p "$scratch" -e "$scratch/error.log" -c "$scratch/nginx.conf" -g "pid $scratch/nginx.pid;" ||
  fail "nginx -t refuses deploy/nginx.conf ($("$nginx" -v 2>&1))"

# ---- the systemd unit ----
unit=$deploy/pairora-backend.service
# Its user: made by systemd (DynamicUser=) or by a sysusers.d file shipped beside it.
if ! grep -Eq '^DynamicUser=(yes|true|1)$' "$unit"; then
  user=$(sed -n 's/^User=//p' "$unit")
  [[ -n $user ]] || fail "the unit names no user and has no DynamicUser="
  grep -Eqs "^[ug] +$user( |$)" "$deploy"/*.sysusers.conf "$deploy"/sysusers.d/*.conf ||
    fail "nothing creates the unit's user $user (DynamicUser= or a sysusers.d file)"
fi
report=$("$analyze" security --offline=true "$unit" 2>&1 || true)
exposure=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p' <<<"$report")
[[ -n $exposure ]] || fail "systemd-analyze gave no exposure: $report"
# --threshold counts tenths: at most 2.5.
"$analyze" security --offline=true --threshold=25 "$unit" >/dev/null 2>&1 ||
  fail "the unit's exposure is $exposure, above 2.5:
$(grep '✗' <<<"$report")"
echo "deployment examples ok: nginx -t passes, the unit's exposure is $exposure"

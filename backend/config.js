'use strict';
// The backend's settings, all from the environment (see README.md, "Settings"). A secret may
// instead be read from a file named by the same variable with _FILE appended
// (PAIRORA_PARSE_MASTER_KEY_FILE=/run/secrets/master_key), as container secrets are.
// Nothing here is ever logged.

const fs = require('fs');
const os = require('os');
const proxyAddr = require('proxy-addr');

class SettingError extends Error {}

function raw(env, name) {
  const file = env[`${name}_FILE`];
  if (file) {
    try {
      return fs.readFileSync(file, 'utf8').trim();
    } catch (e) {
      throw new SettingError(`${name}_FILE names a file that cannot be read (${e.code || e.message})`);
    }
  }
  const value = env[name];
  return value === undefined || value === '' ? undefined : value;
}

function required(env, name) {
  const value = raw(env, name);
  if (value === undefined) throw new SettingError(`${name} is not set`);
  return value;
}

function integer(env, name, fallback, min, max) {
  const value = raw(env, name);
  if (value === undefined) return fallback;
  if (!/^\d+$/.test(value) || Number(value) < min || Number(value) > max) {
    throw new SettingError(`${name} must be a whole number from ${min} to ${max}`);
  }
  return Number(value);
}

function flag(env, name, fallback) {
  const value = raw(env, name);
  if (value === undefined) return fallback;
  if (/^(1|true|yes|on)$/i.test(value)) return true;
  if (/^(0|false|no|off)$/i.test(value)) return false;
  throw new SettingError(`${name} must be true or false`);
}

function list(value) {
  return value
    .split(',')
    .map(s => s.trim())
    .filter(Boolean);
}

// Express's "trust proxy": unset or "false" trusts no proxy; a hop count ("1"); or addresses,
// ranges and the names loopback, linklocal, uniquelocal ("loopback", "10.0.0.0/8,::1").
function trustProxy(env) {
  const value = raw(env, 'PAIRORA_PARSE_TRUST_PROXY');
  if (value === undefined || /^(false|0|no|off|none)$/i.test(value)) return false;
  if (/^\d+$/.test(value)) return Number(value);
  const entries = list(value);
  try {
    proxyAddr.compile(entries);
  } catch (e) {
    throw new SettingError(`PAIRORA_PARSE_TRUST_PROXY is not a list of addresses or ranges (${e.message})`);
  }
  return entries;
}

// Addresses inside each of proxy-addr's named ranges, to test them against another range.
const NAMED_RANGES = {
  loopback: ['127.0.0.1', '::1'],
  linklocal: ['169.254.0.1', 'fe80::1'],
  uniquelocal: ['10.0.0.1', '172.16.0.1', '192.168.0.1', 'fc00::1'],
};

function samples(entry) {
  return NAMED_RANGES[entry] || [entry.split('/')[0]];
}

// Whether two address entries (addresses, ranges or named ranges) share an address.
function overlap(a, b) {
  const inA = proxyAddr.compile([a]);
  const inB = proxyAddr.compile([b]);
  return samples(b).some(addr => inA(addr, 0)) || samples(a).some(addr => inB(addr, 0));
}

// Master-key access from an address that is a trusted proxy would let every request that proxy
// relays, from anyone, use the master key: refused. With a hop count any address may be a hop,
// so no master-key address may be given with one.
function checkMasterKeyIps(masterKeyIps, trust) {
  if (trust === false || masterKeyIps.length === 0) return;
  if (typeof trust === 'number') {
    throw new SettingError(
      'PAIRORA_PARSE_TRUST_PROXY is a hop count, so any address may be a proxy: trust the proxies by address, or set PAIRORA_PARSE_MASTER_KEY_IPS=none'
    );
  }
  for (const entry of masterKeyIps) {
    let proxy;
    try {
      proxy = trust.find(t => overlap(entry, t));
    } catch (e) {
      throw new SettingError(`PAIRORA_PARSE_MASTER_KEY_IPS: ${entry} is not an address or range`);
    }
    if (proxy !== undefined) {
      throw new SettingError(
        `master-key access is open to ${entry}, which is a trusted proxy (${proxy} in PAIRORA_PARSE_TRUST_PROXY): every request that proxy relays would come from there. ` +
          "Set PAIRORA_PARSE_MASTER_KEY_IPS to the operators' own hosts (not the proxy's), or to none"
      );
    }
  }
}

function masterKeyIps(env) {
  const value = raw(env, 'PAIRORA_PARSE_MASTER_KEY_IPS');
  if (value === undefined) return ['127.0.0.1', '::1'];
  if (/^none$/i.test(value)) return [];
  return list(value);
}

// A rate limit: "COUNT/SECONDS" (at most COUNT requests in any window of SECONDS), or "off".
function rateLimit(env, name, fallback) {
  const value = raw(env, name);
  if (value === undefined) return fallback;
  if (/^off$/i.test(value)) return null;
  const m = /^(\d+)\/(\d+)$/.exec(value);
  if (!m || Number(m[1]) < 1 || Number(m[2]) < 1 || Number(m[2]) > 86400) {
    throw new SettingError(`${name} must be COUNT/SECONDS (say 600/60, at most a day) or off`);
  }
  return { count: Number(m[1]), seconds: Number(m[2]) };
}

function facebookAppIds(env) {
  const value = raw(env, 'PAIRORA_FACEBOOK_APP_ID');
  if (value === undefined) return [];
  const ids = list(value);
  if (ids.some(id => !/^\d{1,20}$/.test(id))) throw new SettingError('PAIRORA_FACEBOOK_APP_ID must be Facebook application ids (digits)');
  return ids;
}

function workers(env) {
  const value = raw(env, 'PAIRORA_PARSE_WORKERS');
  if (value === 'auto') return Math.max(1, os.availableParallelism ? os.availableParallelism() : os.cpus().length);
  return integer(env, 'PAIRORA_PARSE_WORKERS', 1, 1, 256);
}

// ---- state every process shares (sharedState.js) ----------------------------------------------

// The Redis that holds the rate-limit counters and Parse Server's cache for every process of the
// deployment: redis://[:PASSWORD@]HOST:PORT[/N] (rediss:// for TLS); none keeps both in each
// process's memory, which serves one process only.
function redisUrl(env) {
  const value = raw(env, 'PAIRORA_REDIS_URL');
  if (value === undefined) return null;
  let url;
  try {
    url = new URL(value);
  } catch {
    throw new SettingError('PAIRORA_REDIS_URL must be a redis:// or rediss:// address');
  }
  if (!/^rediss?:$/.test(url.protocol) || !url.hostname) {
    throw new SettingError('PAIRORA_REDIS_URL must be a redis:// or rediss:// address');
  }
  const db = url.pathname.replace(/^\//, '');
  // The cache's database; the rate limits take the three after it, of Redis's 16.
  if (db !== '' && !(/^\d+$/.test(db) && Number(db) <= 12)) {
    throw new SettingError('PAIRORA_REDIS_URL: the path is a database number from 0 to 12');
  }
  return value;
}

// How the database address is pooled: "session" (PostgreSQL itself, or a pooler that gives each
// client a server connection of its own) or "transaction" (PgBouncer's pool_mode = transaction,
// where statements outside a transaction may run on any server connection: PostgreSQL's
// notifications cannot pass, so the schema hooks are off and each process refetches the schema
// every PAIRORA_PARSE_SCHEMA_CACHE_TTL seconds instead).
function sharedSettings(env) {
  const pooling = raw(env, 'PAIRORA_PARSE_DATABASE_POOLING') || 'session';
  if (pooling !== 'session' && pooling !== 'transaction') {
    throw new SettingError('PAIRORA_PARSE_DATABASE_POOLING must be session or transaction');
  }
  const hooks = flag(env, 'PAIRORA_PARSE_SCHEMA_HOOKS', pooling === 'session');
  if (hooks && pooling === 'transaction') {
    throw new SettingError(
      'PAIRORA_PARSE_SCHEMA_HOOKS needs PostgreSQL notifications, which a pooler in transaction mode does not pass: leave it unset with PAIRORA_PARSE_DATABASE_POOLING=transaction'
    );
  }
  return { redisUrl: redisUrl(env), databasePooling: pooling, enableSchemaHooks: hooks };
}

function load(env = process.env) {
  const port = integer(env, 'PAIRORA_PARSE_PORT', 1337, 0, 65535);
  const host = raw(env, 'PAIRORA_PARSE_HOST') || '127.0.0.1';
  const databaseURI = required(env, 'PAIRORA_PARSE_DATABASE_URI');
  const trust = trustProxy(env);
  const keyIps = masterKeyIps(env);
  checkMasterKeyIps(keyIps, trust);
  const logs = raw(env, 'PAIRORA_PARSE_LOGS');
  return {
    appId: required(env, 'PAIRORA_PARSE_APP_ID'),
    restAPIKey: required(env, 'PAIRORA_PARSE_REST_KEY'),
    masterKey: required(env, 'PAIRORA_PARSE_MASTER_KEY'),
    databaseURI,
    // The gift ledger's own connection pool (by default to the same database).
    ledgerDatabaseURI: raw(env, 'PAIRORA_LEDGER_DATABASE_URI') || databaseURI,
    ledgerPoolSize: integer(env, 'PAIRORA_LEDGER_POOL_SIZE', 5, 1, 1000),
    host,
    port,
    // The address other parts use to reach the server; each process calls itself directly.
    publicServerURL: raw(env, 'PAIRORA_PARSE_PUBLIC_URL'),
    workers: workers(env),
    trustProxy: trust,
    masterKeyIps: keyIps,
    // Several processes on one database: a schema change made by one reaches the others through
    // PostgreSQL notifications (enableSchemaHooks, below), and every cache of it expires after
    // this many seconds anyway.
    schemaCacheTtl: integer(env, 'PAIRORA_PARSE_SCHEMA_CACHE_TTL', 60, 1, 86400),
    // Each process keeps users, roles and sessions in memory this long (ms).
    cacheTTL: integer(env, 'PAIRORA_PARSE_CACHE_TTL', 5000, 0, 3600000),
    // "-" (or "stdout"): no log files, everything on standard output (containers, journald).
    logsFolder: logs === '-' || logs === 'stdout' ? null : logs,
    logLevel: raw(env, 'PAIRORA_PARSE_LOG_LEVEL') || 'warn',
    pidFile: raw(env, 'PAIRORA_PARSE_PID_FILE'),
    // Sign-in: the development social network's profile files (folders or files; none: off),
    // Facebook (Parse Server's own adapter) for these application ids.
    devNetwork: list(raw(env, 'PAIRORA_DEV_NETWORK') || ''),
    facebookAppIds: facebookAppIds(env),
    facebookAppSecret: raw(env, 'PAIRORA_FACEBOOK_APP_SECRET'),
    // A session lasts this long (seconds); the game then signs in again by itself.
    sessionLength: integer(env, 'PAIRORA_SESSION_LENGTH', 30 * 86400, 60, 366 * 86400),
    // Seconds the first answer of a state-changing cloud function is kept for its request id:
    // longer than any retry of the same operation, and longer than the six hours between two
    // gifts, so a gift repeated late is still answered as delivered.
    requestIdTtl: integer(env, 'PAIRORA_REQUEST_ID_TTL', 86400, 60, 30 * 86400),
    // Requests per session, per address (every route) and sign-ins per address.
    rateLimits: {
      session: rateLimit(env, 'PAIRORA_RATE_LIMIT_SESSION', { count: 600, seconds: 60 }),
      address: rateLimit(env, 'PAIRORA_RATE_LIMIT_ADDRESS', { count: 3000, seconds: 60 }),
      signIn: rateLimit(env, 'PAIRORA_RATE_LIMIT_SIGN_IN', { count: 60, seconds: 600 }),
    },
    // Redis for the limits and the cache, the database's pooling, the schema hooks that follow.
    ...sharedSettings(env),
  };
}

module.exports = { load, SettingError, checkMasterKeyIps };

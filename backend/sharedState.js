'use strict';
// What must be one for the whole deployment, however many processes and machines serve it. With
// PAIRORA_REDIS_URL, Parse Server's rate-limit counters and its cache of sessions, users and
// roles live in that Redis: a limit counts every request of a client wherever it lands, and a
// session ended (or a user changed) through one process is refused by every process at once.
// Without it both stay in each process's memory, which serves a single process only.
//
// The cache takes the URL's database N (0 when it names none), each rate limit a database of its
// own after it (N+1, N+2, ...). They must stay apart: Parse Server keys a limit's counters by the
// client's address or session alone, so limits sharing a database would count into one another,
// and the cache's clear() empties its whole database.

const { RedisCacheAdapter } = require('parse-server');

function databaseUrl(url, offset) {
  const u = new URL(url);
  const base = Number(u.pathname.replace(/^\//, '') || 0);
  u.pathname = `/${base + offset}`;
  return u.toString();
}

// The limits of access.js by what they count, each always in the same database (one turned off
// leaves its database unused), so every process of a deployment counts a limit in one place.
const LIMITS = ['session /*path', 'ip /*path', 'ip /users POST'];

function limitSlot(rule, index) {
  const known = LIMITS.indexOf([rule.zone, rule.requestPath, ...(rule.requestMethods || [])].join(' '));
  return known >= 0 ? known + 1 : LIMITS.length + 1 + index;
}

// Options to lay over Parse Server's (after accessOptions, whose rate limits they extend).
function sharedOptions(config, options) {
  if (!config.redisUrl) return {};
  return {
    // A time to live of 0 would be the adapter's default of 30 s: 1 ms keeps nothing.
    cacheAdapter: new RedisCacheAdapter({ url: databaseUrl(config.redisUrl, 0) }, Math.max(1, config.cacheTTL)),
    rateLimit: (options.rateLimit || []).map((rule, i) => ({ ...rule, redisUrl: databaseUrl(config.redisUrl, limitSlot(rule, i)) })),
  };
}

// A check that the cache's Redis answers within `ms` (for /health), or null without Redis. A
// client that lost its connection queues commands until it is back, so it is not asked then.
function redisPing(options) {
  const client = options.cacheAdapter && options.cacheAdapter.client;
  if (!client) return null;
  return ms =>
    new Promise((resolve, reject) => {
      if (!client.isReady) return reject(new Error('not connected'));
      const timer = setTimeout(() => reject(new Error('timeout')), ms);
      client.ping().then(
        () => {
          clearTimeout(timer);
          resolve();
        },
        e => {
          clearTimeout(timer);
          reject(e);
        }
      );
    });
}

// The Redis password, hidden from the logs like the keys.
function sharedSecrets(config) {
  if (!config.redisUrl) return [];
  try {
    const u = new URL(config.redisUrl);
    return [decodeURIComponent(u.password || ''), decodeURIComponent(u.username || '')].filter(s => s.length >= 8);
  } catch {
    return [];
  }
}

module.exports = { sharedOptions, sharedSecrets, redisPing, databaseUrl };

'use strict';
// GET /health: whether this process serves and reaches its database (and its Redis, when it has
// one), for load balancers, container health checks and monitoring. 200
// {"status":"ok","database":"ok"} ("redis":"ok" too) or 503 with "database" or "redis"
// "unreachable". Parse Server's own /1/health reports only the process. Without its Redis a
// process cannot count the limits, and its requests wait until Redis is back.

const DATABASE_TIMEOUT_MS = 2000;

// redis: null, or a function resolving when Redis answers (sharedState.js's redisPing).
function healthRoute(ledger, redis = null) {
  return async (req, res) => {
    const started = Date.now();
    let database = 'ok';
    try {
      await ledger.ping(DATABASE_TIMEOUT_MS);
    } catch {
      database = 'unreachable';
    }
    const shared = {};
    if (redis) {
      try {
        await redis(DATABASE_TIMEOUT_MS);
        shared.redis = 'ok';
      } catch {
        shared.redis = 'unreachable';
      }
    }
    const ok = database === 'ok' && shared.redis !== 'unreachable';
    res.set('Cache-Control', 'no-store');
    res.status(ok ? 200 : 503).json({
      status: ok ? 'ok' : 'error',
      database,
      ...shared,
      databaseMs: Date.now() - started,
      process: process.pid,
      uptimeSeconds: Math.round(process.uptime()),
    });
  };
}

module.exports = { healthRoute };

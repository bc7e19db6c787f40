'use strict';
// GET /health: whether this process serves and reaches its database, for load balancers,
// container health checks and monitoring. 200 {"status":"ok","database":"ok"} or 503 with
// "database":"unreachable". Parse Server's own /1/health reports only the process.

const DATABASE_TIMEOUT_MS = 2000;

function healthRoute(ledger) {
  return async (req, res) => {
    const started = Date.now();
    let database = 'ok';
    try {
      await ledger.ping(DATABASE_TIMEOUT_MS);
    } catch {
      database = 'unreachable';
    }
    res.set('Cache-Control', 'no-store');
    res.status(database === 'ok' ? 200 : 503).json({
      status: database === 'ok' ? 'ok' : 'error',
      database,
      databaseMs: Date.now() - started,
      process: process.pid,
      uptimeSeconds: Math.round(process.uptime()),
    });
  };
}

module.exports = { healthRoute };

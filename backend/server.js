'use strict';
// Parse Server on PostgreSQL for the game, mounted at /1 so that the request paths are
// "/1/classes/", "/1/batch/" and "/1/functions/". Every setting comes from the environment
// (config.js; README.md lists them). With PAIRORA_PARSE_WORKERS above 1 this process is a
// supervisor that runs that many server processes on the one port (Node's cluster module) and
// restarts any that dies; any number of machines may run it against the same database.

const cluster = require('cluster');
const fs = require('fs');
const path = require('path');
const { load, SettingError } = require('./config');
const { withTransactionLock } = require('./pgLocks');

// Whatever this process writes (logs, its pid file) is for its own user only.
process.umask(0o077);

let config;
try {
  config = load();
} catch (e) {
  if (!(e instanceof SettingError)) throw e;
  console.error(`backend: ${e.message}`);
  process.exit(2);
}

// Where our own lines go: standard output when logs go there only, else standard error.
const say = config.logsFolder === null ? (...a) => console.log(...a) : (...a) => console.error(...a);
const role = cluster.isWorker ? `backend[${process.pid}]` : 'backend';

function writePidFile() {
  if (config.pidFile) fs.writeFileSync(config.pidFile, `${process.pid}\n`);
}

// ---- the supervisor -------------------------------------------------------------------------

function supervise() {
  let stopping = false;
  let ready = 0;
  const fork = () => cluster.fork();
  // One process first: it brings the schema in line before the others start against it.
  fork();
  cluster.on('listening', () => {
    ready += 1;
    if (ready === 1) {
      for (let i = 1; i < config.workers; i++) fork();
      writePidFile();
      say(`${role}: ${config.workers} server processes on http://${config.host}:${config.port}/1`);
    }
  });
  cluster.on('exit', (worker, code, signal) => {
    if (stopping) {
      if (Object.keys(cluster.workers).length === 0) process.exit(0);
      return;
    }
    if (ready === 0) {
      say(`${role}: the first server process failed to start (code ${code}${signal ? `, ${signal}` : ''})`);
      process.exit(1);
    }
    say(`${role}: server process ${worker.process.pid} ended (code ${code}${signal ? `, ${signal}` : ''}); starting another`);
    setTimeout(() => {
      if (!stopping) fork();
    }, 1000).unref();
  });
  const stop = () => {
    if (stopping) return;
    stopping = true;
    for (const worker of Object.values(cluster.workers)) worker.process.kill('SIGTERM');
    if (Object.keys(cluster.workers).length === 0) process.exit(0);
    setTimeout(() => process.exit(0), 10000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

// ---- one server process -----------------------------------------------------------------------

// Any fixed number, the same in every process on the database.
const STARTUP_LOCK = 7263_1100;

// Held for a transaction, so it also holds through PgBouncer in transaction mode (pgLocks.js).
function oneAtATime(pool, work) {
  return withTransactionLock(pool, STARTUP_LOCK, () => work());
}

// The passwords in the database addresses, hidden from the logs like the keys.
function databasePasswords(c) {
  const out = [];
  for (const uri of [c.databaseURI, c.ledgerDatabaseURI]) {
    try {
      const password = decodeURIComponent(new URL(uri).password || '');
      if (password) out.push(password);
    } catch {
      // Not a URL: nothing to hide.
    }
  }
  return out;
}

// Parse Server's logger starts when its module loads: tell it where to write before that.
function prepareLogs() {
  if (config.logsFolder === null) {
    process.env.PARSE_SERVER_LOGS_FOLDER = 'null';
  } else {
    process.env.PARSE_SERVER_LOGS_FOLDER = config.logsFolder || path.join(__dirname, '.run', 'logs');
  }
}

async function serve() {
  prepareLogs();
  const express = require('express');
  const { ParseServer } = require('parse-server');
  const schema = require('./schema');
  const { GiftLedger } = require('./cloud/giftLedger');
  const { HeartInbox } = require('./cloud/heartInbox');
  const { RequestLedger } = require('./cloud/requestLedger');
  const defineCloud = require('./cloud/main');
  const { trustedAddress, untrustedKeyRefusal } = require('./proxyTrust');
  const { inputChecks } = require('./inputChecks');
  const linkedProviders = require('./cloud/linkedProviders');
  const { healthRoute } = require('./health');
  const { accessOptions } = require('./access');
  const { keptConnections } = require('./keptConnections');
  const { RedactingLoggerAdapter } = require('./logRedaction');
  const { sharedOptions, sharedSecrets, redisPing } = require('./sharedState');
  const ownership = require('./cloud/ownership');
  const { webOrigins, varyByOrigin, webPageRoutes } = require('./webPage');

  const mountPath = '/1';
  // The gift ledger has a connection pool of its own, so it depends only on PostgreSQL.
  const ledger = new GiftLedger({ connectionString: config.ledgerDatabaseURI, max: config.ledgerPoolSize });
  // The inbox and the answers of the functions that change state work on the same pool, inside
  // the transactions of those functions.
  const inbox = new HeartInbox(ledger.pool);
  const requests = new RequestLedger(ledger.pool, { ttlSeconds: config.requestIdTtl });
  const checkInput = inputChecks(mountPath);
  const logsFolder = config.logsFolder === null ? null : process.env.PARSE_SERVER_LOGS_FOLDER;
  // No key, password or session token reaches a log line, at any level.
  const loggerAdapter = new RedactingLoggerAdapter({ logsFolder, logLevel: config.logLevel }, [
    config.appId,
    config.masterKey,
    config.restAPIKey,
    config.facebookAppSecret,
    ...config.facebookAppIds,
    ...databasePasswords(config),
    ...sharedSecrets(config),
  ]);
  const access = accessOptions(config);
  // Rate limits and the cache in Redis, when the deployment has one.
  const shared = sharedOptions(config, access);
  // Which pages' origins may call from a browser, and the game's own page (webPage.js).
  const origins = webOrigins(process.env, config);
  const webPage = webPageRoutes(process.env, config);
  const server = new ParseServer({
    ...access,
    ...shared,
    allowOrigin: origins,
    appId: config.appId,
    restAPIKey: config.restAPIKey,
    masterKey: config.masterKey,
    masterKeyIps: config.masterKeyIps,
    databaseURI: config.databaseURI,
    databaseOptions: { enableSchemaHooks: config.enableSchemaHooks, schemaCacheTtl: config.schemaCacheTtl },
    cacheTTL: config.cacheTTL,
    // Cloud code reaches this process directly, never through the proxy.
    serverURL: `http://127.0.0.1:${config.port}${mountPath}`,
    publicServerURL: config.publicServerURL,
    mountPath,
    schema,
    // A create carries an object id chosen by the client, so a create sent again after a lost
    // answer is refused as a duplicate (code 137) instead of stored twice.
    allowCustomObjectId: true,
    // Writes that carry X-Parse-Request-Id are done once; a repeat is answered with code 159.
    // Parse Server does not apply this to the operations inside a batch (they reach the class
    // routes without the request's headers): for batches the object ids above do the work.
    // The request ids live in the database, so this holds across every process on it.
    idempotencyOptions: { paths: ['batch', 'classes/.*'], ttl: 300 },
    trustProxy: config.trustProxy,
    logLevel: config.logLevel,
    logsFolder,
    loggerAdapter,
    // A refused save is logged by the cloud code (cloud/refusals.js) without the values Parse
    // Server's own line would write.
    logLevels: { triggerBeforeError: 'silent' },
    // Bad input, sign-ins of other than one provider and keys relayed by an untrusted proxy
    // are refused before any route (inputChecks.js, proxyTrust.js).
    requestContextMiddleware: (req, res, next) => {
      const refusal = untrustedKeyRefusal(req);
      if (refusal) return next(refusal);
      return checkInput(req, res, next);
    },
    cloud: () => defineCloud({ ledger, inbox, requests }),
  });
  // Parse Server creates its tables and SQL functions as it starts; two processes doing that at
  // once (machines booting together) make PostgreSQL refuse one ("tuple concurrently updated").
  // So processes start one at a time, across every machine on the database.
  await oneAtATime(ledger.pool, async () => {
    await ledger.init();
    await inbox.init();
    await requests.init();
    await server.start();
    // Unique owners and user ids, and the records made before records had owners.
    await ownership.prepare(ledger.pool);
  });
  // Users linked to a second provider before that was refused: told once per machine (outside
  // the lock: the look goes through every user, and other processes need not wait for it).
  if (!cluster.isWorker || cluster.worker.id === 1) {
    const report = linkedProviders.describe(await linkedProviders.find(ledger.pool));
    if (report) say(report);
  }

  const app = express();
  app.set('trust proxy', config.trustProxy);
  app.disable('x-powered-by');
  // A request relayed by a proxy this server does not trust gets no address of its own: it never
  // counts as coming from an address with master-key access (the proxy's, say loopback).
  app.use(trustedAddress(config.trustProxy, say));
  app.get('/health', healthRoute(ledger, redisPing(shared)));
  // The client posts batches to "/1/batch/"; Parse Server's batch handler wants the address to
  // end in "batch", so the trailing slash is dropped before it routes.
  app.use((req, res, next) => {
    const q = req.url.indexOf('?');
    const pathPart = q < 0 ? req.url : req.url.slice(0, q);
    if (pathPart === `${mountPath}/batch/`) {
      const rest = q < 0 ? '' : req.url.slice(q);
      req.url = `${mountPath}/batch${rest}`;
      req.originalUrl = req.url;
    }
    next();
  });
  app.use(mountPath, varyByOrigin(origins), server.app);
  if (webPage) app.use(webPage.mount, webPage.router);
  app.use(keptConnections(say));
  const http = app.listen(config.port, config.host, () => {
    if (!cluster.isWorker) {
      writePidFile();
      say(`${role}: listening on http://${config.host}:${config.port}${mountPath}`);
    }
  });
  // Keep-alive longer than a proxy's idle timeout, so the proxy closes first and never reuses
  // a connection this server is closing.
  http.keepAliveTimeout = 65000;
  http.headersTimeout = 66000;

  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    // Requests in flight are answered; idle connections close; then the pools.
    http.close(() => {
      Promise.resolve(server.handleShutdown && server.handleShutdown())
        .then(() => requests.close())
        .then(() => ledger.close())
        .finally(() => process.exit(0));
    });
    http.closeIdleConnections();
    setTimeout(() => process.exit(0), 8000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

if (config.workers > 1 && cluster.isPrimary) {
  supervise();
} else {
  serve().catch(e => {
    say(`${role}: start failed: ${e && e.message ? e.message : e}`);
    process.exit(1);
  });
}

'use strict';
// Parse Server on PostgreSQL for the game, mounted at /1 so that the request paths are
// "/1/classes/", "/1/batch/" and "/1/functions/". Everything comes from the environment:
//   PAIRORA_PARSE_APP_ID, PAIRORA_PARSE_REST_KEY, PAIRORA_PARSE_MASTER_KEY  keys (never logged)
//   PAIRORA_PARSE_DATABASE_URI  postgres://user:password@127.0.0.1:port/db
//   PAIRORA_PARSE_PORT (1337), PAIRORA_PARSE_HOST (127.0.0.1), PAIRORA_PARSE_LOGS (logs folder)

const path = require('path');

// Parse Server's logger starts when the module loads; point it at our folder before that.
const logsFolder = process.env.PAIRORA_PARSE_LOGS || path.join(__dirname, '.run', 'logs');
process.env.PARSE_SERVER_LOGS_FOLDER = logsFolder;

const express = require('express');
const { ParseServer } = require('parse-server');
const schema = require('./schema');
const { GiftLedger } = require('./cloud/giftLedger');
const defineCloud = require('./cloud/main');

function required(name) {
  const value = process.env[name];
  if (!value) {
    console.error(`backend: ${name} is not set`);
    process.exit(2);
  }
  return value;
}

async function main() {
  const appId = required('PAIRORA_PARSE_APP_ID');
  const restAPIKey = required('PAIRORA_PARSE_REST_KEY');
  const masterKey = required('PAIRORA_PARSE_MASTER_KEY');
  const databaseURI = required('PAIRORA_PARSE_DATABASE_URI');
  const port = Number(process.env.PAIRORA_PARSE_PORT || 1337);
  const host = process.env.PAIRORA_PARSE_HOST || '127.0.0.1';
  const mountPath = '/1';

  let ledger = null;
  const server = new ParseServer({
    appId,
    restAPIKey,
    masterKey,
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI,
    serverURL: `http://${host}:${port}${mountPath}`,
    mountPath,
    schema,
    allowClientClassCreation: false,
    // A create carries an object id chosen by the client, so a create sent again after a lost
    // answer is refused as a duplicate (code 137) instead of stored twice.
    allowCustomObjectId: true,
    // Writes that carry X-Parse-Request-Id are done once; a repeat is answered with code 159.
    // Parse Server does not apply this to the operations inside a batch (they reach the class
    // routes without the request's headers): for batches the object ids above do the work.
    idempotencyOptions: { paths: ['batch', 'classes/.*'], ttl: 300 },
    logLevel: process.env.PAIRORA_PARSE_LOG_LEVEL || 'warn',
    logsFolder,
    cloud: () =>
      defineCloud({
        take: (...a) => ledger.take(...a),
        giveBack: (...a) => ledger.giveBack(...a),
        // The node-postgres pool under the adapter's connection, for the inbox and the gift times.
        get pool() {
          return ledger.db.$pool;
        },
      }),
  });
  await server.start();
  // The adapter's own connection pool serves the gift ledger.
  ledger = new GiftLedger(server.config.databaseController.adapter._client);
  await ledger.init();

  const app = express();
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
  app.use(mountPath, server.app);
  const http = app.listen(port, host, () => console.error(`backend: listening on http://${host}:${port}${mountPath}`));

  if (process.env.PAIRORA_PARSE_PID_FILE) {
    require('fs').writeFileSync(process.env.PAIRORA_PARSE_PID_FILE, `${process.pid}\n`);
  }

  const stop = () => {
    http.close();
    Promise.resolve(server.handleShutdown && server.handleShutdown()).finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch(e => {
  console.error('backend: start failed:', e && e.message ? e.message : e);
  process.exit(1);
});

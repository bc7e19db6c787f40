'use strict';
// Extra Parse Server processes on the test stack's database, for the tests of several
// processes: the stack's own settings come from its state file ($PAIRORA_STACK_DIR/stack.env,
// written by scripts/start.sh --test); without it those tests skip.

const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');

const backendDir = path.join(__dirname, '..');

function stackSettings() {
  const dir = process.env.PAIRORA_STACK_DIR;
  if (!dir) return null;
  let text;
  try {
    text = fs.readFileSync(path.join(dir, 'stack.env'), 'utf8');
  } catch {
    return null;
  }
  const values = {};
  for (const line of text.split('\n')) {
    const eq = line.indexOf('=');
    if (eq > 0) values[line.slice(0, eq)] = line.slice(eq + 1);
  }
  if (!values.APP_ID || !values.MASTER_KEY || !values.PG_PORT) return null;
  return values;
}

const settings = stackSettings();
const skip = settings ? false : 'no test stack (PAIRORA_STACK_DIR with stack.env): run through scripts/test.sh';

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

async function healthy(url) {
  try {
    const res = await fetch(`${url}/health`, { signal: AbortSignal.timeout(1000) });
    return res.status === 200;
  } catch {
    return false;
  }
}

// Starts server.js (in `cwd`, the backend folder by default) with the stack's settings and `env`
// on a free port; resolves once its /health answers. The result has url, child, output() and
// stop(signal).
async function startServer(env = {}, { cwd = backendDir } = {}) {
  const port = await freePort();
  const child = spawn(process.execPath, ['server.js'], {
    cwd,
    env: {
      PATH: process.env.PATH,
      PAIRORA_PARSE_APP_ID: settings.APP_ID,
      PAIRORA_PARSE_REST_KEY: settings.REST_KEY,
      PAIRORA_PARSE_MASTER_KEY: settings.MASTER_KEY,
      // Small pools: these tests run many processes beside the stack's own on one PostgreSQL.
      // The same database, Redis and pooling as the stack's own server (PgBouncer and Redis in a
      // test stack), so every limit and cached session is shared with it.
      PAIRORA_PARSE_DATABASE_URI: `postgres://postgres:${settings.DB_PASSWORD}@127.0.0.1:${settings.DATABASE_PORT || settings.PG_PORT}/pairora?max=3`,
      PAIRORA_PARSE_DATABASE_POOLING: settings.DATABASE_POOLING || 'session',
      ...(settings.REDIS_URL ? { PAIRORA_REDIS_URL: settings.REDIS_URL } : {}),
      PAIRORA_LEDGER_POOL_SIZE: '2',
      PAIRORA_PARSE_HOST: '127.0.0.1',
      PAIRORA_PARSE_PORT: String(port),
      PAIRORA_PARSE_LOGS: '-',
      NODE_ENV: 'production',
      // Sign-in as the stack's own server allows it.
      PAIRORA_DEV_NETWORK: settings.DEV_NETWORK || '',
      ...(settings.RATE_LIMIT_SESSION ? { PAIRORA_RATE_LIMIT_SESSION: settings.RATE_LIMIT_SESSION } : {}),
      // Calls from the stack's own web page, as its server takes them.
      ...(settings.WEB_ORIGINS ? { PAIRORA_WEB_ORIGINS: settings.WEB_ORIGINS } : {}),
      ...(settings.RATE_LIMIT_ADDRESS ? { PAIRORA_RATE_LIMIT_ADDRESS: settings.RATE_LIMIT_ADDRESS } : {}),
      ...(settings.RATE_LIMIT_SIGN_IN ? { PAIRORA_RATE_LIMIT_SIGN_IN: settings.RATE_LIMIT_SIGN_IN } : {}),
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', d => (output += d));
  child.stderr.on('data', d => (output += d));
  const exited = new Promise(resolve => child.on('exit', (code, signal) => resolve({ code, signal })));
  const url = `http://127.0.0.1:${port}`;
  const server = {
    url,
    port,
    child,
    exited,
    output: () => output,
    async stop(signal = 'SIGTERM') {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      return exited;
    },
  };
  const deadline = Date.now() + 60000;
  while (!(await healthy(url))) {
    if (child.exitCode !== null) throw new Error(`server.js ended while starting:\n${output}`);
    if (Date.now() > deadline) {
      await server.stop('SIGKILL');
      throw new Error(`server.js did not answer /health within 60 s:\n${output}`);
    }
    await sleep(200);
  }
  return server;
}

// Starts one server per environment at the same time; every one that started is killed when
// the test t ends, also when another failed to start (whose error is then thrown).
async function startServers(t, envs, options) {
  const results = await Promise.allSettled(envs.map(env => startServer(env, options)));
  const started = results.filter(r => r.status === 'fulfilled').map(r => r.value);
  t.after(() => Promise.all(started.map(s => s.stop('SIGKILL'))));
  const failed = results.find(r => r.status === 'rejected');
  if (failed) throw failed.reason;
  return started;
}

// The REST API of one process, as the game calls it (with the player's session when given).
function client(url) {
  const call = async function call(method, route, body, session) {
    const res = await fetch(url + route, {
      method,
      headers: {
        'X-Parse-Application-Id': settings.APP_ID,
        'X-Parse-REST-API-Key': settings.REST_KEY,
        'Content-Type': 'application/json',
        ...(session ? { 'X-Parse-Session-Token': session } : {}),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(15000),
    });
    return { status: res.status, body: await res.json() };
  };
  call.url = url;
  return call;
}

module.exports = { skip, settings, startServer, startServers, client, sleep, freePort };

'use strict';
// A Parse Server process of its own on the test stack's database whose clock a test moves: its
// clock offset file (PAIRORA_CLOCK_OFFSET_FILE) belongs to the test, so the stack's own server
// and the other tests keep the real time. The stack's settings come from its state file
// ($PAIRORA_STACK_DIR/stack.env, written by scripts/start.sh --test); without it these tests skip.

const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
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
    const m = /^(?:export )?([A-Z_]+)=(.*)$/.exec(line.trim());
    if (m) values[m[1]] = m[2].replace(/^'(.*)'$/, '$1');
  }
  return values.APP_ID && values.REST_KEY && values.MASTER_KEY && values.PG_PORT ? values : null;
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

// Starts server.js on a free port with a clock `offsetSeconds` ahead; resolves once it answers.
// The result: url, call(method, path, body, session), setOffset(seconds), stop().
async function startClockServer(offsetSeconds = 0) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-clock-'));
  const offsetFile = path.join(dir, 'offset');
  const setOffset = seconds => fs.writeFileSync(offsetFile, `${seconds}\n`);
  setOffset(offsetSeconds);
  const port = await freePort();
  const child = spawn(process.execPath, ['server.js'], {
    cwd: backendDir,
    env: {
      PATH: process.env.PATH,
      PAIRORA_PARSE_APP_ID: settings.APP_ID,
      PAIRORA_PARSE_REST_KEY: settings.REST_KEY,
      PAIRORA_PARSE_MASTER_KEY: settings.MASTER_KEY,
      PAIRORA_PARSE_DATABASE_URI: `postgres://postgres:${settings.DB_PASSWORD}@127.0.0.1:${settings.PG_PORT}/pairora`,
      PAIRORA_PARSE_HOST: '127.0.0.1',
      PAIRORA_PARSE_PORT: String(port),
      PAIRORA_PARSE_LOGS: path.join(dir, 'logs'),
      PAIRORA_CLOCK_OFFSET_FILE: offsetFile,
      PAIRORA_DEV_NETWORK: settings.DEV_NETWORK || '',
      NODE_ENV: 'production',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', d => (output += d));
  child.stderr.on('data', d => (output += d));
  const url = `http://127.0.0.1:${port}`;
  // A request as the game makes it, with the player's session when given.
  const call = async (method, p, body, session) => {
    const res = await fetch(url + p, {
      method,
      headers: {
        'X-Parse-Application-Id': settings.APP_ID,
        'X-Parse-REST-API-Key': settings.REST_KEY,
        'Content-Type': 'application/json',
        ...(session ? { 'X-Parse-Session-Token': session } : {}),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: res.status, body: await res.json() };
  };
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const ended = new Promise(resolve => child.on('exit', resolve));
      child.kill('SIGTERM');
      await ended;
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  // A server that did not come up is stopped before the error: a process left running would
  // keep the test's own process from ending.
  const deadline = Date.now() + 60000;
  for (;;) {
    if (child.exitCode !== null) {
      await stop();
      throw new Error(`the clock server ended: ${output}`);
    }
    try {
      const res = await fetch(`${url}/1/health`, { signal: AbortSignal.timeout(1000) });
      if (res.status === 200) break;
    } catch {
      // not yet
    }
    if (Date.now() > deadline) {
      await stop();
      throw new Error(`the clock server did not answer /health within 60 s: ${output}`);
    }
    await sleep(250);
  }
  return { url, call, setOffset, stop, output: () => output };
}

module.exports = { skip, startClockServer };

'use strict';
// The deployment's own behaviour: several server processes on one port under the supervisor,
// the health check, and who may use the master key behind a reverse proxy.
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('http');
const { spawnSync } = require('child_process');
const path = require('path');
const { skip, settings, startServers, sleep } = require('./processes');

// One request on a connection of its own (the supervisor hands each new connection to a
// process in turn), answered as { status, body }.
function request(url, route, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.get(`${url}${route}`, { agent: false, headers: { Connection: 'close', ...headers } }, res => {
      let text = '';
      res.on('data', d => (text += d));
      res.on('end', () => resolve({ status: res.statusCode, body: text ? JSON.parse(text) : null }));
    });
    req.on('error', reject);
    req.setTimeout(5000, () => req.destroy(new Error('timeout')));
  });
}

async function processesAnswering(url, tries = 40) {
  const pids = new Set();
  for (let i = 0; i < tries; i++) {
    const res = await request(url, '/health').catch(() => null);
    if (res && res.status === 200) pids.add(res.body.process);
  }
  return pids;
}

const masterKey = () => ({ 'X-Parse-Application-Id': settings.APP_ID, 'X-Parse-Master-Key': settings.MASTER_KEY });

test('deployment', { skip, timeout: 180000 }, async t => {
  const [supervised, proxied] = await startServers(t, [
    { PAIRORA_PARSE_WORKERS: '2' },
    { PAIRORA_PARSE_TRUST_PROXY: 'loopback', PAIRORA_PARSE_MASTER_KEY_IPS: '10.9.8.7' },
  ]);

  await t.test('processes started together on one database all come up', async tt => {
    // Parse Server sets up its SQL functions at every start; together, PostgreSQL refused one.
    const together = await startServers(tt, [{}, {}, {}, {}]);
    assert.equal(together.length, 4);
  });

  await t.test('the health check reports the process and its database', async () => {
    const res = await request(proxied.url, '/health');
    assert.equal(res.status, 200);
    assert.equal(res.body.status, 'ok');
    assert.equal(res.body.database, 'ok');
    assert.equal(typeof res.body.process, 'number');
  });

  await t.test('the supervisor serves through several processes and replaces one that dies', async () => {
    // The supervisor starts the second process once the first serves.
    let before = new Set();
    for (let i = 0; i < 100 && before.size < 2; i++) {
      before = await processesAnswering(supervised.url, 10);
      if (before.size < 2) await sleep(200);
    }
    assert.equal(before.size, 2, `processes seen: ${[...before]}\n${supervised.output()}`);
    const [victim] = before;
    process.kill(victim, 'SIGKILL');
    // The other process goes on answering meanwhile, and a new one takes the dead one's place.
    let after = new Set();
    for (let i = 0; i < 50 && !(after.size === 2 && !after.has(victim)); i++) {
      await sleep(200);
      after = await processesAnswering(supervised.url, 10);
      assert.ok(after.size >= 1, 'nothing answered after one process died');
    }
    assert.equal(after.size, 2, `processes seen: ${[...after]}\n${supervised.output()}`);
    assert.ok(!after.has(victim));
    const ended = await supervised.stop('SIGTERM');
    assert.equal(ended.code, 0, supervised.output());
    for (const pid of after) assert.throws(() => process.kill(pid, 0), /ESRCH/, `process ${pid} outlived the supervisor`);
  });

  await t.test('behind a trusted proxy the master key follows the address the proxy reports', async () => {
    const cases = [
      ['the allowed operator host', '10.9.8.7', 200],
      ['another host', '10.1.1.1', 403],
      // A client cannot slip the allowed address in front: the proxy appends the real one.
      ['a forged address before the real one', '10.9.8.7, 203.0.113.5', 403],
      ['the proxy itself (no forwarding header)', undefined, 403],
    ];
    for (const [name, forwardedFor, status] of cases) {
      const headers = forwardedFor === undefined ? masterKey() : { ...masterKey(), 'X-Forwarded-For': forwardedFor };
      const res = await request(proxied.url, '/1/schemas/FacebookMe', headers);
      assert.equal(res.status, status, `${name}: ${JSON.stringify(res.body)}`);
    }
  });

  await t.test('through a proxy it does not trust, nobody gets master-key access', async () => {
    // The stack's own server trusts no proxy and gives loopback the master key.
    const url = `http://127.0.0.1:${settings.PARSE_PORT}`;
    assert.equal((await request(url, '/1/schemas/FacebookMe', masterKey())).status, 200);
    const relayed = await request(url, '/1/schemas/FacebookMe', { ...masterKey(), 'X-Forwarded-For': '127.0.0.1' });
    assert.equal(relayed.status, 403, JSON.stringify(relayed.body));
    // Nor with the key in the body, as the JavaScript SDK sends it.
    const inBody = forwarded =>
      fetch(`${url}/1/schemas/FacebookMe`, {
        method: 'POST',
        headers: { 'Content-Type': 'text/plain', ...(forwarded ? { 'X-Forwarded-For': '127.0.0.1' } : {}) },
        body: JSON.stringify({ _method: 'GET', _ApplicationId: settings.APP_ID, _MasterKey: settings.MASTER_KEY }),
      });
    assert.equal((await inBody(false)).status, 200);
    assert.equal((await inBody(true)).status, 403);
  });

  await t.test('it refuses to start with master-key access open to a trusted proxy', () => {
    const cases = [
      [{ PAIRORA_PARSE_TRUST_PROXY: 'loopback' }, /master-key access is open to 127\.0\.0\.1/],
      [{ PAIRORA_PARSE_TRUST_PROXY: '10.0.0.0/8', PAIRORA_PARSE_MASTER_KEY_IPS: '10.2.3.4' }, /open to 10\.2\.3\.4/],
      [{ PAIRORA_PARSE_TRUST_PROXY: '1', PAIRORA_PARSE_MASTER_KEY_IPS: '10.2.3.4' }, /hop count/],
    ];
    for (const [env, message] of cases) {
      const res = spawnSync(process.execPath, ['server.js'], {
        cwd: path.join(__dirname, '..'),
        env: {
          PATH: process.env.PATH,
          PAIRORA_PARSE_APP_ID: 'a',
          PAIRORA_PARSE_REST_KEY: 'b',
          PAIRORA_PARSE_MASTER_KEY: 'c',
          PAIRORA_PARSE_DATABASE_URI: 'postgres://127.0.0.1:1/none',
          ...env,
        },
        encoding: 'utf8',
        timeout: 20000,
      });
      assert.equal(res.status, 2, `${JSON.stringify(env)}: ${res.stderr}`);
      assert.match(res.stderr, message);
    }
  });
});

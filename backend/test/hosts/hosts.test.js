'use strict';
// Three Parse Server hosts on one PostgreSQL (through PgBouncer) and one Redis, each on a machine
// of its own (network namespaces, run.sh sets them up), and clients that spread their requests
// over the hosts, each client from an address of its own: a limit counts every request wherever
// it lands, a session ended on one host is refused by the others at once, a withdrawn player's
// record is gone everywhere, a client that retries loses no save while a host dies, and the
// hosts' health checks tell when Redis is gone.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');

const env = process.env;
const skip = env.PAIRORA_HOST_URLS ? false : 'run through backend/test/hosts/run.sh (network namespaces)';
const hosts = (env.PAIRORA_HOST_URLS || '').split(',');
const hostPids = (env.PAIRORA_HOST_PIDS || '').split(',').map(Number);
const addresses = (env.PAIRORA_CLIENT_ADDRESSES || '').split(',');
const limit = name => Number((env[name] || '0/0').split('/')[0]);

const sleep = ms => new Promise(r => setTimeout(r, ms));

// One request from the client address `from`, on a connection of its own: { status, body }.
function request(host, method, route, { body, session, from, timeout = 5000 } = {}) {
  const url = new URL(route, host);
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = http.request(
      url,
      {
        method,
        agent: false,
        localAddress: from,
        headers: {
          'X-Parse-Application-Id': env.PAIRORA_PARSE_APP_ID,
          'X-Parse-REST-API-Key': env.PAIRORA_PARSE_REST_KEY,
          'Content-Type': 'application/json',
          Connection: 'close',
          ...(session ? { 'X-Parse-Session-Token': session } : {}),
        },
      },
      res => {
        let text = '';
        res.on('data', d => (text += d));
        res.on('end', () => {
          let json = null;
          try {
            json = JSON.parse(text);
          } catch {
            json = { text };
          }
          resolve({ status: res.statusCode, body: json });
        });
      }
    );
    req.on('error', reject);
    req.setTimeout(timeout, () => req.destroy(new Error('timeout')));
    req.end(payload);
  });
}

const signIn = (host, from) => request(host, 'POST', '/1/users', { body: { authData: { anonymous: { id: crypto.randomUUID() } } }, from });
const getTime = (host, from, session) => request(host, 'POST', '/1/functions/getTime', { body: {}, from, session });
const hostOf = i => hosts[i % hosts.length];

async function sessionFrom(host, from) {
  const res = await signIn(host, from);
  assert.equal(res.status, 201, JSON.stringify(res.body));
  return res.body.sessionToken;
}

test('several hosts on one database and one Redis', { skip, timeout: 240000 }, async t => {
  assert.equal(hosts.length, 3);

  await t.test('every limit holds once across the hosts', async () => {
    const sessionLimit = limit('PAIRORA_RATE_LIMIT_SESSION');
    const addressLimit = limit('PAIRORA_RATE_LIMIT_ADDRESS');
    const signInLimit = limit('PAIRORA_RATE_LIMIT_SIGN_IN');
    // [what, client address, requests (each resolves to a status), how many may pass]
    const cases = [
      [
        'requests of one session',
        addresses[0],
        async from => {
          const session = await sessionFrom(hosts[0], from);
          const statuses = [];
          for (let i = 0; i < 2 * sessionLimit; i++) statuses.push((await getTime(hostOf(i), from, session)).status);
          return statuses;
        },
        sessionLimit,
      ],
      [
        'requests of one address, over sessions each within its own limit',
        addresses[1],
        async from => {
          const sessions = [];
          for (let i = 0; i < signInLimit; i++) sessions.push(await sessionFrom(hostOf(i), from));
          const statuses = [];
          for (let i = 0; i < 2 * addressLimit; i++) statuses.push((await getTime(hostOf(i), from, sessions[i % sessions.length])).status);
          return statuses;
        },
        // The sign-ins were requests of the address too.
        addressLimit - signInLimit,
      ],
      [
        'sign-ins of one address',
        addresses[2],
        async from => {
          const statuses = [];
          for (let i = 0; i < 2 * signInLimit; i++) statuses.push((await signIn(hostOf(i), from)).status);
          return statuses;
        },
        signInLimit,
      ],
    ];
    for (const [what, from, send, allowed] of cases) {
      const statuses = await send(from);
      const passed = statuses.filter(s => s < 400).length;
      assert.equal(passed, allowed, `${what}: ${passed} of ${statuses.length} passed, ${allowed} may: ${statuses.join(' ')}`);
      assert.ok(statuses.every(s => s < 400 || s === 429), `${what}: ${statuses.join(' ')}`);
    }
  });

  await t.test('a session ended on one host is refused on the others within a second', async () => {
    const from = addresses[3];
    const session = await sessionFrom(hosts[0], from);
    // Every host has seen the session and keeps it in its cache (/1/users/me would read the
    // database each time; the class routes take the session's user from the cache).
    const records = host => request(host, 'GET', '/1/classes/FacebookMe?limit=1', { session, from });
    for (const host of hosts) assert.equal((await records(host)).status, 200);
    assert.equal((await request(hosts[0], 'POST', '/1/logout', { body: {}, session, from })).status, 200);
    const ended = Date.now();
    for (const host of hosts.slice(1)) {
      let res;
      while ((res = await records(host)).status === 200 && Date.now() - ended < 1000) await sleep(50);
      assert.equal(res.body.code, 209, `${host} still accepted the ended session after ${Date.now() - ended} ms`);
    }
  });

  await t.test("a withdrawn player's record is gone on every host at once", async () => {
    const from = addresses[4];
    const session = await sessionFrom(hosts[0], from);
    const objectId = crypto.randomBytes(5).toString('hex');
    const made = await request(hosts[0], 'POST', '/1/classes/FacebookMe', { body: { objectId, user_id: '', messages: [] }, session, from });
    assert.equal(made.status, 201, JSON.stringify(made.body));
    for (const host of hosts) assert.equal((await request(host, 'GET', `/1/classes/FacebookMe/${objectId}`, { session, from })).status, 200);
    const gone = await request(hosts[1], 'POST', '/1/functions/deleteMe', { body: { id: objectId, user_id: '' }, session, from });
    assert.equal(gone.status, 200, JSON.stringify(gone.body));
    for (const host of hosts) {
      const read = await request(host, 'GET', `/1/classes/FacebookMe/${objectId}`, { session, from });
      assert.equal(read.body.code, 101, `${host}: ${JSON.stringify(read.body)}`);
      const save = await request(host, 'PUT', `/1/classes/FacebookMe/${objectId}`, { body: { best_score: 1 }, session, from });
      assert.equal(save.body.code, 101, `${host}: ${JSON.stringify(save.body)}`);
    }
  });

  await t.test('one host stopped loses no save of a client that retries on the others', async () => {
    const players = [];
    for (let i = 0; i < 12; i++) {
      const from = addresses[5 + i];
      const session = await sessionFrom(hostOf(i), from);
      const id = crypto.randomBytes(5).toString('hex');
      const made = await request(hostOf(i), 'POST', '/1/classes/FacebookMe', {
        body: { objectId: id, user_id: '', messages: [], season_score: 0, exp: 0 },
        session,
        from,
      });
      assert.equal(made.status, 201, JSON.stringify(made.body));
      players.push({ id, session, from });
    }
    // Like the game's client behind a proxy that passes a failed request on: a save that cannot
    // connect, times out or meets a server error is sent again, to the next host.
    let failedOver = 0;
    async function save(p, round, first) {
      for (let attempt = 0; attempt < 10; attempt++) {
        try {
          const res = await request(hostOf(first + attempt), 'PUT', `/1/classes/FacebookMe/${p.id}`, {
            // Each save also counts itself, so a lost one shows even when a later one succeeds.
            body: { season_score: round, exp: { __op: 'Increment', amount: 1 } },
            session: p.session,
            from: p.from,
            timeout: 3000,
          });
          if (res.status === 200) return;
          assert.ok(res.status >= 500, `save refused: ${res.status} ${JSON.stringify(res.body)}`);
        } catch (e) {
          if (e.code === 'ERR_ASSERTION') throw e;
        }
        failedOver += 1;
      }
      assert.fail(`the save of ${p.id} failed ten times`);
    }
    const rounds = 10;
    for (let round = 1; round <= rounds; round++) {
      const saves = players.map((p, i) => save(p, round, i));
      // The second host dies (no time to finish anything) while the third round is under way.
      if (round === 3) process.kill(hostPids[1], 'SIGKILL');
      await Promise.all(saves);
    }
    assert.ok(failedOver > 0, 'no save had to go to another host: the host died too late to matter');
    for (const p of players) {
      const read = await request(hosts[0], 'GET', `/1/classes/FacebookMe/${p.id}`, { session: p.session, from: p.from });
      assert.equal(read.body.season_score, rounds, `${p.id}: ${JSON.stringify(read.body)}`);
      // At least every save (one answered but lost on the way may have been sent twice).
      assert.ok(read.body.exp >= rounds, `${p.id} lost a save: ${read.body.exp} of ${rounds} counted`);
    }
  });

  await t.test("the hosts' health checks tell when their Redis is gone", async () => {
    const alive = hosts.filter((_, i) => i !== 1);
    for (const host of alive) {
      const res = await request(host, 'GET', '/health');
      assert.equal(res.status, 200, JSON.stringify(res.body));
      assert.equal(res.body.redis, 'ok');
    }
    process.kill(Number(fs.readFileSync(env.PAIRORA_REDIS_PID_FILE, 'utf8')), 'SIGKILL');
    for (const host of alive) {
      let res;
      const deadline = Date.now() + 5000;
      while ((res = await request(host, 'GET', '/health')).status === 200 && Date.now() < deadline) await sleep(100);
      assert.equal(res.status, 503, `${host}: ${JSON.stringify(res.body)}`);
      assert.equal(res.body.redis, 'unreachable');
      assert.equal(res.body.database, 'ok');
    }
  });
});

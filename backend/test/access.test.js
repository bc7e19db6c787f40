'use strict';
// What a client holding only the keys every copy of the game ships with can do: read and change
// its own player, and nothing else.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { skip, call, uniqueUserId, signIn, addProfile, createPlayer, getPlayer, sendHeart, sessionOf } = require('./helpers');
const { Pool } = require('pg');
const processes = require('./processes');
const codes = require('../cloud/errors');

const newObjectId = () => crypto.randomBytes(8).toString('hex').slice(0, 12);
const refused = res => res.status >= 400 && res.body && (res.body.code !== undefined || res.body.error !== undefined);

// Two players who are strangers: Alice acts, Bob is the one she must not touch.
async function twoPlayers() {
  const aliceId = uniqueUserId('alice');
  const bobId = uniqueUserId('bob');
  const alice = await createPlayer({ user_id: aliceId, heart: 5, private_data: { itemLogs: [{ id: 1, qty: 10 }] } });
  const bob = await createPlayer({
    user_id: bobId,
    heart: 5,
    best_score: 700,
    private_data: { itemLogs: [{ id: 1, qty: 5000 }] },
    messages: ['friend-1'],
  });
  return { alice, bob, aliceId, bobId, as: sessionOf(aliceId) };
}

test('a player reads others without their private data and messages', { skip }, async () => {
  const { alice, bob, bobId, as } = await twoPlayers();
  const own = await call('GET', `/1/classes/FacebookMe/${alice}`, undefined, as);
  assert.equal(own.status, 200);
  assert.deepEqual(own.body.private_data, { itemLogs: [{ id: 1, qty: 10 }] });
  assert.deepEqual(own.body.messages, []);

  // The ranking reads friends by user id: scores yes, private data and inbox no.
  const where = encodeURIComponent(JSON.stringify({ user_id: { $in: [bobId] } }));
  const ranking = await call('GET', `/1/classes/FacebookMe?where=${where}`, undefined, as);
  assert.equal(ranking.status, 200, JSON.stringify(ranking.body));
  assert.equal(ranking.body.results.length, 1);
  const read = [ranking.body.results[0], (await call('GET', `/1/classes/FacebookMe/${bob}`, undefined, as)).body];
  for (const row of read) {
    assert.equal(row.best_score, 700);
    assert.equal(row.private_data, undefined);
    assert.equal(row.messages, undefined);
  }
  // Nor through a condition or an order on them.
  for (const q of [`where=${encodeURIComponent(JSON.stringify({ messages: 'friend-1' }))}`, 'order=private_data', 'keys=messages']) {
    const res = await call('GET', `/1/classes/FacebookMe?${q}`, undefined, as);
    const others = res.status === 200 ? res.body.results.filter(r => r.objectId !== alice) : [];
    const leaked = others.some(r => r.messages !== undefined || r.private_data !== undefined);
    assert.ok(refused(res) || !leaked, `${q}: ${JSON.stringify(res.body).slice(0, 200)}`);
  }
});

test('a player cannot write, take over or delete another player\'s record', { skip }, async () => {
  const { alice, bob, as } = await twoPlayers();
  const writes = [
    ['coins', { private_data: { itemLogs: [{ id: 1, qty: 0 }] } }],
    ['messages', { messages: [] }],
    ['scores', { best_score: 0, season_score: 0 }],
    ['its ACL (take-over)', { ACL: { [alice]: { read: true, write: true } } }],
    ['its ACL (lock-out)', { ACL: {} }],
    ['a field deleted', { heart: { __op: 'Delete' } }],
  ];
  for (const [name, body] of writes) {
    const res = await call('PUT', `/1/classes/FacebookMe/${bob}`, body, as);
    assert.ok(refused(res), `${name}: ${JSON.stringify(res.body)}`);
    const batch = await call('POST', '/1/batch', { requests: [{ method: 'PUT', path: `/1/classes/FacebookMe/${bob}`, body }] }, as);
    assert.ok(batch.body[0] && batch.body[0].error, `${name} in a batch: ${JSON.stringify(batch.body)}`);
  }
  assert.ok(refused(await call('DELETE', `/1/classes/FacebookMe/${bob}`, undefined, as)));
  const stored = await getPlayer(bob);
  assert.equal(stored.best_score, 700);
  assert.equal(stored.heart, 5);
  assert.deepEqual(stored.messages, ['friend-1']);
  assert.deepEqual(stored.private_data, { itemLogs: [{ id: 1, qty: 5000 }] });
  // Bob still holds his record.
  assert.equal((await call('PUT', `/1/classes/FacebookMe/${bob}`, { heart: 6 }, sessionOf(bob))).status, 200);
});

test('a player writes their own record, but not its owner, ACL, missing fields or deletions', { skip }, async () => {
  const { alice, aliceId, as } = await twoPlayers();
  const ok = await call('PUT', `/1/classes/FacebookMe/${alice}`, { heart: 4, exp: 30, private_data: { itemLogs: [] } }, as);
  assert.equal(ok.status, 200, JSON.stringify(ok.body));
  const cases = [
    ['its ACL', { ACL: {} }],
    ['its owner', { owner: { __type: 'Pointer', className: '_User', objectId: 'someoneElse' } }],
    ['a field deleted', { exp: { __op: 'Delete' } }],
    ['a field set to null', { exp: null }],
    ['a field the class does not have', { surprise: 1 }],
    ['another user id', { user_id: uniqueUserId('someone') }],
    ['private data of megabytes', { private_data: { blob: 'x'.repeat(20000) } }],
    ['a nickname of a page', { nickname: 'n'.repeat(500) }],
  ];
  for (const [name, body] of cases) {
    const res = await call('PUT', `/1/classes/FacebookMe/${alice}`, body, as);
    assert.ok(refused(res), `${name}: ${JSON.stringify(res.body)}`);
  }
  // A copy that never learnt its user id leaves the stored one.
  assert.equal((await call('PUT', `/1/classes/FacebookMe/${alice}`, { user_id: '' }, as)).status, 200);
  const stored = await getPlayer(alice);
  assert.equal(stored.user_id, aliceId);
  assert.equal(stored.exp, 30);
  assert.equal(stored.heart, 4);
  assert.equal(stored.ACL[stored.owner.objectId].write, true);
});

test('each player has one record, with their own user id', { skip }, async () => {
  const { aliceId, bobId, as } = await twoPlayers();
  const second = await call('POST', '/1/classes/FacebookMe', { objectId: newObjectId(), user_id: aliceId }, as);
  assert.equal(second.body.code, codes.RECORD_EXISTS, JSON.stringify(second.body));

  // A newcomer cannot make a record in someone else's name, nor with a chosen owner or ACL.
  const carol = await signIn(uniqueUserId('carol'));
  const cases = [
    ['another player\'s user id', { user_id: bobId }],
    ['a guest\'s record for a network player', { user_id: 'guest' }],
    ['an ACL of its own', { user_id: carol.userId, ACL: { '*': { read: true, write: true } } }],
    ['an owner', { user_id: carol.userId, owner: { __type: 'Pointer', className: '_User', objectId: 'x' } }],
    ['no object id of its own', { user_id: carol.userId, objectId: undefined }],
  ];
  for (const [name, fields] of cases) {
    const res = await call('POST', '/1/classes/FacebookMe', { objectId: newObjectId(), ...fields }, carol.session);
    assert.ok(refused(res), `${name}: ${JSON.stringify(res.body)}`);
  }
  // A guest keeps a guest's user id.
  const guest = await signIn();
  const asNetwork = await call('POST', '/1/classes/FacebookMe', { objectId: newObjectId(), user_id: carol.userId }, guest.session);
  assert.ok(refused(asNetwork));

  // The same create sent twice (its answer lost) is answered as a duplicate; the record stays.
  const objectId = newObjectId();
  const first = await call('POST', '/1/classes/FacebookMe', { objectId, user_id: carol.userId }, carol.session);
  assert.equal(first.status, 201, JSON.stringify(first.body));
  const again = await call('POST', '/1/classes/FacebookMe', { objectId, user_id: carol.userId }, carol.session);
  assert.equal(again.body.code, 137);
  // An object id already taken by someone else is no way in either.
  const dave = await signIn(uniqueUserId('dave'));
  const taken = await call('POST', '/1/classes/FacebookMe', { objectId, user_id: dave.userId }, dave.session);
  assert.equal(taken.body.code, 137);
  assert.equal((await call('GET', `/1/classes/FacebookMe/${objectId}`, undefined, carol.session)).body.user_id, carol.userId);
});

test('gifts come from the session\'s own player only', { skip }, async () => {
  const { alice, aliceId, bob, bobId, as } = await twoPlayers();
  const inBobsName = await call('POST', '/1/functions/sendHeart', { receiver: alice, user_id: bobId }, as);
  assert.equal(inBobsName.body.code, codes.HEART_NOT_YOURS, JSON.stringify(inBobsName.body));
  // Without user_id the sender is the session's player.
  const plain = await call('POST', '/1/functions/sendHeart', { receiver: bob }, as);
  assert.equal(plain.status, 200, JSON.stringify(plain.body));
  assert.deepEqual((await getPlayer(bob)).messages, ['friend-1', aliceId]);

  // Twenty throwaway guests with records of their own send nothing.
  const guests = await Promise.all(
    Array.from({ length: 20 }, async () => {
      const g = await signIn();
      await call('POST', '/1/classes/FacebookMe', { objectId: newObjectId(), user_id: 'guest' }, g.session);
      return g;
    })
  );
  const answers = await Promise.all(guests.map(g => call('POST', '/1/functions/sendHeart', { receiver: bob, user_id: 'guest' }, g.session)));
  for (const a of answers) assert.equal(a.body.code, codes.HEART_SENDER_UNKNOWN, JSON.stringify(a.body));
  // A player without a record neither.
  const lone = await signIn(uniqueUserId('lone'));
  assert.equal((await call('POST', '/1/functions/sendHeart', { receiver: bob }, lone.session)).body.code, codes.HEART_SENDER_UNKNOWN);
  assert.deepEqual((await getPlayer(bob)).messages, ['friend-1', aliceId]);

  // The inbox and the gift times are the session's own too.
  const take = await call('POST', '/1/functions/acceptHeart', { record: bob, sender: 'friend-1', claim: crypto.randomBytes(8).toString('hex') }, as);
  assert.equal(take.body.code, codes.HEART_NOT_YOURS);
  const times = await call('POST', '/1/functions/heartGiftTimes', { user_id: bobId }, as);
  assert.equal(times.body.code, codes.HEART_NOT_YOURS);
  const mine = await call('POST', '/1/functions/heartGiftTimes', {}, as);
  assert.deepEqual(mine.body.result.gifts.map(g => g.receiver), [bob]);
  await sendHeart(alice, bobId);
});

test('sign-in only as a guest or a known profile with its token', { skip }, async () => {
  const id = uniqueUserId('eve');
  const token = addProfile(id);
  const cases = [
    ['a password sign-up', { username: `u${Date.now()}`, password: 'secret-password' }],
    ['a profile with another token', { authData: { devnet: { id, token: `${token.slice(1)}x` } } }],
    ['a profile the server does not know', { authData: { devnet: { id: uniqueUserId('ghost'), token } } }],
    ['the guest id as a profile', { authData: { devnet: { id: 'guest', token } } }],
    ['two providers at once', { authData: { devnet: { id, token }, anonymous: { id: crypto.randomUUID() } } }],
    ['an unknown provider', { authData: { github: { id: '1', access_token: 'x' } } }],
    ['extra fields', { authData: { anonymous: { id: crypto.randomUUID() } }, email: 'a@b.c' }],
  ];
  for (const [name, body] of cases) {
    const res = await call('POST', '/1/users', body);
    assert.ok(refused(res) && !res.body.sessionToken, `${name}: ${JSON.stringify(res.body)}`);
  }
  // The right token signs in, as the same user every time; the token is not kept.
  const first = await call('POST', '/1/users', { authData: { devnet: { id, token } } });
  const again = await call('POST', '/1/users', { authData: { devnet: { id, token } } });
  assert.ok(first.body.sessionToken && again.body.sessionToken);
  assert.equal(first.body.objectId, again.body.objectId);
  const me = await call('GET', '/1/users/me', undefined, again.body.sessionToken);
  assert.deepEqual(me.body.authData, { devnet: { id } });
  // A guest's anonymous id signs in as that guest again.
  const anonymousId = crypto.randomUUID();
  const g1 = await signIn(undefined, { anonymousId });
  const g2 = await signIn(undefined, { anonymousId });
  assert.equal(g1.user, g2.user);
});

// Requests on one kept-alive connection, each answered as { status, body, socket }.
function onOneConnection(agent, method, route, body) {
  const url = new URL(route, process.env.PAIRORA_PARSE_URL);
  const data = body === undefined ? undefined : JSON.stringify(body);
  const headers = {
    'X-Parse-Application-Id': process.env.PAIRORA_PARSE_APP_ID,
    'X-Parse-REST-API-Key': process.env.PAIRORA_PARSE_REST_KEY,
    'Content-Type': 'application/json',
  };
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, agent, headers }, res => {
      let text = '';
      res.on('data', d => (text += d));
      res.on('end', () => resolve({ status: res.statusCode, body: text, socket: req.socket }));
    });
    req.on('error', reject);
    req.end(data);
  });
}

test('a refused request leaves its connection to the next request', { skip }, async () => {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  try {
    const first = await onOneConnection(agent, 'GET', '/1/health');
    const refusals = [
      ['an authentication the server cannot check', 'POST', '/1/users', { authData: { github: { id: '1', access_token: 'x' } } }],
      ['a body too large', 'PUT', '/1/classes/FacebookMe/whatever', { s: 'x'.repeat(15 * 1024 * 1024) }],
    ];
    for (const [name, method, route, body] of refusals) {
      const res = await onOneConnection(agent, method, route, body);
      assert.ok(res.status >= 400, `${name}: ${res.status}`);
      // A connection the server ends after answering is closed by now.
      await new Promise(resolve => setTimeout(resolve, 200));
      const next = await onOneConnection(agent, 'GET', '/1/health');
      assert.equal(next.status, 200, name);
      assert.ok(next.socket === first.socket, `${name}: the connection was closed`);
    }
  } finally {
    agent.destroy();
  }
});

test('without a session only the health check, getTime and sign-in answer', { skip }, async () => {
  const { bob } = await twoPlayers();
  const allowed = [
    ['GET', '/1/health'],
    ['POST', '/1/functions/getTime', {}],
  ];
  for (const [method, route, body] of allowed) assert.equal((await call(method, route, body)).status, 200, route);
  const closed = [
    ['GET', '/1/classes/FacebookMe?limit=100000'],
    ['GET', `/1/classes/FacebookMe/${bob}`],
    ['POST', '/1/classes/FacebookMe', { objectId: newObjectId(), user_id: 'guest' }],
    ['PUT', `/1/classes/FacebookMe/${bob}`, { heart: 0 }],
    ['DELETE', `/1/classes/FacebookMe/${bob}`],
    ['POST', '/1/batch', { requests: [{ method: 'GET', path: '/1/classes/FacebookMe' }] }],
    ['POST', '/1/functions/sendHeart', { receiver: bob, user_id: 'x' }],
    ['POST', '/1/functions/heartGiftTimes', { user_id: 'x' }],
    ['POST', '/1/functions/acceptHeart', { record: bob, sender: 'x', claim: 'abcdefgh' }],
    ['POST', '/1/functions/claimRecord', { id: bob }],
    ['GET', '/1/users'],
    ['GET', '/1/users/me'],
    ['GET', '/1/config'],
    ['GET', '/1/classes/_User'],
    ['GET', '/1/sessions'],
  ];
  for (const [method, route, body] of closed) {
    const res = await call(method, route, body);
    const inBatch = Array.isArray(res.body) && res.body.every(r => r.error);
    assert.ok(refused(res) || inBatch, `${method} ${route}: ${res.status} ${JSON.stringify(res.body).slice(0, 200)}`);
  }
  assert.equal((await getPlayer(bob)).heart, 5);
});

test('with a session: no other class, no master-only route, bounded pages, batches and bodies', { skip }, async () => {
  const { as } = await twoPlayers();
  const closed = [
    ['POST', '/1/classes/_Installation', { deviceType: 'android', installationId: crypto.randomUUID() }],
    ['POST', '/1/installations', { deviceType: 'android', installationId: crypto.randomUUID() }],
    ['POST', '/1/classes/_Role', { name: 'admins', ACL: {} }],
    ['POST', '/1/roles', { name: 'admins', ACL: {} }],
    ['POST', '/1/classes/Cheat', { any: 1 }],
    ['POST', '/1/classes/_Session', {}],
    ['GET', '/1/classes/_User'],
    ['GET', '/1/users'],
    ['GET', '/1/sessions'],
    ['GET', '/1/schemas'],
    ['POST', '/1/schemas/Cheat', { className: 'Cheat' }],
    ['PUT', '/1/schemas/FacebookMe', { className: 'FacebookMe', fields: { cheat: { type: 'Number' } } }],
    ['DELETE', '/1/purge/FacebookMe'],
    ['GET', '/1/serverInfo'],
    ['POST', '/1/push', { where: {}, data: { alert: 'x' } }],
    ['POST', '/1/jobs/anything', {}],
    ['POST', '/1/files/x.txt', 'hello'],
    ['GET', '/1/login?username=a&password=b'],
    ['POST', '/1/requestPasswordReset', { email: 'a@b.c' }],
    ['POST', '/1/batch', { requests: [{ method: 'POST', path: '/1/classes/_Role', body: { name: 'x', ACL: {} } }] }],
  ];
  for (const [method, route, body] of closed) {
    const res = await call(method, route, body, as);
    const inBatch = Array.isArray(res.body) && res.body[0] && res.body[0].error;
    assert.ok(refused(res) || inBatch, `${method} ${route}: ${res.status} ${JSON.stringify(res.body).slice(0, 200)}`);
  }

  const page = await call('GET', '/1/classes/FacebookMe?limit=100000', undefined, as);
  assert.equal(page.status, 200);
  assert.ok(page.body.results.length <= 1000);
  const ops = n => ({ requests: Array.from({ length: n }, () => ({ method: 'GET', path: '/1/classes/FacebookMe' })) });
  assert.equal((await call('POST', '/1/batch', ops(20), as)).status, 200);
  assert.ok(refused(await call('POST', '/1/batch', ops(21), as)));
  const huge = await call('PUT', '/1/classes/FacebookMe/whatever', { private_data: { s: 'x'.repeat(15 * 1024 * 1024) } }, as);
  assert.equal(huge.status, 413);
});

test('a session ended by signing out is refused; signing in again gives a new one', { skip }, async () => {
  const { alice, as } = await twoPlayers();
  assert.equal((await call('POST', '/1/logout', {}, as)).status, 200);
  const res = await call('GET', `/1/classes/FacebookMe/${alice}`, undefined, as);
  assert.equal(res.body.code, 209, JSON.stringify(res.body));
});

// ---- with server processes of their own ----

const masterCall = (url, method, route, body) =>
  fetch(url + route, {
    method,
    headers: { 'X-Parse-Application-Id': processes.settings.APP_ID, 'X-Parse-Master-Key': processes.settings.MASTER_KEY, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  }).then(async r => ({ status: r.status, body: await r.json() }));

test('records made before sign-in are claimed once, by their own player', { skip: skip || processes.skip, timeout: 120000 }, async t => {
  const [older] = await processes.startServers(t, [{}]);
  // Records as the game made them before: no owner, no ACL (written with the master key, which
  // skips every rule, as the REST key did then).
  const legacy = async fields => {
    const res = await masterCall(older.url, 'POST', '/1/classes/FacebookMe', { objectId: newObjectId(), messages: [], heart: 3, ...fields });
    assert.equal(res.status, 201, JSON.stringify(res.body));
    return res.body.objectId;
  };
  const networkId = uniqueUserId('legacy');
  const networkRecord = await legacy({ user_id: networkId, best_score: 40 });
  // Before user ids were unique, one player could end up with two records.
  const db = new Pool({
    connectionString: `postgres://postgres:${processes.settings.DB_PASSWORD}@127.0.0.1:${processes.settings.PG_PORT}/pairora`,
    max: 1,
  });
  t.after(() => db.end());
  await db.query('DROP INDEX IF EXISTS "FacebookMe_user_id_unique"');
  const networkTwin = await legacy({ user_id: networkId, best_score: 1 });
  const guestRecord = await legacy({ user_id: 'guest' });
  const firstRunRecord = await legacy({ user_id: '' });
  // A server started since brings them in line.
  const [server] = await processes.startServers(t, [{}]);
  const at = (method, route, body, session) => call(method, route, body, session, server.url);
  const claim = (id, session) => at('POST', '/1/functions/claimRecord', { id }, session);

  const stranger = await signIn(uniqueUserId('stranger'), { base: server.url });
  // Until claimed: a network player's record is read by signed-in players, written by nobody;
  // a guest's is not even read.
  assert.equal((await at('GET', `/1/classes/FacebookMe/${networkRecord}`, undefined, stranger.session)).body.best_score, 40);
  assert.ok(refused(await at('PUT', `/1/classes/FacebookMe/${networkRecord}`, { best_score: 0 }, stranger.session)));
  assert.equal((await at('GET', `/1/classes/FacebookMe/${guestRecord}`, undefined, stranger.session)).body.code, 101);
  const hidden = encodeURIComponent(JSON.stringify({ objectId: { $in: [guestRecord, firstRunRecord] } }));
  assert.deepEqual((await at('GET', `/1/classes/FacebookMe?where=${hidden}`, undefined, stranger.session)).body.results, []);
  // Of two records of one player the older stays theirs; the other is given up.
  assert.equal((await masterCall(server.url, 'GET', `/1/classes/FacebookMe/${networkTwin}`)).body.user_id, '');

  // Only the network player of that user id claims it; a guest claims a guest's record by its id.
  assert.equal((await claim(networkRecord, stranger.session)).body.code, codes.CLAIM_NOT_YOURS);
  const guestOfOther = await signIn(undefined, { base: server.url });
  assert.equal((await claim(networkRecord, guestOfOther.session)).body.code, codes.CLAIM_NOT_YOURS);
  assert.equal((await claim(guestRecord, stranger.session)).body.code, codes.CLAIM_NOT_YOURS);
  assert.equal((await claim('NoSuchRec1', stranger.session)).body.code, 101);

  const owner = await signIn(networkId, { base: server.url });
  assert.equal((await claim(networkRecord, owner.session)).status, 200);
  assert.equal((await claim(networkRecord, owner.session)).status, 200, 'a claim repeated');
  const device = await signIn(undefined, { base: server.url });
  assert.equal((await claim(guestRecord, device.session)).status, 200);
  // One record per player: the same guest cannot claim a second.
  assert.equal((await claim(firstRunRecord, device.session)).body.code, codes.RECORD_EXISTS);

  // Theirs now, and nobody else's.
  assert.equal((await at('PUT', `/1/classes/FacebookMe/${networkRecord}`, { best_score: 50 }, owner.session)).status, 200);
  const own = await at('GET', `/1/classes/FacebookMe/${guestRecord}`, undefined, device.session);
  assert.equal(own.body.heart, 3);
  assert.deepEqual(own.body.messages, []);
  assert.equal((await claim(guestRecord, guestOfOther.session)).body.code, codes.CLAIM_NOT_YOURS);
  assert.ok(refused(await at('PUT', `/1/classes/FacebookMe/${guestRecord}`, { heart: 0 }, guestOfOther.session)));
  assert.equal((await at('GET', `/1/classes/FacebookMe/${networkRecord}`, undefined, stranger.session)).body.private_data, undefined);
});

test('floods of sign-ins and requests are cut off per address and per session', { skip: skip || processes.skip, timeout: 60000 }, async t => {
  // Limits of its own, so counted in this process alone (not in the stack's Redis, where the
  // stack's wide ones count every test's requests from loopback).
  const [server] = await processes.startServers(t, [
    { PAIRORA_RATE_LIMIT_SESSION: '10/60', PAIRORA_RATE_LIMIT_SIGN_IN: '5/60', PAIRORA_RATE_LIMIT_ADDRESS: '60/60', PAIRORA_REDIS_URL: '' },
  ]);
  const at = (method, route, body, session) => call(method, route, body, session, server.url);
  const signIns = [];
  for (let i = 0; i < 8; i++) signIns.push(await at('POST', '/1/users', { authData: { anonymous: { id: crypto.randomUUID() } } }));
  assert.deepEqual(signIns.map(r => r.status), [201, 201, 201, 201, 201, 429, 429, 429]);
  // No proxy is trusted: a forwarding header is no other address with a budget of its own.
  const forwarding = [
    { 'X-Forwarded-For': '203.0.113.7' },
    { 'X-Forwarded-For': '127.0.0.1' },
    { Forwarded: 'for=198.51.100.1' },
    { 'X-Real-IP': '192.0.2.1' },
    { 'X-Forwarded-For': '203.0.113.8', 'X-Real-IP': '203.0.113.9', Forwarded: 'for=203.0.113.10' },
  ];
  const forwardedSignIn = headers => fetch(`${server.url}/1/users`, {
    method: 'POST',
    headers: { ...headers, 'X-Parse-Application-Id': processes.settings.APP_ID, 'X-Parse-REST-API-Key': processes.settings.REST_KEY, 'Content-Type': 'application/json' },
    body: JSON.stringify({ authData: { anonymous: { id: crypto.randomUUID() } } }),
  });
  for (const headers of forwarding) assert.equal((await forwardedSignIn(headers)).status, 429, JSON.stringify(headers));
  const session = signIns[0].body.sessionToken;
  const statuses = [];
  for (let i = 0; i < 12; i++) statuses.push((await at('POST', '/1/functions/getTime', {}, session)).status);
  assert.deepEqual(statuses.slice(9), [200, 429, 429]);
  // A batch counts each of its operations.
  const ops = { requests: [{ method: 'GET', path: '/1/classes/FacebookMe' }] };
  assert.equal((await at('POST', '/1/batch', ops, signIns[1].body.sessionToken)).status, 200);
  // The address's own limit holds whatever the sessions and the forwarding headers.
  let last;
  for (let i = 0; i < 60; i++) last = await at('POST', '/1/functions/getTime', {});
  assert.equal(last.status, 429);
  for (const headers of forwarding) {
    const res = await fetch(`${server.url}/1/functions/getTime`, {
      method: 'POST',
      headers: { ...headers, 'X-Parse-Application-Id': processes.settings.APP_ID, 'X-Parse-REST-API-Key': processes.settings.REST_KEY },
    });
    assert.equal(res.status, 429, JSON.stringify(headers));
  }
});

test('no key, token, session, player data or anonymous id reaches the logs, at the verbose level', { skip: skip || processes.skip, timeout: 60000 }, async t => {
  const logs = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-logs-'));
  t.after(() => fs.rmSync(logs, { recursive: true, force: true }));
  const [server] = await processes.startServers(t, [{ PAIRORA_PARSE_LOG_LEVEL: 'verbose', PAIRORA_PARSE_LOGS: logs }]);
  const at = (method, route, body, session) => call(method, route, body, session, server.url);
  const userId = uniqueUserId('logged');
  const me = await signIn(userId, { base: server.url });
  const objectId = newObjectId();
  const secretNote = `private-${crypto.randomBytes(8).toString('hex')}`;
  const record = { objectId, user_id: userId, nickname: 'Logged', private_data: { note: secretNote } };
  const create = { requests: [{ method: 'POST', path: '/1/classes/FacebookMe', body: record }] };
  await at('POST', '/1/batch', create, me.session);
  // The same create again, as after a lost answer: refused with code 137.
  const retried = await at('POST', '/1/batch', create, me.session);
  assert.equal(retried.body[0].error.code, 137, JSON.stringify(retried.body));
  assert.ok(refused(await at('PUT', `/1/classes/FacebookMe/${objectId}`, { private_data: { note: secretNote }, surprise: secretNote }, me.session)));
  await at('GET', `/1/classes/FacebookMe/${objectId}`, undefined, me.session);
  await at('GET', `/1/classes/FacebookMe?where=${encodeURIComponent(JSON.stringify({ nickname: secretNote }))}`, undefined, me.session);
  await at('GET', '/1/users/me', undefined, me.session);
  await masterCall(server.url, 'GET', '/1/schemas/FacebookMe');
  await at('POST', '/1/functions/sendHeart', { receiver: 'NoSuchRec1' }, me.session);
  // A guest's sign-in, a refused sign-up and a refused sign-in of two providers.
  const guestId = crypto.randomUUID();
  await signIn(undefined, { anonymousId: guestId, base: server.url });
  const refusedSignUpId = crypto.randomUUID();
  assert.ok(refused(await at('POST', '/1/users', { authData: { anonymous: { id: refusedSignUpId } }, email: 'a@b.c' })));
  const twoProvidersId = crypto.randomUUID();
  assert.ok(refused(await at('POST', '/1/users', { authData: { anonymous: { id: twoProvidersId }, devnet: me.authData.devnet } })));
  await server.stop();

  const files = fs.readdirSync(logs).map(f => path.join(logs, f));
  const text = files.map(f => fs.readFileSync(f, 'utf8')).join('\n') + server.output();
  assert.ok(text.includes('REQUEST for'), 'the verbose level wrote the requests');
  const secrets = {
    'the application id': processes.settings.APP_ID,
    'the REST key': processes.settings.REST_KEY,
    'the master key': processes.settings.MASTER_KEY,
    'the database password': processes.settings.DB_PASSWORD,
    'the session token': me.session.slice(2),
    'the sign-in token': me.authData.devnet.token,
    'the private data': secretNote,
    'a guest\'s anonymous id': guestId,
    'the anonymous id of a refused sign-up': refusedSignUpId,
    'the anonymous id of a refused sign-in': twoProvidersId,
  };
  for (const [name, value] of Object.entries(secrets)) assert.ok(!text.includes(value), `${name} is in the log`);
  // A refused save tells its class, the fields it named and why.
  assert.match(text, /beforeSave refused a creation of FacebookMe for user \w+, fields [^\n]*private_data[^\n]*: A duplicate value/);
  assert.match(text, /beforeSave refused a creation of _User for user none, fields authData, email: a sign-in carries its authData only/);
  for (const f of files) assert.equal(fs.statSync(f).mode & 0o077, 0, `${f} is readable by others`);
});

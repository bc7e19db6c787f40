'use strict';
// The cloud functions that change state answer a repeated request id (X-Parse-Request-Id, kept
// by every retry of one operation) with their first answer, the same status and body, through
// any process on the database; ids are the sending user's own, and are forgotten after a day.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { skip, createPlayer, getPlayer, sessionOf, uniqueUserId, endpoint } = require('./helpers');
const processes = require('./processes');
const { startClockServer } = require('./clockServer');
const codes = require('../cloud/errors');

// A cloud function called as the game calls it, with a request id when given; answered as
// { status, text, body }.
async function fn(base, name, params, session, requestId) {
  const headers = {
    'X-Parse-Application-Id': process.env.PAIRORA_PARSE_APP_ID,
    'X-Parse-REST-API-Key': process.env.PAIRORA_PARSE_REST_KEY,
    'X-Parse-Session-Token': session,
    'Content-Type': 'application/json',
  };
  if (requestId !== undefined) headers['X-Parse-Request-Id'] = requestId;
  const res = await fetch(`${base}/1/functions/${name}`, {
    method: 'POST',
    headers,
    body: JSON.stringify({ ...params, where: '{}' }),
    signal: AbortSignal.timeout(15000),
  });
  const text = await res.text();
  return { status: res.status, text, body: JSON.parse(text) };
}

const same = (a, b, what) => assert.deepEqual({ status: b.status, text: b.text }, { status: a.status, text: a.text }, what);

// A sender and a receiver, each with a record.
async function pair() {
  const senderId = uniqueUserId('sender');
  await createPlayer({ user_id: senderId });
  const receiver = await createPlayer({ user_id: uniqueUserId('receiver'), messages: [] });
  return { senderId, sender: sessionOf(senderId), receiver };
}

test('a repeated sendHeart is answered as delivered, through either of two processes', { skip: skip || processes.skip, timeout: 120000 }, async t => {
  const [a, b] = await processes.startServers(t, [{}, {}]);
  const { senderId, sender, receiver } = await pair();
  const id = crypto.randomUUID();
  const first = await fn(a.url, 'sendHeart', { receiver, user_id: senderId }, sender, id);
  assert.equal(first.status, 200, first.text);
  assert.equal(first.body.result.sent, true);
  same(first, await fn(b.url, 'sendHeart', { receiver, user_id: senderId }, sender, id), 'the repeat through the other process');
  // Repeats arriving together through both.
  const together = await Promise.all([a, b, a, b].map(s => fn(s.url, 'sendHeart', { receiver, user_id: senderId }, sender, id)));
  for (const r of together) same(first, r, 'a repeat sent together with others');
  assert.deepEqual((await getPlayer(receiver)).messages, [senderId], 'the gift was filed once');

  // Another operation (another id, or none) is a gift of its own: too early now. Its refusal is
  // its answer when repeated.
  const other = crypto.randomUUID();
  const early = await fn(b.url, 'sendHeart', { receiver, user_id: senderId }, sender, other);
  assert.equal(early.body.code, codes.HEART_TOO_EARLY, early.text);
  same(early, await fn(a.url, 'sendHeart', { receiver, user_id: senderId }, sender, other), 'a refusal repeated');
  assert.equal((await fn(a.url, 'sendHeart', { receiver }, sender)).body.code, codes.HEART_TOO_EARLY);
  // The id of one operation sent with another one's parameters, and ids that are none.
  const elsewhere = await createPlayer({ user_id: uniqueUserId('elsewhere') });
  assert.equal((await fn(a.url, 'sendHeart', { receiver: elsewhere }, sender, id)).body.code, 159);
  for (const bad of ['short', 'x'.repeat(129), 'with space 1234', 'ü-1234567']) {
    const res = await fn(a.url, 'sendHeart', { receiver: elsewhere }, sender, bad);
    assert.equal(res.status, 400, `${bad}: ${res.text}`);
  }
  assert.deepEqual((await getPlayer(elsewhere)).messages, []);
});

test('a process killed while it serves a gift leaves it delivered once to the retry', { skip: skip || processes.skip, timeout: 120000 }, async t => {
  const [steady] = await processes.startServers(t, [{}]);
  // Killed before the gift is stored, while it is, or after it answered (a fraction of what a
  // gift takes, measured after a warm-up): wherever the kill lands, the retry through another
  // process is answered as delivered, and the inbox holds one gift. A kill after the commit and
  // before the answer leaves what a lost answer leaves (the test above).
  for (const fraction of [0.5, 0.8, 1, 1.2]) {
    const [doomed] = await processes.startServers(t, [{}]);
    let took = 0;
    for (let i = 0; i < 3; i++) {
      const warm = await pair();
      const started = Date.now();
      assert.equal((await fn(doomed.url, 'sendHeart', { receiver: warm.receiver }, warm.sender, crypto.randomUUID())).status, 200);
      took = Date.now() - started;
    }
    const { senderId, sender, receiver } = await pair();
    const id = crypto.randomUUID();
    const sent = fn(doomed.url, 'sendHeart', { receiver }, sender, id).catch(() => null);
    await new Promise(r => setTimeout(r, took * fraction));
    await doomed.stop('SIGKILL');
    const cut = await sent;
    const what = `killed after ${fraction} of ${took} ms`;
    const retry = await fn(steady.url, 'sendHeart', { receiver }, sender, id);
    assert.equal(retry.status, 200, `${what}: ${retry.text}`);
    assert.equal(retry.body.result.sent, true);
    if (cut) same(cut, retry, `${what}: the answer that got through`);
    assert.deepEqual((await getPlayer(receiver)).messages, [senderId], what);
  }
});

test('every function that changes state answers its repeat with its first answer', { skip }, async () => {
  const { senderId, receiver } = await pair();
  const ownerOf = sessionOf(receiver);
  assert.equal((await fn(endpoint, 'sendHeart', { receiver }, sessionOf(senderId))).status, 200);
  const other = await pair();
  assert.equal((await fn(endpoint, 'sendHeart', { receiver }, other.sender)).status, 200);
  const claimId = () => crypto.randomBytes(8).toString('hex');

  // The first acceptance's answer, also after a second gift was taken since.
  const id = crypto.randomUUID();
  const accept = { record: receiver, sender: senderId, claim: claimId() };
  const taken = await fn(endpoint, 'acceptHeart', accept, ownerOf, id);
  assert.equal(taken.body.result.applied, true, taken.text);
  assert.equal((await fn(endpoint, 'acceptHeart', { record: receiver, sender: other.senderId, claim: claimId() }, ownerOf)).body.result.applied, true);
  same(taken, await fn(endpoint, 'acceptHeart', accept, ownerOf, id), 'acceptHeart');

  // A refusal answered "not found" (HTTP 404) stays that.
  const claimId2 = crypto.randomUUID();
  const missing = await fn(endpoint, 'claimRecord', { id: 'NoSuchRec1' }, ownerOf, claimId2);
  assert.equal(missing.status, 404, missing.text);
  same(missing, await fn(endpoint, 'claimRecord', { id: 'NoSuchRec1' }, ownerOf, claimId2), 'claimRecord');

  // A withdrawal repeated is answered as the one that found the record.
  const leave = crypto.randomUUID();
  const params = { id: receiver, user_id: (await getPlayer(receiver)).user_id };
  const gone = await fn(endpoint, 'deleteMe', params, ownerOf, leave);
  assert.equal(gone.body.result.found, true, gone.text);
  same(gone, await fn(endpoint, 'deleteMe', params, ownerOf, leave), 'deleteMe');
  assert.equal((await fn(endpoint, 'deleteMe', params, ownerOf)).body.result.found, false);
});

test('a request id is the sending player\'s own', { skip }, async () => {
  const first = await pair();
  const blocked = await createPlayer({ user_id: uniqueUserId('blocked'), message_blocked: true });
  const id = crypto.randomUUID();
  const delivered = await fn(endpoint, 'sendHeart', { receiver: first.receiver }, first.sender, id);
  assert.equal(delivered.status, 200, delivered.text);
  // Another player's call with the same id gets its own answer, and leaves the first one's.
  const second = await pair();
  const refused = await fn(endpoint, 'sendHeart', { receiver: blocked }, second.sender, id);
  assert.equal(refused.body.code, codes.HEART_RECEIVER_BLOCKED, refused.text);
  same(refused, await fn(endpoint, 'sendHeart', { receiver: blocked }, second.sender, id), 'the second player\'s repeat');
  same(delivered, await fn(endpoint, 'sendHeart', { receiver: first.receiver }, first.sender, id), 'the first player\'s repeat');
  assert.deepEqual((await getPlayer(first.receiver)).messages, [first.senderId]);
});

test('the first answer is kept a day, then the id is a new request', { skip: skip || processes.skip, timeout: 60000 }, async t => {
  const server = await startClockServer(0);
  t.after(() => server.stop());
  const { senderId, sender, receiver } = await pair();
  const id = crypto.randomUUID();
  const first = await fn(server.url, 'sendHeart', { receiver }, sender, id);
  assert.equal(first.status, 200, first.text);
  // Seven hours on, the six hours between gifts are over, and the repeat is still the first.
  server.setOffset(7 * 3600);
  same(first, await fn(server.url, 'sendHeart', { receiver }, sender, id), 'after seven hours');
  // A day and an hour on, the id is forgotten: a new gift.
  server.setOffset(25 * 3600);
  const later = await fn(server.url, 'sendHeart', { receiver }, sender, id);
  assert.equal(later.status, 200, later.text);
  assert.notEqual(later.body.result.sent_at, first.body.result.sent_at);
  assert.deepEqual((await getPlayer(receiver)).messages, [senderId, senderId]);
});

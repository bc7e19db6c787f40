'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { skip, call, uniqueUserId, createPlayer, getPlayer, sendHeart, sessionOf } = require('./helpers');
const codes = require('../cloud/errors');

const claimId = () => crypto.randomBytes(12).toString('hex');

// A claim sent by the record's own player (or by the player `as`, a record id).
function accept(record, sender, claim, as = record) {
  return call('POST', '/1/functions/acceptHeart', { record, sender, claim }, sessionOf(as));
}

test('each gift taken from the inbox gives exactly one heart', { skip }, async () => {
  const id = await createPlayer({ user_id: uniqueUserId('me'), heart: 5, messages: ['A', 'B', 'A'] });
  const first = claimId();
  let res = await accept(id, 'A', first);
  assert.equal(res.status, 200, JSON.stringify(res.body));
  assert.deepEqual(res.body.result, { applied: true, heart: 6, hearts_received: 1, messages: ['B', 'A'] });

  // The same claim again (a retry after a lost answer): answered alike, nothing more changes.
  res = await accept(id, 'A', first);
  assert.deepEqual(res.body.result, { applied: true, heart: 6, hearts_received: 1, messages: ['B', 'A'] });

  res = await accept(id, 'A', claimId());
  assert.deepEqual(res.body.result.messages, ['B']);
  assert.equal(res.body.result.heart, 7);
  // No gift of that sender left: nothing applied.
  res = await accept(id, 'A', claimId());
  assert.equal(res.body.result.applied, false);
  assert.equal(res.body.result.heart, 7);
  const stored = await getPlayer(id);
  assert.equal(stored.heart, 7);
  assert.deepEqual(stored.messages, ['B']);
});

test('a gift goes to the end of the inbox, which keeps its order and every earlier gift', { skip }, async () => {
  const senderId = uniqueUserId('sender');
  await createPlayer({ user_id: senderId });
  // Two gifts of A, six hours apart, wait beside one of B.
  const id = await createPlayer({ user_id: uniqueUserId('me'), messages: ['B', 'A', 'A'] });
  assert.equal((await sendHeart(id, senderId)).status, 200);
  assert.deepEqual((await getPlayer(id)).messages, ['B', 'A', 'A', senderId]);
});

test('claims sent together for one gift apply it once', { skip }, async () => {
  const id = await createPlayer({ user_id: uniqueUserId('me'), heart: 1, messages: ['A', 'A'] });
  const claim = claimId();
  const answers = await Promise.all([1, 2, 3, 4].map(() => accept(id, 'A', claim)));
  for (const a of answers) assert.equal(a.status, 200, JSON.stringify(a.body));
  const stored = await getPlayer(id);
  assert.equal(stored.heart, 2);
  assert.deepEqual(stored.messages, ['A']);
});

test('acceptHeart refuses what it cannot take', { skip }, async () => {
  const id = await createPlayer({ user_id: uniqueUserId('me'), messages: ['A'] });
  const other = await createPlayer({ user_id: uniqueUserId('other'), messages: ['A'] });
  const used = claimId();
  assert.equal((await accept(id, 'A', used)).status, 200);
  const cases = [
    ['unknown record', 'NoSuchObj1', 'A', claimId(), codes.HEART_NOT_YOURS, id],
    ['record not an object id', '../x', 'A', claimId(), codes.HEART_BAD_REQUEST, id],
    ['no sender', id, '', claimId(), codes.HEART_BAD_REQUEST, id],
    ['claim id too short', id, 'A', 'x', codes.HEART_BAD_REQUEST, id],
    ['another player\'s record', other, 'A', claimId(), codes.HEART_NOT_YOURS, id],
    ['claim id of another record', other, 'A', used, codes.HEART_BAD_REQUEST, other],
  ];
  for (const [name, record, sender, claim, code, as] of cases) {
    const res = await accept(record, sender, claim, as);
    assert.equal(res.body.code, code, `${name}: ${JSON.stringify(res.body)}`);
  }
  assert.deepEqual((await getPlayer(other)).messages, ['A']);
});

test('a client saving its record whole erases no gift and takes back no heart', { skip }, async () => {
  const senderId = uniqueUserId('sender');
  await createPlayer({ user_id: senderId });
  const id = await createPlayer({ user_id: uniqueUserId('me'), heart: 5, hearts_received: 0, messages: [] });
  // A gift arrives after the client loaded its record (empty inbox, 5 hearts).
  assert.equal((await sendHeart(id, senderId)).status, 200);
  let res = await call('PUT', `/1/classes/FacebookMe/${id}`, { heart: 5, hearts_received: 0, messages: [] }, sessionOf(id));
  assert.equal(res.status, 200, JSON.stringify(res.body));
  assert.deepEqual((await getPlayer(id)).messages, [senderId]);

  // The gift becomes a heart; a save made from the copy before (5 hearts, none received) keeps it.
  res = await accept(id, senderId, claimId());
  assert.equal(res.body.result.heart, 6);
  await call('PUT', `/1/classes/FacebookMe/${id}`, { heart: 5, hearts_received: 0 }, sessionOf(id));
  let stored = await getPlayer(id);
  assert.equal(stored.heart, 6);
  assert.equal(stored.hearts_received, 1);
  // A client that knows of the gift spends a heart: its count is stored as it sent it.
  await call('PUT', `/1/classes/FacebookMe/${id}`, { heart: 5, hearts_received: 1 }, sessionOf(id));
  stored = await getPlayer(id);
  assert.equal(stored.heart, 5);
  // The count itself is the server's.
  await call('PUT', `/1/classes/FacebookMe/${id}`, { hearts_received: 40 }, sessionOf(id));
  assert.equal((await getPlayer(id)).hearts_received, 1);
});

'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { skip, call, uniqueUserId, createPlayer, getPlayer, sendHeart, sessionOf } = require('./helpers');
const codes = require('../cloud/errors');

// A withdrawal asked for by the player of record `as` (by default the one named).
async function deleteMe(id, userId, as = id) {
  return call('POST', '/1/functions/deleteMe', { id, user_id: userId, where: '{}' }, sessionOf(as));
}

test('deleteMe removes the record and the gifts the player sent, and nothing else', { skip }, async () => {
  const leaverId = uniqueUserId('leaver');
  const leaver = await createPlayer({ user_id: leaverId, messages: [] });
  const friendId = uniqueUserId('friend');
  const friend = await createPlayer({ user_id: friendId });
  const otherId = uniqueUserId('other');
  await createPlayer({ user_id: otherId });
  // The friend's inbox holds a gift of the leaver between gifts of someone else.
  assert.equal((await sendHeart(friend, otherId)).status, 200);
  assert.equal((await sendHeart(friend, leaverId)).status, 200);
  assert.equal((await sendHeart(leaver, friendId)).status, 200);

  const res = await deleteMe(leaver, leaverId);
  assert.equal(res.status, 200, JSON.stringify(res.body));
  assert.equal(res.body.result.deleted, true);

  assert.equal((await getPlayer(leaver)).code, 101);
  assert.deepEqual((await getPlayer(friend)).messages, [otherId]);
  const left = await call('GET', `/1/classes/FacebookMe?where=${encodeURIComponent(JSON.stringify({ user_id: leaverId }))}`, undefined, sessionOf(friend));
  assert.deepEqual(left.body.results, []);
});

test('after deleteMe the gift ledger forgets the player as sender and as receiver', { skip }, async () => {
  const leaverId = uniqueUserId('leaver');
  const leaver = await createPlayer({ user_id: leaverId });
  const friendId = uniqueUserId('friend');
  const friend = await createPlayer({ user_id: friendId });
  assert.equal((await sendHeart(friend, leaverId)).status, 200);
  assert.equal((await sendHeart(leaver, friendId)).status, 200);
  assert.equal((await deleteMe(leaver, leaverId)).status, 200);

  // The same person comes back with a new record: the six hours of the old gifts are gone too.
  const again = await createPlayer({ user_id: leaverId });
  const toFriend = await sendHeart(friend, leaverId);
  assert.equal(toFriend.status, 200, JSON.stringify(toFriend.body));
  const fromFriend = await sendHeart(again, friendId);
  assert.equal(fromFriend.status, 200, JSON.stringify(fromFriend.body));
});

test('deleteMe refuses a caller who does not name their own record and its user id', { skip }, async () => {
  const ownerId = uniqueUserId('owner');
  const owner = await createPlayer({ user_id: ownerId });
  const intruderId = uniqueUserId('intruder');
  const intruder = await createPlayer({ user_id: intruderId });
  const cases = [
    ['another user id', owner, uniqueUserId('intruder'), codes.DELETE_NOT_OWNER, owner],
    ['no user id', owner, '', codes.DELETE_NOT_OWNER, owner],
    ['user id not a text', owner, 12, codes.DELETE_BAD_REQUEST, owner],
    ['id not an object id', '../x', ownerId, codes.DELETE_BAD_REQUEST, owner],
    ['no id', undefined, ownerId, codes.DELETE_BAD_REQUEST, owner],
    ['another player\'s record and user id', owner, ownerId, codes.DELETE_NOT_OWNER, intruder],
  ];
  for (const [name, id, userId, code, as] of cases) {
    const res = await deleteMe(id, userId, as);
    assert.equal(res.body.code, code, `${name}: ${JSON.stringify(res.body)}`);
  }
  // Without a session nobody is served.
  const anonymous = await call('POST', '/1/functions/deleteMe', { id: owner, user_id: ownerId });
  assert.ok(anonymous.status >= 400);
  assert.equal((await getPlayer(owner)).user_id, ownerId);
  // A player without a record (gone already) still cannot name someone else's.
  assert.equal((await deleteMe(intruder, intruderId)).status, 200);
  assert.equal((await deleteMe(owner, ownerId, intruder)).body.code, codes.DELETE_NOT_OWNER);
  assert.equal((await getPlayer(owner)).user_id, ownerId);
});

test('deleteMe of a record already gone answers deleted, so a repeat after a lost answer succeeds', { skip }, async () => {
  const userId = uniqueUserId('leaver');
  const id = await createPlayer({ user_id: userId });
  assert.equal((await deleteMe(id, userId)).body.result.found, true);
  const repeat = await deleteMe(id, userId);
  assert.equal(repeat.status, 200, JSON.stringify(repeat.body));
  assert.deepEqual(repeat.body.result, { deleted: true, found: false });
});

test('a guest\'s withdrawal leaves the records of other guests', { skip }, async () => {
  // Every guest's record carries the user id "guest".
  const first = await createPlayer({ user_id: 'guest' });
  const second = await createPlayer({ user_id: 'guest' });
  assert.equal((await deleteMe(first, 'guest')).status, 200);
  assert.equal((await getPlayer(first)).code, 101);
  assert.equal((await getPlayer(second)).user_id, 'guest');
});

test('a guest withdraws the device\'s first record, which carries no user id yet', { skip }, async () => {
  const first = await createPlayer({ user_id: '' });
  const res = await deleteMe(first, 'guest');
  assert.equal(res.status, 200, JSON.stringify(res.body));
  assert.equal((await getPlayer(first)).code, 101);
});

test('after deleteMe the claims on the player\'s inbox are forgotten', { skip }, async () => {
  const leaverId = uniqueUserId('leaver');
  const leaver = await createPlayer({ user_id: leaverId });
  const friendId = uniqueUserId('friend');
  await createPlayer({ user_id: friendId });
  const claim = `claim-${leaverId}`.slice(0, 64).replace(/[^A-Za-z0-9_-]/g, '_');
  const accept = () => call('POST', '/1/functions/acceptHeart', { record: leaver, sender: friendId, claim, where: '{}' }, sessionOf(leaver));
  assert.equal((await sendHeart(leaver, friendId)).status, 200);
  assert.equal((await accept()).body.result.applied, true);
  assert.equal((await deleteMe(leaver, leaverId)).status, 200);

  // A record made again under the same id starts with an inbox of its own: the old claim is no
  // answer to a new gift.
  const again = await call('POST', '/1/classes/FacebookMe', { objectId: leaver, user_id: leaverId, messages: [] }, sessionOf(leaver));
  assert.equal(again.status, 201, JSON.stringify(again.body));
  assert.equal((await sendHeart(leaver, friendId)).status, 200);
  const second = await accept();
  assert.equal(second.status, 200, JSON.stringify(second.body));
  assert.deepEqual(second.body.result.messages, [], 'the new gift was taken out, not answered as the old one');
});

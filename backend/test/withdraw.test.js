'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { skip, call, uniqueUserId, createPlayer, getPlayer, sendHeart } = require('./helpers');
const codes = require('../cloud/errors');

async function deleteMe(id, userId) {
  return call('POST', '/1/functions/deleteMe', { id, user_id: userId, where: '{}' });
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
  const left = await call('GET', `/1/classes/FacebookMe?where=${encodeURIComponent(JSON.stringify({ user_id: leaverId }))}`);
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

test('deleteMe refuses a caller who does not name the record\'s own user id', { skip }, async () => {
  const ownerId = uniqueUserId('owner');
  const owner = await createPlayer({ user_id: ownerId });
  const cases = [
    ['another user id', owner, uniqueUserId('intruder'), codes.DELETE_NOT_OWNER],
    ['no user id', owner, '', codes.DELETE_NOT_OWNER],
    ['user id not a text', owner, 12, codes.DELETE_BAD_REQUEST],
    ['id not an object id', '../x', ownerId, codes.DELETE_BAD_REQUEST],
    ['no id', undefined, ownerId, codes.DELETE_BAD_REQUEST],
  ];
  for (const [name, id, userId, code] of cases) {
    const res = await deleteMe(id, userId);
    assert.equal(res.body.code, code, `${name}: ${JSON.stringify(res.body)}`);
  }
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

test('a user id that another record still carries keeps its gifts in the inboxes', { skip }, async () => {
  const sharedId = uniqueUserId('shared');
  const first = await createPlayer({ user_id: sharedId });
  await createPlayer({ user_id: sharedId });
  const friend = await createPlayer({ user_id: uniqueUserId('friend') });
  assert.equal((await sendHeart(friend, sharedId)).status, 200);
  assert.equal((await deleteMe(first, sharedId)).status, 200);
  assert.equal((await getPlayer(first)).code, 101);
  assert.deepEqual((await getPlayer(friend)).messages, [sharedId]);
});

test('after deleteMe the claims on the player\'s inbox are forgotten', { skip }, async () => {
  const leaverId = uniqueUserId('leaver');
  const leaver = await createPlayer({ user_id: leaverId });
  const friendId = uniqueUserId('friend');
  await createPlayer({ user_id: friendId });
  const claim = `claim-${leaverId}`.slice(0, 64).replace(/[^A-Za-z0-9_-]/g, '_');
  const accept = () => call('POST', '/1/functions/acceptHeart', { record: leaver, sender: friendId, claim, where: '{}' });
  assert.equal((await sendHeart(leaver, friendId)).status, 200);
  assert.equal((await accept()).body.result.applied, true);
  assert.equal((await deleteMe(leaver, leaverId)).status, 200);

  // A record made again under the same id starts with an inbox of its own: the old claim is no
  // answer to a new gift.
  const again = await call('POST', '/1/classes/FacebookMe', { objectId: leaver, user_id: leaverId, messages: [] });
  assert.equal(again.status, 201, JSON.stringify(again.body));
  assert.equal((await sendHeart(leaver, friendId)).status, 200);
  const second = await accept();
  assert.equal(second.status, 200, JSON.stringify(second.body));
  assert.deepEqual(second.body.result.messages, [], 'the new gift was taken out, not answered as the old one');
});

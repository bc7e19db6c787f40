'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { skip, call, uniqueUserId, createPlayer, getPlayer, sendHeart, sessionOf } = require('./helpers');
const codes = require('../cloud/errors');

test('getTime answers the server time as an ISO text with milliseconds', { skip }, async () => {
  const res = await call('POST', '/1/functions/getTime', { where: '{}' });
  assert.equal(res.status, 200);
  const iso = res.body.result.iso;
  assert.match(iso, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  assert.ok(Number.isFinite(Date.parse(iso)));
});

test('sendHeart appends the sender to the receiver\'s messages', { skip }, async () => {
  const senderId = uniqueUserId('sender');
  await createPlayer({ user_id: senderId });
  const receiver = await createPlayer({ user_id: uniqueUserId('receiver'), messages: ['earlier'] });
  const res = await sendHeart(receiver, senderId);
  assert.equal(res.status, 200, JSON.stringify(res.body));
  assert.equal(res.body.result.sent, true);
  assert.deepEqual((await getPlayer(receiver)).messages, ['earlier', senderId]);
});

test('sendHeart refuses, with its own codes, what it must not file', { skip }, async () => {
  const senderId = uniqueUserId('sender');
  const sender = await createPlayer({ user_id: senderId });
  const blocked = await createPlayer({ user_id: uniqueUserId('blocked'), message_blocked: true });
  const open = await createPlayer({ user_id: uniqueUserId('open') });

  const cases = [
    ['blocked receiver', blocked, senderId, codes.HEART_RECEIVER_BLOCKED],
    ['unknown receiver', 'NoSuchObj1', senderId, codes.HEART_RECEIVER_UNKNOWN],
    ['another sender named', open, uniqueUserId('ghost'), codes.HEART_NOT_YOURS],
    ['sender is the receiver', sender, senderId, codes.HEART_SELF],
    ['receiver not an object id', '../x', senderId, codes.HEART_BAD_REQUEST],
    ['no sender', open, '', codes.HEART_BAD_REQUEST],
  ];
  for (const [name, receiver, userId, code] of cases) {
    const res = await call('POST', '/1/functions/sendHeart', { receiver, user_id: userId }, sessionOf(senderId));
    assert.equal(res.body.code, code, `${name}: ${JSON.stringify(res.body)}`);
    assert.ok(res.body.error, name);
  }
  assert.deepEqual((await getPlayer(blocked)).messages, []);
  assert.deepEqual((await getPlayer(open)).messages, []);
});

test('a second gift to the same friend within six hours is refused', { skip }, async () => {
  const senderId = uniqueUserId('sender');
  await createPlayer({ user_id: senderId });
  const receiver = await createPlayer({ user_id: uniqueUserId('receiver') });
  assert.equal((await sendHeart(receiver, senderId)).status, 200);
  const again = await sendHeart(receiver, senderId);
  assert.equal(again.body.code, codes.HEART_TOO_EARLY, JSON.stringify(again.body));
  assert.deepEqual((await getPlayer(receiver)).messages, [senderId]);
});

test('gifts that arrive together are all kept', { skip }, async () => {
  const receiver = await createPlayer({ user_id: uniqueUserId('receiver') });
  const senders = [];
  for (let i = 0; i < 6; i++) {
    const id = uniqueUserId('sender');
    await createPlayer({ user_id: id });
    senders.push(id);
  }
  const answers = await Promise.all(senders.map(id => sendHeart(receiver, id)));
  for (const a of answers) assert.equal(a.status, 200, JSON.stringify(a.body));
  assert.deepEqual([...(await getPlayer(receiver)).messages].sort(), [...senders].sort());
});

test('the same gift sent twice at once is filed once', { skip }, async () => {
  const senderId = uniqueUserId('sender');
  await createPlayer({ user_id: senderId });
  const receiver = await createPlayer({ user_id: uniqueUserId('receiver') });
  const answers = await Promise.all([1, 2, 3, 4].map(() => sendHeart(receiver, senderId)));
  assert.equal(answers.filter(a => a.status === 200).length, 1);
  assert.equal(answers.filter(a => a.body.code === codes.HEART_TOO_EARLY).length, 3);
  assert.deepEqual((await getPlayer(receiver)).messages, [senderId]);
});

test('players cannot be deleted or given new fields with the REST key alone', { skip }, async () => {
  const id = await createPlayer({ user_id: uniqueUserId('p') });
  const del = await call('DELETE', `/1/classes/FacebookMe/${id}`);
  assert.notEqual(del.status, 200);
  const extra = await call('PUT', `/1/classes/FacebookMe/${id}`, { surprise: 1 }, sessionOf(id));
  assert.notEqual(extra.status, 200);
  assert.equal((await getPlayer(id)).objectId, id);
});

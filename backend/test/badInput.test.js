'use strict';
// Input the database cannot store or the server cannot walk is refused as bad input (HTTP 400
// with a Parse error code), never answered as an internal error, wherever it is sent.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { skip, call, signIn, createPlayer, getPlayer, sessionOf } = require('./helpers');
const { MAX_DEPTH } = require('../inputChecks');

const newObjectId = () => crypto.randomBytes(8).toString('hex').slice(0, 12);
const nested = levels => {
  let v = 1;
  for (let i = 0; i < levels; i++) v = { a: v };
  return v;
};
const where = w => `where=${encodeURIComponent(typeof w === 'string' ? w : JSON.stringify(w))}`;

test('NUL characters, deep nesting and numbers that are not finite are refused with 400', { skip }, async () => {
  const record = await createPlayer({ user_id: 'guest', heart: 5, nickname: 'Before' });
  const as = sessionOf(record);
  const deep = nested(2000);
  const save = body => ['PUT', `/1/classes/FacebookMe/${record}`, body, as];
  const batch = body => ['POST', '/1/batch', { requests: [{ method: 'PUT', path: `/1/classes/FacebookMe/${record}`, body }] }, as];
  const cases = [
    ['a NUL in a nickname', ...save({ nickname: 'a\u0000b' })],
    ['a NUL in private data', ...save({ private_data: { logs: ['x\u0000'] } })],
    ['a NUL in a member name', ...save({ private_data: { 'x\u0000': 1 } })],
    ['a NUL in a nickname, in a batch', ...batch({ nickname: '\u0000' })],
    ['a NUL in a new record', 'POST', '/1/classes/FacebookMe', { objectId: newObjectId(), user_id: 'guest', nickname: '\u0000' }, as],
    ['a NUL in an anonymous id', 'POST', '/1/users', { authData: { anonymous: { id: `${crypto.randomUUID()}\u0000` } } }],
    ['a NUL in a cloud function\'s parameter', 'POST', '/1/functions/acceptHeart', { record, sender: 'a\u0000', claim: 'abcdefgh12' }, as],
    ['a NUL in a query', 'GET', `/1/classes/FacebookMe?${where({ user_id: 'a\u0000' })}`, undefined, as],
    ['a NUL in a query\'s order', 'GET', '/1/classes/FacebookMe?order=%00', undefined, as],
    ['nesting 2000 deep in a save', ...save({ private_data: deep })],
    ['nesting 2000 deep in a batch', ...batch({ private_data: deep })],
    ['nesting 2000 deep in a cloud function\'s parameters', 'POST', '/1/functions/sendHeart', { receiver: deep }, as],
    ['nesting 2000 deep in a sign-in', 'POST', '/1/users', { authData: { anonymous: deep } }],
    ['nesting one past the limit', ...save({ private_data: nested(MAX_DEPTH) })],
    ['lists nested 60000 deep', 'POST', '/1/functions/getTime', `${'['.repeat(60000)}${']'.repeat(60000)}`],
    ['a number too large to be finite', ...save('{"heart": 1e999}')],
    ['a negative one', ...save('{"private_data": {"coins": -1e999}}')],
    ['one in a batch', 'POST', '/1/batch', `{"requests":[{"method":"PUT","path":"/1/classes/FacebookMe/${record}","body":{"heart":1e999}}]}`, as],
    ['one in a query', 'GET', `/1/classes/FacebookMe?${where('{"heart":{"$gt":1e999}}')}`, undefined, as],
    ['one in a cloud function\'s parameters', 'POST', '/1/functions/getTime', '{"x": 1e999}'],
    ['an offset that is not a number', 'GET', '/1/classes/FacebookMe?skip=NaN', undefined, as],
    ['an offset too large to be finite', 'GET', '/1/classes/FacebookMe?skip=1e999', undefined, as],
    ['a page size too large to be finite', 'GET', '/1/classes/FacebookMe?limit=1e999', undefined, as],
    ['an offset in a batch\'s query', 'POST', '/1/batch', { requests: [{ method: 'GET', path: '/1/classes/FacebookMe', body: { skip: 'NaN' } }] }, as],
  ];
  for (const [name, method, route, body, session] of cases) {
    const res = await call(method, route, body, session);
    assert.equal(res.status, 400, `${name}: ${res.status} ${JSON.stringify(res.body).slice(0, 200)}`);
    assert.equal(typeof res.body.code, 'number', `${name}: ${JSON.stringify(res.body).slice(0, 200)}`);
  }
  const stored = await getPlayer(record);
  assert.equal(stored.nickname, 'Before');
  assert.equal(stored.heart, 5);
});

test('input within the limits is kept as sent', { skip }, async () => {
  const record = await createPlayer({ user_id: 'guest' });
  const as = sessionOf(record);
  // Nested as deep as a save may be: below the body, MAX_DEPTH - 1 levels of objects.
  const deepest = nested(MAX_DEPTH - 1);
  const saved = await call('PUT', `/1/classes/FacebookMe/${record}`, { private_data: deepest, nickname: 'ü 名前 \\u0000' }, as);
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  const stored = await getPlayer(record);
  assert.deepEqual(stored.private_data, deepest);
  assert.equal(stored.nickname, 'ü 名前 \\u0000');
  const page = await call('GET', `/1/classes/FacebookMe?limit=10&skip=0&${where({ user_id: 'guest' })}`, undefined, as);
  assert.equal(page.status, 200, JSON.stringify(page.body));
  assert.ok((await signIn()).session);
});

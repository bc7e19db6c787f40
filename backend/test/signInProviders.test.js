'use strict';
// A user signs in through exactly one provider and never holds a second: a sign-in of two
// providers would find the user of one and link the other to it, so that a guest's id alone
// signed in as a social-network player afterwards. Users linked before are reported at start.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { Pool } = require('pg');
const { skip, call, uniqueUserId, signIn, addProfile } = require('./helpers');
const processes = require('./processes');

const batched = body => ({ requests: [{ method: 'POST', path: '/1/users', body }] });

test('a sign-in of two providers is refused, alone or in a batch, and links nothing', { skip }, async () => {
  const victimId = uniqueUserId('victim');
  const token = addProfile(victimId);
  const victim = await signIn(victimId);
  const anonymousId = crypto.randomUUID();
  const both = { authData: { anonymous: { id: anonymousId }, devnet: { id: victimId, token } } };
  const update = { authData: { anonymous: { id: anonymousId } } };
  // name, method, route, body, sent with the victim's session
  const cases = [
    ['two providers', 'POST', '/1/users', both],
    ['two providers, the network first', 'POST', '/1/users', { authData: { devnet: { id: victimId, token }, anonymous: { id: anonymousId } } }],
    ['two providers with the victim\'s session', 'POST', '/1/users', both, true],
    ['two providers in a batch', 'POST', '/1/batch', batched(both)],
    ['two providers in a batch, after a good sign-in', 'POST', '/1/batch', {
      requests: [{ method: 'POST', path: '/1/users', body: { authData: { anonymous: { id: crypto.randomUUID() } } } }, batched(both).requests[0]],
    }],
    ['in a batch, the path written otherwise', 'POST', '/1/batch', { requests: [{ method: 'post', path: '/1//Users/', body: both }] }],
    ['a provider beside one set to null', 'POST', '/1/users', { authData: { devnet: { id: victimId, token }, anonymous: null } }],
    ['no provider', 'POST', '/1/users', { authData: {} }],
    ['authData not an object', 'POST', '/1/users', { authData: [{ anonymous: { id: anonymousId } }] }],
    ['a second provider linked by an update', 'PUT', '/1/users/me', update, true],
    ['a second provider linked by an update of the user by id', 'PUT', `/1/users/${victim.user}`, update, true],
    ['a second provider linked by an update in a batch', 'POST', '/1/batch', {
      requests: [{ method: 'PUT', path: `/1/users/${victim.user}`, body: update }],
    }, true],
  ];
  for (const [name, method, route, body, asVictim] of cases) {
    const res = await call(method, route, body, asVictim ? victim.session : undefined);
    assert.equal(res.status, 400, `${name}: ${JSON.stringify(res.body).slice(0, 300)}`);
    assert.equal(res.body.code, 119, name);
  }
  // The victim still holds their one provider, and the guest's id alone is a guest of its own.
  const me = await call('GET', '/1/users/me', undefined, victim.session);
  assert.deepEqual(me.body.authData, { devnet: { id: victimId } });
  const follower = await signIn(undefined, { anonymousId });
  assert.notEqual(follower.user, victim.user);
  assert.equal((await signIn(victimId)).user, victim.user);
});

test('users that hold two providers are reported at start, without what the providers keep', { skip: skip || processes.skip, timeout: 60000 }, async t => {
  const db = new Pool({
    connectionString: `postgres://postgres:${processes.settings.DB_PASSWORD}@127.0.0.1:${processes.settings.PG_PORT}/pairora`,
    max: 1,
  });
  t.after(() => db.end());
  // A user linked to a guest's id before such links were refused, as the server stored it.
  const linked = await signIn(uniqueUserId('linked'));
  const anonymousId = crypto.randomUUID();
  await db.query(`UPDATE "_User" SET "authData" = "authData" || $2::jsonb WHERE "objectId" = $1`, [
    linked.user,
    JSON.stringify({ anonymous: { id: anonymousId } }),
  ]);
  const clean = await signIn(uniqueUserId('clean'));
  const [server] = await processes.startServers(t, [{}]);
  const output = server.output();
  assert.match(output, new RegExp(`${linked.user} \\(anonymous, devnet\\)`), output);
  assert.ok(!output.includes(clean.user), output);
  assert.ok(!output.includes(anonymousId), 'the anonymous id is in the report');

  // The repair the README tells: the guest's link goes, the user's sessions end.
  await db.query(`UPDATE "_User" SET "authData" = "authData" - 'anonymous' WHERE "objectId" = $1`, [linked.user]);
  await db.query('DELETE FROM "_Session" WHERE "user" = $1', [linked.user]);
  const [again] = await processes.startServers(t, [{}]);
  assert.ok(!again.output().includes(linked.user), again.output());
  assert.equal((await call('GET', '/1/users/me', undefined, linked.session, again.url)).body.code, 209);
  assert.notEqual((await signIn(undefined, { anonymousId, base: again.url })).user, linked.user);
  assert.equal((await signIn(linked.userId, { base: again.url })).user, linked.user);
});

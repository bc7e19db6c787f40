'use strict';
// Two Parse Server processes on one database, as two machines behind a proxy would run: what
// one saves the other reads, the gift rules hold when gifts race through both, and a client
// that retries on the other process loses no save while one process stops.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const { skip, startServers, client } = require('./processes');
const { signIn, skip: noStack } = require('./helpers');
const codes = require('../cloud/errors');

const run = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e9).toString(36)}`;
let serial = 0;
const userId = tag => `${tag}-mp-${run}-${++serial}`;

// The session of each player made here, by record id and by user id.
const sessions = new Map();

// A player signed in through `call`'s process who makes their record there.
async function createPlayer(call, fields) {
  const player = await signIn(fields.user_id, { base: call.url });
  const objectId = crypto.randomBytes(8).toString('hex').slice(0, 10);
  const res = await call('POST', '/1/classes/FacebookMe', { objectId, messages: [], message_blocked: false, ...fields }, player.session);
  assert.equal(res.status, 201, JSON.stringify(res.body));
  sessions.set(res.body.objectId, player.session);
  sessions.set(fields.user_id, player.session);
  return res.body.objectId;
}

const sendHeart = (call, receiver, sender) =>
  call('POST', '/1/functions/sendHeart', { receiver, user_id: sender, where: '{}' }, sessions.get(sender));

test('two processes on one database', { skip: skip || noStack, timeout: 180000 }, async t => {
  // Both start together, as two machines booting at once would.
  const [a, b] = await startServers(t, [{}, {}]);
  const callA = client(a.url);
  const callB = client(b.url);

  await t.test('a record saved through one is read through the other, both ways', async () => {
    const id = await createPlayer(callA, { user_id: userId('p'), nickname: 'Through A', best_score: 10 });
    const read = await callB('GET', `/1/classes/FacebookMe/${id}`, undefined, sessions.get(id));
    assert.equal(read.status, 200, JSON.stringify(read.body));
    assert.equal(read.body.nickname, 'Through A');
    assert.equal(read.body.best_score, 10);
    const update = await callB('PUT', `/1/classes/FacebookMe/${id}`, { best_score: 20 }, sessions.get(id));
    assert.equal(update.status, 200, JSON.stringify(update.body));
    assert.equal((await callA('GET', `/1/classes/FacebookMe/${id}`, undefined, sessions.get(id))).body.best_score, 20);
  });

  await t.test('the same gift racing through both processes is filed once', async () => {
    const sender = userId('sender');
    await createPlayer(callA, { user_id: sender });
    const receiver = await createPlayer(callB, { user_id: userId('receiver') });
    const answers = await Promise.all([callA, callB, callA, callB, callA, callB].map(c => sendHeart(c, receiver, sender)));
    assert.equal(answers.filter(r => r.status === 200).length, 1, JSON.stringify(answers.map(r => r.body)));
    assert.equal(answers.filter(r => r.body.code === codes.HEART_TOO_EARLY).length, 5);
    assert.deepEqual((await callA('GET', `/1/classes/FacebookMe/${receiver}`, undefined, sessions.get(receiver))).body.messages, [sender]);
  });

  await t.test('gifts of different senders racing through both processes are all kept', async () => {
    const receiver = await createPlayer(callA, { user_id: userId('receiver') });
    const senders = [];
    for (let i = 0; i < 6; i++) {
      senders.push(userId('sender'));
      await createPlayer(i % 2 ? callA : callB, { user_id: senders[i] });
    }
    const answers = await Promise.all(senders.map((s, i) => sendHeart(i % 2 ? callA : callB, receiver, s)));
    for (const r of answers) assert.equal(r.status, 200, JSON.stringify(r.body));
    const messages = (await callB('GET', `/1/classes/FacebookMe/${receiver}`, undefined, sessions.get(receiver))).body.messages;
    assert.deepEqual([...messages].sort(), [...senders].sort());
  });

  await t.test('stopping one process loses no save of a client that retries on the other', async () => {
    const players = 16;
    const rounds = 12;
    const ids = [];
    for (let i = 0; i < players; i++) ids.push(await createPlayer(callB, { user_id: userId('saver'), season_score: 0, exp: 0 }));

    // Like the game's client behind a proxy: a save that fails to connect or answers a server
    // error is sent again, here to the next process of the two.
    const endpoints = [callA, callB];
    let failedOver = 0;
    async function save(id, score, first) {
      for (let attempt = 0; attempt < 10; attempt++) {
        const call = endpoints[(first + attempt) % 2];
        try {
          // Each save also counts itself, so a lost one shows even when a later one succeeds.
          const res = await call('PUT', `/1/classes/FacebookMe/${id}`, {
            season_score: score,
            exp: { __op: 'Increment', amount: 1 },
          }, sessions.get(id));
          if (res.status === 200) return;
          if (res.status < 500) assert.fail(`save refused: ${JSON.stringify(res.body)}`);
        } catch (e) {
          if (e.code === 'ERR_ASSERTION') throw e;
        }
        failedOver += 1;
      }
      assert.fail(`save of ${id} failed ten times`);
    }

    let stopped = null;
    for (let round = 1; round <= rounds; round++) {
      // Process A is told to stop while the saves of round 4 are under way.
      const saves = ids.map((id, i) => save(id, round, i));
      if (round === 4) stopped = a.stop('SIGTERM');
      await Promise.all(saves);
    }
    const ended = await stopped;
    assert.equal(ended.code, 0, `A did not stop cleanly: ${JSON.stringify(ended)}\n${a.output()}`);
    assert.ok(failedOver > 0, 'no save had to go to the other process: A stopped too late to matter');
    for (const id of ids) {
      const read = await callB('GET', `/1/classes/FacebookMe/${id}`, undefined, sessions.get(id));
      assert.equal(read.body.season_score, rounds, `${id}: ${JSON.stringify(read.body)}`);
      // At least every save (one answered but lost on the way may have been sent twice).
      assert.ok(read.body.exp >= rounds, `${id} lost a save: ${read.body.exp} of ${rounds} counted`);
    }
  });
});

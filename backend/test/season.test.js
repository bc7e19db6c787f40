'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const season = require('../cloud/season');
const helpers = require('./helpers');
const { skip: noStack, startClockServer } = require('./clockServer');

const WEEK = season.SEASON_SECONDS;

test('a save keeps the score of its own season only', () => {
  const S = 2900;
  const at = (s, score, last = 0) => ({ season: s, season_score: score, last_season_score: last });
  const cases = [
    // stored, sent, expected
    ['same season: the higher score stays', at(S, 500), { season: S, season_score: 900 }, at(S, 900)],
    ['same season: a lower score does not lower it', at(S, 900), { season: S, season_score: 500 }, at(S, 900)],
    ['no season sent counts as the current one', at(S, 100), { season_score: 300 }, at(S, 300)],
    ['nothing sent: stored as it was', at(S, 700, 5), {}, at(S, 700, 5)],
    ['last week stored: rolled, the new score counts', at(S - 1, 900), { season: S, season_score: 200 }, at(S, 200, 900)],
    ['last week sent: the new season stays at 0', at(S - 1, 900), { season: S - 1, season_score: 900 }, at(S, 0, 900)],
    ['last week sent may raise last week', at(S - 1, 900), { season: S - 1, season_score: 1200 }, at(S, 0, 1200)],
    ['two weeks old sent: dropped', at(S - 2, 900), { season: S - 2, season_score: 1500 }, at(S, 0, 0)],
    ['two weeks old stored: nothing to keep', at(S - 2, 900, 40), {}, at(S, 0, 0)],
  ];
  for (const [name, stored, sent, expected] of cases) {
    assert.deepEqual(season.afterWrite(stored, S, sent), expected, name);
  }
});

test('the season turns at every whole week of the server clock', () => {
  assert.equal(season.seasonAt(WEEK * 2900 - 1), 2899);
  assert.equal(season.seasonAt(WEEK * 2900), 2900);
  // A record stored before seasons were kept belongs to the season of its last save.
  assert.equal(season.storedState({ season_score: 3 }, WEEK * 2900 * 1000).season, 2900);
});

async function get(server, id, session) {
  return (await server.call('GET', `/1/classes/FacebookMe/${id}`, undefined, session)).body;
}

test('at the season boundary every score starts again from 0', { skip: helpers.skip || noStack }, async t => {
  // Both start at once; whichever started is stopped at the end, also when the other did not.
  const [startedA, startedB] = await Promise.allSettled([startClockServer(0), startClockServer(0)]);
  for (const s of [startedA, startedB]) if (s.status === 'fulfilled') t.after(() => s.value.stop());
  for (const s of [startedA, startedB]) if (s.status === 'rejected') throw s.reason;
  const [a, b] = [startedA.value, startedB.value];
  // Two server processes on one database, their clocks half a minute before a boundary (set
  // once both answer: starting them may take longer than that on a busy machine).
  const now = Math.floor(Date.now() / 1000);
  const toBoundary = WEEK - (now % WEEK) - 30;
  for (const s of [a, b]) s.setOffset(toBoundary);
  const player = await helpers.signIn(helpers.uniqueUserId('season'), { base: a.url });
  const me = player.session;
  const made = await a.call('POST', '/1/classes/FacebookMe', { objectId: `season${Date.now() % 1e8}`, user_id: player.userId, season_score: 900 }, me);
  assert.equal(made.status, 201, JSON.stringify(made.body));
  const id = made.body.objectId;
  const before = await get(b, id, me);
  assert.equal(before.season_score, 900);
  const oldSeason = before.season;

  for (const s of [a, b]) s.setOffset(toBoundary + 60);
  // Read through either process: the new season with nothing scored yet.
  for (const s of [a, b]) {
    const after = await get(s, id, me);
    assert.equal(after.season, oldSeason + 1);
    assert.equal(after.season_score, 0);
    assert.equal(after.last_season_score, 900);
  }
  // A client still holding last week's record saves it whole: the new season stays at 0.
  const stale = await b.call('PUT', `/1/classes/FacebookMe/${id}`, { season: oldSeason, season_score: 900, exp: 10 }, me);
  assert.equal(stale.status, 200, JSON.stringify(stale.body));
  let stored = await get(a, id, me);
  assert.equal(stored.season_score, 0);
  assert.equal(stored.last_season_score, 900);
  assert.equal(stored.exp, 10);
  // A score of the new season counts.
  await a.call('PUT', `/1/classes/FacebookMe/${id}`, { season: oldSeason + 1, season_score: 300 }, me);
  stored = await get(b, id, me);
  assert.equal(stored.season_score, 300);
  assert.equal(stored.season, oldSeason + 1);
  // The friends query sees the same.
  const where = encodeURIComponent(JSON.stringify({ objectId: id }));
  const found = await b.call('GET', `/1/classes/FacebookMe?where=${where}`, undefined, me);
  assert.equal(found.body.results[0].season_score, 300);
});

test('a gift is allowed again once six hours have passed on the server clock', { skip: helpers.skip || noStack }, async () => {
  const server = await startClockServer(0);
  try {
    const senderId = helpers.uniqueUserId('sender');
    await helpers.createPlayer({ user_id: senderId });
    const receiver = await helpers.createPlayer({ user_id: helpers.uniqueUserId('receiver') });
    const send = () => server.call('POST', '/1/functions/sendHeart', { receiver, user_id: senderId }, helpers.sessionOf(senderId));
    assert.equal((await send()).status, 200);
    server.setOffset(21600 - 5);
    assert.equal((await send()).status, 400);
    server.setOffset(21600 + 5);
    const again = await send();
    assert.equal(again.status, 200, JSON.stringify(again.body));
    const times = await server.call('POST', '/1/functions/heartGiftTimes', { user_id: senderId }, helpers.sessionOf(senderId));
    assert.deepEqual(
      times.body.result.gifts.map(g => g.receiver),
      [receiver]
    );
    assert.equal(times.body.result.gifts[0].sent_at, again.body.result.sent_at);
  } finally {
    await server.stop();
  }
});

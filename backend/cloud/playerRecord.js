'use strict';
// What the server keeps for itself in a player record ("FacebookMe"), whatever a client saves:
//   - the season of the scores (season.js): every save stores the current season, and a record
//     of an earlier season is read as the current one with a score of 0;
//   - "messages", the inbox of heart gifts: only cloud code changes it (sendHeart adds, acceptHeart
//     takes one out), so a client saving its record whole cannot erase a gift that arrived after
//     it loaded the record;
//   - "hearts_received", how many gifts acceptHeart has turned into hearts: a client saves its
//     "heart" together with the count it knew of, and hearts credited since are added to what
//     it saves, so a save made from an older copy of the record cannot take them away.

const clock = require('./clock');
const season = require('./season');
const access = require('./access');
const { logRefusals } = require('./refusals');

const CLASS = 'FacebookMe';

function currentSeason() {
  return season.seasonAt(clock.nowSeconds());
}

function define() {
  Parse.Cloud.beforeSave(CLASS, logRefusals(CLASS, async request => {
    // Cloud code (sendHeart) changes only the inbox; it keeps the rest as stored.
    if (request.master) return;
    // Who may write what (access.js) comes first.
    await access.guardPlayerSave(request);
    const object = request.object;
    const original = request.original;
    const dirty = new Set(object.dirtyKeys());
    const current = currentSeason();

    const stored = original
      ? season.storedState(original.attributes, original.updatedAt && original.updatedAt.getTime())
      : { season: current, season_score: 0, last_season_score: 0 };
    const sent = {};
    if (dirty.has('season_score')) sent.season_score = object.get('season_score');
    if (dirty.has('season')) sent.season = object.get('season');
    const state = season.afterWrite(stored, current, sent);
    object.set('season', state.season);
    object.set('season_score', state.season_score);
    object.set('last_season_score', state.last_season_score);

    if (!original) return;
    if (dirty.has('messages')) object.revert('messages');
    const knownByServer = Number(original.get('hearts_received')) || 0;
    if (dirty.has('heart')) {
      const knownByClient = dirty.has('hearts_received') ? Number(object.get('hearts_received')) || 0 : knownByServer;
      const missing = knownByServer - knownByClient;
      if (missing > 0) object.set('heart', (Number(object.get('heart')) || 0) + missing);
    }
    if (dirty.has('hearts_received')) object.revert('hearts_received');
  }));

  Parse.Cloud.afterFind(CLASS, request => {
    const current = currentSeason();
    for (const object of request.objects) {
      const stored = season.storedState(object.attributes, object.updatedAt && object.updatedAt.getTime());
      const state = season.rollTo(stored, current);
      object.set('season', state.season);
      object.set('season_score', state.season_score);
      object.set('last_season_score', state.last_season_score);
    }
    return request.objects;
  });
}

module.exports = { define, currentSeason };

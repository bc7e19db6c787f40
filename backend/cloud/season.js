'use strict';
// The weekly ranking season. Season n runs from n * 604800 to (n + 1) * 604800 seconds of the
// server clock (each starts on a Thursday at 00:00 UTC). Every player record keeps the season
// its "season_score" belongs to ("season") and the score of the season before
// ("last_season_score"). Nothing resets records on a timer: a record of an earlier season reads
// as the current season with a score of 0 (afterFind), and a save brings it up to date
// (beforeSave), so the rule holds however many server processes share the database.
//
// A save carries the season its client believes its score belongs to. A score of an earlier
// season can no longer raise the season's score: a client that loaded its record last week and
// saves it whole this week does not write last week's score back.

const SEASON_SECONDS = 604800;

function seasonAt(seconds) {
  return Math.floor(seconds / SEASON_SECONDS);
}

function number(value) {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

// The season, score and last season's score of a stored record (attributes as stored). A record
// stored before seasons were kept belongs to the season of its last save.
function storedState(attributes, updatedAtMs) {
  const season = Number.isInteger(attributes.season)
    ? attributes.season
    : seasonAt(Math.floor((updatedAtMs === undefined ? 0 : updatedAtMs) / 1000));
  return {
    season,
    season_score: number(attributes.season_score),
    last_season_score: number(attributes.last_season_score),
  };
}

// The state as of season `current`: a record of an earlier season starts the current one at 0
// and keeps the score of the season just ended (0 when it ended before that).
function rollTo(state, current) {
  if (state.season >= current) return state;
  return {
    season: current,
    season_score: 0,
    last_season_score: state.season === current - 1 ? state.season_score : 0,
  };
}

// What a save leaves stored: `stored` rolled to `current`, then the score the client sent when
// it belongs to the current season (the higher of the two stays: a season score only rises),
// or to the season just ended (it may raise that one). A save that names no season counts as
// the current season (a new record). Scores of older seasons are dropped.
function afterWrite(stored, current, sent) {
  const state = { ...rollTo(stored, current) };
  if (sent.season_score === undefined) return state;
  const score = number(sent.season_score);
  const claimed = Number.isInteger(sent.season) ? sent.season : current;
  if (claimed >= current) {
    state.season_score = Math.max(state.season_score, score);
  } else if (claimed === current - 1) {
    state.last_season_score = Math.max(state.last_season_score, score);
  }
  return state;
}

module.exports = { SEASON_SECONDS, seasonAt, storedState, rollTo, afterWrite };

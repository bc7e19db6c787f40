'use strict';
// The classes the game stores, with their field types and indexes. Parse Server brings the
// database in line with these at every start.

const facebookMe = {
  className: 'FacebookMe',
  fields: {
    user_id: { type: 'String' },
    nickname: { type: 'String' },
    message_blocked: { type: 'Boolean' },
    exp: { type: 'Number' },
    heart: { type: 'Number' },
    heart_regen_starts_at: { type: 'Number' },
    best_score: { type: 'Number' },
    season_score: { type: 'Number' },
    // The season season_score belongs to, and the score of the season before (cloud/season.js).
    season: { type: 'Number' },
    last_season_score: { type: 'Number' },
    // How many heart gifts the inbox turned into hearts (cloud/playerRecord.js).
    hearts_received: { type: 'Number' },
    private_data: { type: 'Object' },
    public_data: { type: 'Object' },
    messages: { type: 'Array' },
  },
  indexes: {
    // The friends query filters by user_id.
    user_id_1: { user_id: 1 },
  },
  // The game reads, creates and updates player records with the REST key; only the server
  // deletes them or changes the class.
  classLevelPermissions: {
    find: { '*': true },
    count: { '*': true },
    get: { '*': true },
    create: { '*': true },
    update: { '*': true },
    delete: {},
    addField: {},
    protectedFields: { '*': [] },
  },
};

module.exports = {
  definitions: [facebookMe],
  strict: true,
};

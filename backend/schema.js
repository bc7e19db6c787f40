'use strict';
// The classes the game stores, with their field types, indexes and permissions. Parse Server
// brings the database in line with these at every start.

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
    // The user whose record this is (the server sets it; cloud/access.js).
    owner: { type: 'Pointer', targetClass: '_User' },
  },
  indexes: {
    // The friends query filters by user_id. Unique indexes on user_id and owner are the
    // database's own (cloud/ownership.js), outside what Parse Server keeps here.
    user_id_1: { user_id: 1 },
  },
  // Only signed-in players reach player records at all. Each record's ACL lets its owner read
  // and write it and every signed-in player read it; "private_data" and "messages" are shown to
  // the owner only. Records are created by signed-in players (one each, cloud/access.js) and
  // deleted by their owners; nobody but the server adds fields.
  classLevelPermissions: {
    find: { requiresAuthentication: true },
    count: { requiresAuthentication: true },
    get: { requiresAuthentication: true },
    create: { requiresAuthentication: true },
    update: { requiresAuthentication: true },
    delete: { requiresAuthentication: true },
    addField: {},
    protectedFields: { '*': ['private_data', 'messages'], 'userField:owner': [] },
  },
};

// Users are made by signing in (cloud/access.js); a client reads only its own (GET /users/me).
const user = {
  className: '_User',
  fields: {},
  classLevelPermissions: {
    find: {},
    count: {},
    get: { requiresAuthentication: true },
    create: { '*': true },
    update: {},
    delete: {},
    addField: {},
    protectedFields: { '*': ['email', 'authData'] },
  },
};

module.exports = {
  definitions: [facebookMe, user],
  strict: true,
  // The unique indexes of cloud/ownership.js are made outside Parse Server: keep them.
  keepUnknownIndexes: true,
};

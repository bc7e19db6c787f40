'use strict';
// Who a signed-in user is, and what a client may write to a player record ("FacebookMe").
//
// A user signs in through exactly one provider (server access.js; inputChecks.js refuses a
// sign-in that names more than one, before Parse Server could link them): a guest is an
// anonymous user, a social-network player a user of the development network ("devnet") or of
// Facebook, whose provider id is their `user_id` on the network. Each user owns at most one player record: the
// record's `owner` points to them, and its ACL lets them read and write it and every signed-in
// user read it (the class's protected fields keep "private_data" and "messages" from everyone
// but the owner). A client never sets the owner or the ACL, never deletes a field, never writes
// a field the class does not have, and the record's `user_id` is the owner's own: their network
// id, or "" / "guest" for a guest. Cloud code (the master key) is not held to these rules.
//
// Records made before records had owners are claimed once by their player's device
// (claimRecord, README.md "Records made before sign-in").

const schema = require('../schema');
const errors = require('./errors');
const { logRefusals } = require('./refusals');

const CLASS = 'FacebookMe';
const NETWORKS = ['devnet', 'facebook'];
const PROVIDERS = new Set(['anonymous', ...NETWORKS]);
const GUEST_USER_IDS = new Set(['', 'guest']);
const OBJECT_ID = /^[A-Za-z0-9]{10,32}$/;

// Largest stored forms a client may write (JSON text of the member, in bytes).
const MAX_BYTES = { private_data: 16 * 1024, public_data: 2 * 1024 };
const MAX_TEXT = { user_id: 128, nickname: 100 };
const MAX_MESSAGES = 1000;

// The fields a client may write: the class's own, apart from its owner.
const definition = schema.definitions.find(d => d.className === CLASS);
const WRITABLE = new Set(Object.keys(definition.fields).filter(f => f !== 'owner'));

const codes = {
  // Plain Parse codes, as the REST interface answers them elsewhere.
  FORBIDDEN: 119,
  DUPLICATE: 137,
  INVALID: 111,
};

function refuse(code, message) {
  return new Parse.Error(code, message);
}

// { kind: 'network', provider, id } for a social-network player, { kind: 'guest' } for an
// anonymous user, { kind: 'none' } for a user of no provider (made with the master key).
function identityOf(user) {
  const authData = (user && user.get('authData')) || {};
  for (const provider of NETWORKS) {
    const data = authData[provider];
    if (data && typeof data.id === 'string' && data.id !== '') return { kind: 'network', provider, id: data.id };
  }
  if (authData.anonymous) return { kind: 'guest' };
  return { kind: 'none' };
}

function isGuestUserId(userId) {
  return userId === undefined || userId === null || GUEST_USER_IDS.has(userId);
}

// Whether a record's user id may be held by this identity.
function userIdFits(identity, userId) {
  if (identity.kind === 'network') return userId === identity.id;
  if (identity.kind === 'guest') return isGuestUserId(userId);
  return false;
}

// The ACL of a record owned by `userId`: the owner reads and writes, signed-in users read (the
// class lets only signed-in users read at all).
function ownerACL(userId) {
  const acl = new Parse.ACL();
  acl.setReadAccess(userId, true);
  acl.setWriteAccess(userId, true);
  acl.setPublicReadAccess(true);
  return acl;
}

function byteSize(value) {
  return Buffer.byteLength(JSON.stringify(value === undefined ? null : value), 'utf8');
}

function checkSizes(object, dirty) {
  for (const key of dirty) {
    const value = object.get(key);
    if (MAX_BYTES[key] !== undefined && byteSize(value) > MAX_BYTES[key]) {
      throw refuse(codes.INVALID, `${key} is larger than ${MAX_BYTES[key]} bytes`);
    }
    if (MAX_TEXT[key] !== undefined && typeof value === 'string' && value.length > MAX_TEXT[key]) {
      throw refuse(codes.INVALID, `${key} is longer than ${MAX_TEXT[key]} characters`);
    }
    if (key === 'messages' && Array.isArray(value)) {
      if (value.length > MAX_MESSAGES || value.some(m => typeof m !== 'string' || m.length > MAX_TEXT.user_id)) {
        throw refuse(codes.INVALID, 'messages must be at most 1000 user ids');
      }
    }
  }
}

// The player record of a user, or undefined.
function recordOf(user) {
  return new Parse.Query(CLASS).equalTo('owner', user).first({ useMasterKey: true });
}

// Checks a client's save of a player record and, for a new one, makes the user its owner.
// Throws a Parse.Error when the save is refused.
async function guardPlayerSave(request) {
  if (request.master) return;
  const user = request.user;
  if (!user) throw refuse(codes.FORBIDDEN, 'sign in first');
  const identity = identityOf(user);
  if (identity.kind === 'none') throw refuse(codes.FORBIDDEN, 'this user cannot keep a player record');
  const object = request.object;
  const original = request.original;
  const dirty = object.dirtyKeys();

  for (const key of dirty) {
    if (key === 'ACL') throw refuse(codes.FORBIDDEN, 'the server sets the ACL of a player record');
    if (key === 'owner') throw refuse(codes.FORBIDDEN, 'the server sets the owner of a player record');
    if (!WRITABLE.has(key)) throw refuse(codes.FORBIDDEN, `${key} is not a field of ${CLASS}`);
    if (object.op(key) instanceof Parse.Op.Unset || object.get(key) === null) {
      throw refuse(codes.FORBIDDEN, `${key} cannot be deleted`);
    }
  }
  checkSizes(object, dirty);
  // A copy of a social-network player's record that never learnt its user id (an empty one)
  // leaves the stored one as it is.
  if (original && identity.kind === 'network' && dirty.includes('user_id') && object.get('user_id') === '') {
    object.revert('user_id');
  }
  const userId = object.get('user_id');
  if (!userIdFits(identity, userId === undefined ? '' : userId)) {
    throw refuse(codes.FORBIDDEN, 'user_id must be the signed-in player\'s own');
  }

  if (original) {
    // The ACL lets only the owner write; a record without an owner is written by nobody but
    // the server until it is claimed.
    const owner = original.get('owner');
    if (!owner || owner.id !== user.id) throw refuse(codes.FORBIDDEN, 'the record belongs to another player');
    return;
  }

  if (!object.id || !OBJECT_ID.test(object.id)) {
    throw refuse(codes.INVALID, 'a new player record needs an object id of 10 to 32 letters and digits');
  }
  const existing = await recordOf(user);
  if (existing) {
    // The same create again (its answer was lost): answered as the database would.
    if (existing.id === object.id) throw refuse(codes.DUPLICATE, 'A duplicate value for a field with unique values was provided');
    throw refuse(errors.RECORD_EXISTS, 'this player has a record already');
  }
  object.set('owner', user);
  object.setACL(ownerACL(user.id));
}

// Sign-up only through the providers; nobody changes a user but the server.
function guardUserSave(request) {
  if (request.master) return;
  if (request.original) throw refuse(codes.FORBIDDEN, 'users are changed by the server only');
  const object = request.object;
  const authData = object.get('authData');
  const providers = authData && typeof authData === 'object' ? Object.keys(authData) : [];
  if (providers.length !== 1 || !PROVIDERS.has(providers[0])) {
    throw refuse(codes.FORBIDDEN, 'sign in as a guest or through the social network');
  }
  const extra = object.dirtyKeys().filter(k => k !== 'authData');
  if (extra.length > 0) throw refuse(codes.FORBIDDEN, 'a sign-in carries its authData only');
}

function define() {
  Parse.Cloud.beforeSave(Parse.User, logRefusals('_User', guardUserSave));
}

module.exports = {
  CLASS,
  define,
  guardPlayerSave,
  identityOf,
  isGuestUserId,
  userIdFits,
  ownerACL,
  recordOf,
  OBJECT_ID,
};

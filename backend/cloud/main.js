'use strict';
// The cloud functions the game calls: "getTime" (the server clock), "sendHeart" (a heart gift
// filed in the receiver's "messages"), "heartGiftTimes" (when a player last gave each receiver a
// heart, as the server recorded it), "acceptHeart" (a gift taken out of the inbox as a heart),
// "deleteMe" (a player leaves, withdraw.js) and "claimRecord" (a record made before records had
// owners taken by its player), and the rules the server keeps in player records (playerRecord.js,
// access.js).
//
// Every function but getTime needs a session, and acts for the session's player: the sender of
// a gift and the inbox a gift is taken from are the session's player record. The parameters
// that name them are still accepted and must name that player. The functions that change
// something (sendHeart, acceptHeart, claimRecord, deleteMe) make their changes in one
// transaction each and answer a repeated request id with their first answer (requestLedger.js).

const codes = require('./errors');
const clock = require('./clock');
const playerRecord = require('./playerRecord');
const defineWithdraw = require('./withdraw');
const access = require('./access');
const ownership = require('./ownership');
const { requestIdOf } = require('./requestLedger');

const GIFT_INTERVAL_SECONDS = 21600;
const OBJECT_ID = /^[A-Za-z0-9]{1,32}$/;
const CLAIM_ID = /^[A-Za-z0-9_-]{8,64}$/;
const MAX_USER_ID_LENGTH = 128;
// The ledger table of GiftLedger (giftLedger.js).
const GIFT_TABLE = 'pairora_heart_gift';

function refuse(code, message) {
  return new Parse.Error(code, message);
}

function checkUserId(value, what) {
  if (typeof value !== 'string' || value.length === 0 || value.length > MAX_USER_ID_LENGTH) {
    throw refuse(codes.HEART_BAD_REQUEST, `${what} must be a user id`);
  }
}

// Cloud functions a client may call only with a session.
const SIGNED_IN = { requireUser: true };

// The session's player record, as a sender of gifts: a social-network player's. `claimed`, the
// user id a client named, must be that record's.
async function senderOf(request, claimed) {
  const record = await access.recordOf(request.user);
  if (!record) throw refuse(codes.HEART_SENDER_UNKNOWN, 'the signed-in player has no player record');
  const userId = record.get('user_id');
  if (claimed !== undefined && claimed !== userId) {
    throw refuse(codes.HEART_NOT_YOURS, 'user_id must be the signed-in player\'s own');
  }
  if (access.isGuestUserId(userId)) throw refuse(codes.HEART_SENDER_UNKNOWN, 'a guest sends no gifts');
  return record;
}

// Refusals that are a function's answer, kept with a request id and repeated: the codes of
// errors.js and "not found". Anything else (the database gone, a time-out) is a failure a
// repeat tries again.
const ANSWERS = new Set(Object.values(codes));
const isAnswer = e => ANSWERS.has(e.code) || e.code === Parse.Error.OBJECT_NOT_FOUND;

// parts: `ledger`, the gift ledger (take, forgetSender, forgetReceiver, and `pool`, a
// node-postgres pool on the game's database); `inbox`, the heart inbox; `requests`, the request
// ledger (requestLedger.js) the changing functions run through.
module.exports = function defineCloud({ ledger, inbox, requests }) {
  const pool = () => ledger.pool;

  // A function that changes state: handler(request, db) makes its changes on db, inside the
  // transaction in which the request id (when one was sent) keeps its answer. A failure that
  // is no answer is told to the client as an internal error, which it sends again.
  const changing = (name, handler) => async request => {
    const requestId = requestIdOf(request);
    try {
      return await requests.run({ owner: request.user.id, requestId, name, params: request.params, isAnswer }, db => handler(request, db));
    } catch (e) {
      if (e instanceof Parse.Error) throw e;
      request.log.error(`${name} failed: ${e && e.message ? e.message : e}`);
      throw new Parse.Error(Parse.Error.INTERNAL_SERVER_ERROR, 'the request could not be finished; send it again');
    }
  };

  playerRecord.define();
  defineWithdraw(ledger, inbox, changing);
  access.define();

  Parse.Cloud.define('getTime', () => ({ iso: new Date(clock.nowMs()).toISOString() }));

  Parse.Cloud.define('sendHeart', changing('sendHeart', async (request, db) => {
    const { receiver, user_id: named } = request.params || {};
    if (typeof receiver !== 'string' || !OBJECT_ID.test(receiver)) {
      throw refuse(codes.HEART_BAD_REQUEST, 'receiver must be the object id of a player record');
    }
    if (named !== undefined) checkUserId(named, 'user_id');
    const sender = await senderOf(request, named);
    const senderId = sender.get('user_id');

    let target;
    try {
      target = await new Parse.Query('FacebookMe').get(receiver, { useMasterKey: true });
    } catch (e) {
      if (e.code === Parse.Error.OBJECT_NOT_FOUND) throw refuse(codes.HEART_RECEIVER_UNKNOWN, 'no such receiver');
      throw e;
    }
    if (target.get('message_blocked') === true) {
      throw refuse(codes.HEART_RECEIVER_BLOCKED, 'the receiver does not take gifts');
    }
    if (target.get('user_id') === senderId || sender.id === target.id) throw refuse(codes.HEART_SELF, 'a player cannot gift themselves');

    const now = clock.nowSeconds();
    // The slot and the gift are one transaction: a gift that cannot be filed leaves no slot.
    const slot = await ledger.take(db, senderId, receiver, now, GIFT_INTERVAL_SECONDS);
    if (!slot.taken) {
      throw refuse(codes.HEART_TOO_EARLY, `the next gift to this player is possible at ${slot.nextAt}`);
    }
    if (!(await inbox.file(db, target.id, senderId))) throw refuse(codes.HEART_RECEIVER_UNKNOWN, 'no such receiver');
    return { sent: true, sent_at: now };
  }), SIGNED_IN);

  // { now, interval, gifts: [{ receiver, sent_at }] }: the receivers (player record ids) of the
  // sender's gifts, each with the time of the last one, as the ledger holds them.
  Parse.Cloud.define('heartGiftTimes', async request => {
    const { user_id: named } = request.params || {};
    if (named !== undefined) checkUserId(named, 'user_id');
    const senderId = (await senderOf(request, named)).get('user_id');
    const { rows } = await pool().query(`SELECT receiver, sent_at FROM ${GIFT_TABLE} WHERE sender = $1`, [senderId]);
    return {
      now: clock.nowSeconds(),
      interval: GIFT_INTERVAL_SECONDS,
      gifts: rows.map(r => ({ receiver: r.receiver, sent_at: Number(r.sent_at) })),
    };
  }, SIGNED_IN);

  // { applied, heart, hearts_received, messages }: the claim `claim` of one gift of `sender` in
  // the inbox of the player record `record` (see heartInbox.js). applied is false when the inbox
  // holds no gift of that sender; the record's inbox and hearts are answered either way.
  Parse.Cloud.define('acceptHeart', changing('acceptHeart', async (request, db) => {
    const { record, sender, claim } = request.params || {};
    if (typeof record !== 'string' || !OBJECT_ID.test(record)) {
      throw refuse(codes.HEART_BAD_REQUEST, 'record must be the object id of a player record');
    }
    checkUserId(sender, 'sender');
    if (typeof claim !== 'string' || !CLAIM_ID.test(claim)) {
      throw refuse(codes.HEART_BAD_REQUEST, 'claim must be an id of 8 to 64 letters, digits, - or _');
    }
    const own = await access.recordOf(request.user);
    if (!own || own.id !== record) throw refuse(codes.HEART_NOT_YOURS, 'record must be the signed-in player\'s own');
    const result = await inbox.accept(db, record, sender, claim, clock.nowSeconds());
    if (!result.found) throw refuse(codes.HEART_RECEIVER_UNKNOWN, 'no such player record');
    if (result.conflict) throw refuse(codes.HEART_BAD_REQUEST, 'that claim id was used for another gift');
    return {
      applied: result.applied,
      heart: result.heart,
      hearts_received: result.hearts_received,
      messages: result.messages,
    };
  }), SIGNED_IN);

  // { claimed: true }: the record `id`, made before records had owners, is now the session's
  // player's (ownership.js tells who may claim which). Claiming one's own record again answers
  // the same; a record someone else holds or may not be claimed by this player is refused.
  Parse.Cloud.define('claimRecord', changing('claimRecord', async (request, db) => {
    const { id } = request.params || {};
    if (typeof id !== 'string' || !OBJECT_ID.test(id)) {
      throw refuse(codes.CLAIM_BAD_REQUEST, 'id must be the object id of a player record');
    }
    const identity = access.identityOf(request.user);
    const outcome = await ownership.claim(db, request.user.id, identity, id);
    if (outcome === 'claimed') return { claimed: true };
    if (outcome === 'missing') throw refuse(Parse.Error.OBJECT_NOT_FOUND, 'Object not found.');
    if (outcome === 'hasRecord') throw refuse(codes.RECORD_EXISTS, 'this player has a record already');
    throw refuse(codes.CLAIM_NOT_YOURS, 'the record is another player\'s');
  }), SIGNED_IN);
};

'use strict';
// The cloud functions the game calls: "getTime" (the server clock) and "sendHeart" (a heart
// gift filed in the receiver's "messages").

const codes = require('./errors');

const GIFT_INTERVAL_SECONDS = 21600;
const OBJECT_ID = /^[A-Za-z0-9]{1,32}$/;
const MAX_USER_ID_LENGTH = 128;

function refuse(code, message) {
  return new Parse.Error(code, message);
}

module.exports = function defineCloud(ledger) {
  Parse.Cloud.define('getTime', () => ({ iso: new Date().toISOString() }));

  Parse.Cloud.define('sendHeart', async request => {
    const { receiver, user_id: senderId } = request.params || {};
    if (typeof receiver !== 'string' || !OBJECT_ID.test(receiver)) {
      throw refuse(codes.HEART_BAD_REQUEST, 'receiver must be the object id of a player record');
    }
    if (typeof senderId !== 'string' || senderId.length === 0 || senderId.length > MAX_USER_ID_LENGTH) {
      throw refuse(codes.HEART_BAD_REQUEST, 'user_id must be the sender\'s user id');
    }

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
    if (target.get('user_id') === senderId) {
      throw refuse(codes.HEART_SELF, 'a player cannot gift themselves');
    }
    const sender = await new Parse.Query('FacebookMe').equalTo('user_id', senderId).first({ useMasterKey: true });
    if (!sender) throw refuse(codes.HEART_SENDER_UNKNOWN, 'no player record with that user id');
    if (sender.id === target.id) throw refuse(codes.HEART_SELF, 'a player cannot gift themselves');

    const now = Math.floor(Date.now() / 1000);
    const slot = await ledger.take(senderId, receiver, now, GIFT_INTERVAL_SECONDS);
    if (!slot.taken) {
      throw refuse(codes.HEART_TOO_EARLY, `the next gift to this player is possible at ${slot.nextAt}`);
    }
    try {
      // Add is applied by the database, so gifts arriving together are all kept.
      target.add('messages', senderId);
      await target.save(null, { useMasterKey: true });
    } catch (e) {
      await ledger.giveBack(senderId, receiver, now, slot.previous);
      throw e;
    }
    return { sent: true, sent_at: now };
  });
};

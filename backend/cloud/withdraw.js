'use strict';
// "deleteMe": a player leaves the game. The server removes, with its own rights, everything it
// holds of the player: the player record, the heart gifts the player sent that wait in other
// players' inboxes, the gift ledger's rows of the player as sender and as receiver, and the
// claims made on the player's inbox.
//
// The record is the session's player's own (access.js). The parameters "id", the object id of
// that record, and "user_id", the user id it carries, are still accepted and must name it. A
// session whose record no longer exists is answered as deleted, so a withdrawal repeated after a
// lost answer succeeds.
//
// The record goes last: a withdrawal cut short leaves the record, and the next try finds it and
// finishes the rest.

const codes = require('./errors');
const access = require('./access');

const OBJECT_ID = /^[A-Za-z0-9]{1,32}$/;
const MAX_USER_ID_LENGTH = 128;
const CLASS = 'FacebookMe';
const master = { useMasterKey: true };

function refuse(code, message) {
  return new Parse.Error(code, message);
}

// Inboxes (other records' "messages") holding gifts of userId lose every one of them. Parse's
// Remove is applied by the database, so a gift filed at the same moment is not lost with them.
// A saved inbox no longer matches the query, so each round finds the ones still left.
async function removeSentGifts(userId) {
  let inboxes = 0;
  for (;;) {
    const holders = await new Parse.Query(CLASS).containsAll('messages', [userId]).limit(100).find(master);
    if (holders.length === 0) return inboxes;
    for (const holder of holders) {
      holder.remove('messages', userId);
      await holder.save(null, master);
    }
    inboxes += holders.length;
  }
}

// ledger: the gift ledger (forgetSender, forgetReceiver); inbox: the heart inbox (forgetRecord).
module.exports = function defineWithdraw(ledger, inbox) {
  Parse.Cloud.define('deleteMe', async request => {
    const { id, user_id: userId } = request.params || {};
    if (typeof id !== 'string' || !OBJECT_ID.test(id)) {
      throw refuse(codes.DELETE_BAD_REQUEST, 'id must be the object id of a player record');
    }
    if (typeof userId !== 'string' || userId.length > MAX_USER_ID_LENGTH) {
      throw refuse(codes.DELETE_BAD_REQUEST, 'user_id must be the user id of the record');
    }

    const record = await access.recordOf(request.user);
    if (!record) {
      // Gone already, unless the id names someone else's record.
      const other = await new Parse.Query(CLASS).equalTo('objectId', id).count(master);
      if (other > 0) throw refuse(codes.DELETE_NOT_OWNER, 'the record is another player\'s');
      return { deleted: true, found: false };
    }
    if (record.id !== id || (record.get('user_id') || '') !== userId) {
      throw refuse(codes.DELETE_NOT_OWNER, 'the record is another player\'s, or carries another user id');
    }

    // A user id that another record still carries (a guest's shared one, a second record of the
    // same person) still sends those gifts: they stay.
    let giftsRemoved = 0;
    if (userId !== '') {
      const others = await new Parse.Query(CLASS).equalTo('user_id', userId).notEqualTo('objectId', id).count(master);
      if (others === 0) {
        giftsRemoved = await removeSentGifts(userId);
        await ledger.forgetSender(userId);
      }
    }
    await ledger.forgetReceiver(id);
    await inbox.forgetRecord(id);
    await record.destroy(master);
    return { deleted: true, found: true, inboxes_cleared: giftsRemoved };
  }, { requireUser: true });
};

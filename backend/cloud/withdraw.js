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
// It is one transaction: a withdrawal cut short changed nothing, and the next try does it all.

const codes = require('./errors');
const access = require('./access');

const OBJECT_ID = /^[A-Za-z0-9]{1,32}$/;
const MAX_USER_ID_LENGTH = 128;
const CLASS = 'FacebookMe';
const GUEST_USER_ID = 'guest';
const master = { useMasterKey: true };

function refuse(code, message) {
  return new Parse.Error(code, message);
}

// Inboxes (other records' "messages") holding gifts of userId lose every one of them, in one
// statement of the database; resolves to how many inboxes held one.
async function removeSentGifts(db, userId) {
  const { rowCount } = await db.query(
    `UPDATE "FacebookMe"
        SET messages = COALESCE(
              (SELECT jsonb_agg(m ORDER BY i) FROM jsonb_array_elements(messages) WITH ORDINALITY AS e(m, i)
                WHERE m <> to_jsonb($1::text)),
              '[]'::jsonb),
            "updatedAt" = now()
      WHERE messages @> jsonb_build_array($1::text)`,
    [userId]
  );
  return rowCount;
}

// ledger: the gift ledger (forgetSender, forgetReceiver); inbox: the heart inbox (forgetRecord);
// changing(name, handler): the function runner of requestLedger.js, which gives the handler the
// transaction its changes are made in.
module.exports = function defineWithdraw(ledger, inbox, changing) {
  Parse.Cloud.define('deleteMe', changing('deleteMe', async (request, db) => {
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
    // The device's first record carries no user id until its first save; its player is a guest,
    // and the game names a guest "guest".
    const storedUserId = record.get('user_id') || '';
    const sameUser = storedUserId === userId || (storedUserId === '' && userId === GUEST_USER_ID);
    if (record.id !== id || !sameUser) {
      throw refuse(codes.DELETE_NOT_OWNER, 'the record is another player\'s, or carries another user id');
    }

    // Everything goes in one transaction, the gift rows first (the order in which a gift takes
    // its rows, so the two never wait for each other). A user id that another record still
    // carries (a guest's shared one, a second record of the same person) still sends those
    // gifts: they stay.
    let giftsRemoved = 0;
    await ledger.forgetReceiver(db, id);
    if (userId !== '') {
      const others = await db.query('SELECT 1 FROM "FacebookMe" WHERE user_id = $1 AND "objectId" <> $2 LIMIT 1', [userId, id]);
      if (others.rowCount === 0) {
        await ledger.forgetSender(db, userId);
        giftsRemoved = await removeSentGifts(db, userId);
      }
    }
    await inbox.forgetRecord(db, id);
    const gone = await db.query('DELETE FROM "FacebookMe" WHERE "objectId" = $1', [id]);
    if (gone.rowCount === 0) return { deleted: true, found: false };
    return { deleted: true, found: true, inboxes_cleared: giftsRemoved };
  }), { requireUser: true });
};

'use strict';
// Taking a heart gift out of a player's inbox ("messages", one entry per gift: the sender's user
// id) and adding its heart, in one transaction: the first entry of that sender leaves the list,
// "heart" and "hearts_received" rise by one. Each claim carries an id chosen by the client; a
// claim repeated (a retry after a lost answer, a second tap) is answered as it was the first
// time and changes nothing, so one gift gives exactly one heart however often it is claimed.
// The changes are made on `db`, a node-postgres client inside the caller's transaction
// (requestLedger.js), and are kept or dropped with it.

const { createTables, once } = require('./tables');

const CLAIMS = 'pairora_heart_claim';
// Any fixed number: processes creating the table at the same moment do it one at a time.
const INIT_LOCK = 7263_1102;

class HeartInbox {
  // pool: a node-postgres pool on the game's database (or a function returning one).
  constructor(pool) {
    this.poolOf = typeof pool === 'function' ? pool : () => pool;
    this.init = once(() =>
      createTables(this.poolOf(), INIT_LOCK, [
        `CREATE TABLE IF NOT EXISTS ${CLAIMS} (
           claim text PRIMARY KEY,
           record text NOT NULL,
           sender text NOT NULL,
           applied boolean NOT NULL,
           claimed_at bigint NOT NULL)`,
      ])
    );
  }

  // Resolves to { found, applied, replayed, conflict, heart, hearts_received, messages }:
  // found false when there is no such record; conflict true when the claim id was used before
  // for another record or sender (nothing changes then).
  async accept(db, record, sender, claim, now) {
    await this.init();
    const row = await db.query('SELECT heart, hearts_received, messages FROM "FacebookMe" WHERE "objectId" = $1 FOR UPDATE', [
      record,
    ]);
    if (row.rowCount === 0) return { found: false };
    const previous = await db.query(`SELECT record, sender, applied FROM ${CLAIMS} WHERE claim = $1`, [claim]);
    if (previous.rowCount > 0) {
      const p = previous.rows[0];
      const conflict = p.record !== record || p.sender !== sender;
      return { found: true, applied: !conflict && p.applied, replayed: true, conflict, ...stateOf(row.rows[0]) };
    }
    const messages = Array.isArray(row.rows[0].messages) ? row.rows[0].messages : [];
    const index = messages.indexOf(sender);
    let result;
    if (index >= 0) {
      const after = await db.query(
        `UPDATE "FacebookMe"
            SET messages = messages - $2::int,
                heart = COALESCE(heart, 0) + 1,
                hearts_received = COALESCE(hearts_received, 0) + 1,
                "updatedAt" = now()
          WHERE "objectId" = $1
          RETURNING heart, hearts_received, messages`,
        [record, index]
      );
      result = { found: true, applied: true, replayed: false, conflict: false, ...stateOf(after.rows[0]) };
    } else {
      result = { found: true, applied: false, replayed: false, conflict: false, ...stateOf(row.rows[0]) };
    }
    await db.query(`INSERT INTO ${CLAIMS} (claim, record, sender, applied, claimed_at) VALUES ($1, $2, $3, $4, $5)`, [
      claim,
      record,
      sender,
      result.applied,
      now,
    ]);
    return result;
  }

  // Files a gift of `sender` at the end of a record's inbox; false when there is no such record.
  // Appended by the database itself, so gifts arriving together are all kept, in their order, and
  // two gifts of one sender stay two (Parse's Add would drop repeated entries and reorder them).
  async file(db, record, sender) {
    const res = await db.query(
      `UPDATE "FacebookMe"
          SET messages = COALESCE(messages, '[]'::jsonb) || jsonb_build_array($2::text),
              "updatedAt" = now()
        WHERE "objectId" = $1`,
      [record, sender]
    );
    return res.rowCount > 0;
  }

  // Forgets every claim made on a record's inbox (the player left the game).
  async forgetRecord(db, record) {
    await this.init();
    await db.query(`DELETE FROM ${CLAIMS} WHERE record = $1`, [record]);
  }
}

function stateOf(row) {
  return {
    heart: Number(row.heart) || 0,
    hearts_received: Number(row.hearts_received) || 0,
    messages: Array.isArray(row.messages) ? row.messages.filter(m => typeof m === 'string') : [],
  };
}

module.exports = { HeartInbox };

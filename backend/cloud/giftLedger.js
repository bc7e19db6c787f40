'use strict';
// When each sender last gave each receiver a heart, in a table of its own. Taking the slot is
// one SQL statement, so two gifts of the same sender to the same receiver that arrive together
// cannot both pass the interval check.

const TABLE = 'pairora_heart_gift';

class GiftLedger {
  constructor(db) {
    this.db = db;
  }

  async init() {
    await this.db.none(
      `CREATE TABLE IF NOT EXISTS ${TABLE} (
         sender text NOT NULL,
         receiver text NOT NULL,
         sent_at bigint NOT NULL,
         PRIMARY KEY (sender, receiver))`
    );
  }

  // Records a gift at `now` (seconds) unless the last one is less than `interval` seconds old.
  // Resolves to { taken: true, previous } or { taken: false, nextAt }.
  async take(sender, receiver, now, interval) {
    const row = await this.db.oneOrNone(
      `WITH prev AS (SELECT sent_at FROM ${TABLE} WHERE sender = $1 AND receiver = $2)
       INSERT INTO ${TABLE} AS g (sender, receiver, sent_at) VALUES ($1, $2, $3)
       ON CONFLICT (sender, receiver) DO UPDATE SET sent_at = EXCLUDED.sent_at
         WHERE g.sent_at <= EXCLUDED.sent_at - $4
       RETURNING (SELECT sent_at FROM prev) AS previous`,
      [sender, receiver, now, interval]
    );
    if (row) return { taken: true, previous: row.previous === null ? null : Number(row.previous) };
    const last = await this.db.oneOrNone(`SELECT sent_at FROM ${TABLE} WHERE sender = $1 AND receiver = $2`, [
      sender,
      receiver,
    ]);
    return { taken: false, nextAt: last ? Number(last.sent_at) + interval : now };
  }

  // Gives a slot back after the gift could not be delivered.
  async giveBack(sender, receiver, now, previous) {
    if (previous === null) {
      await this.db.none(`DELETE FROM ${TABLE} WHERE sender = $1 AND receiver = $2 AND sent_at = $3`, [
        sender,
        receiver,
        now,
      ]);
    } else {
      await this.db.none(`UPDATE ${TABLE} SET sent_at = $4 WHERE sender = $1 AND receiver = $2 AND sent_at = $3`, [
        sender,
        receiver,
        now,
        previous,
      ]);
    }
  }
}

module.exports = { GiftLedger };

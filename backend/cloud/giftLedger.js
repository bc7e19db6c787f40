'use strict';
// When each sender last gave each receiver a heart, in a table of its own. Taking the slot is
// one SQL statement, so two gifts of the same sender to the same receiver that arrive together,
// through any server processes on the same database, cannot both pass the interval check.
// The ledger has its own PostgreSQL connection pool (node-postgres), apart from Parse Server's.

const { Pool } = require('pg');
const { createTables } = require('./tables');

const TABLE = 'pairora_heart_gift';
// Any fixed number: processes starting together create the table one at a time.
const INIT_LOCK = 7263_1101;

class GiftLedger {
  // options: node-postgres pool options ({ connectionString, max }).
  constructor(options) {
    this.pool = new Pool({ connectionTimeoutMillis: 5000, ...options, application_name: 'pairora-gift-ledger' });
    // An idle connection the database dropped must not end the process.
    this.pool.on('error', () => {});
  }

  init() {
    return createTables(this.pool, INIT_LOCK, [
      `CREATE TABLE IF NOT EXISTS ${TABLE} (
         sender text NOT NULL,
         receiver text NOT NULL,
         sent_at bigint NOT NULL,
         PRIMARY KEY (sender, receiver))`,
    ]);
  }

  // Records a gift at `now` (seconds) unless the last one is less than `interval` seconds old,
  // on `db` (a client inside the caller's transaction, so a gift that cannot be delivered gives
  // its slot back by being rolled back). Resolves to { taken: true } or { taken: false,
  // nextAt }.
  async take(db, sender, receiver, now, interval) {
    const { rowCount } = await db.query(
      `INSERT INTO ${TABLE} AS g (sender, receiver, sent_at) VALUES ($1, $2, $3)
       ON CONFLICT (sender, receiver) DO UPDATE SET sent_at = EXCLUDED.sent_at
         WHERE g.sent_at <= EXCLUDED.sent_at - $4`,
      [sender, receiver, now, interval]
    );
    if (rowCount > 0) return { taken: true };
    const last = await db.query(`SELECT sent_at FROM ${TABLE} WHERE sender = $1 AND receiver = $2`, [sender, receiver]);
    return { taken: false, nextAt: last.rows.length > 0 ? Number(last.rows[0].sent_at) + interval : now };
  }

  // Resolves when the database answers within timeoutMs, rejects otherwise.
  async ping(timeoutMs) {
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error('database timeout')), timeoutMs);
    });
    try {
      await Promise.race([this.pool.query('SELECT 1'), timeout]);
    } finally {
      clearTimeout(timer);
    }
  }

  close() {
    return this.pool.end();
  }

  // Drops every gift of a sender (a user id), or to a receiver (a record id): the player left.
  async forgetSender(db, sender) {
    await db.query(`DELETE FROM ${TABLE} WHERE sender = $1`, [sender]);
  }

  async forgetReceiver(db, receiver) {
    await db.query(`DELETE FROM ${TABLE} WHERE receiver = $1`, [receiver]);
  }
}

module.exports = { GiftLedger };

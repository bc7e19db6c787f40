'use strict';
// The cloud code's own tables, made at start by whichever process comes first: the statements
// run under a PostgreSQL advisory lock (any fixed number, one per table), so processes starting
// together make each table once. The lock is held for the statements' transaction, so it also
// holds through PgBouncer in transaction mode (../pgLocks.js).

const { withTransactionLock } = require('../pgLocks');

function createTables(pool, lock, statements) {
  return withTransactionLock(pool, lock, async client => {
    for (const statement of statements) await client.query(statement);
  });
}

// Runs make() once (again after it failed), every caller waiting for the same run.
function once(make) {
  let ready = null;
  return () => {
    if (!ready) {
      ready = make().catch(e => {
        ready = null;
        throw e;
      });
    }
    return ready;
  };
}

module.exports = { createTables, once };

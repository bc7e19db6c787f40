'use strict';
// The cloud code's own tables, made at start by whichever process comes first: the statements
// run under a PostgreSQL advisory lock (any fixed number, one per table), so processes starting
// together make each table once.

async function createTables(pool, lock, statements) {
  const client = await pool.connect();
  try {
    await client.query('SELECT pg_advisory_lock($1)', [lock]);
    for (const statement of statements) await client.query(statement);
  } finally {
    await client.query('SELECT pg_advisory_unlock($1)', [lock]).catch(() => {});
    client.release();
  }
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

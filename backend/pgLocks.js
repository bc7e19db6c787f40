'use strict';
// PostgreSQL advisory locks that also hold through a connection pooler in transaction mode
// (PgBouncer). Such a pooler hands every statement outside a transaction to whichever server
// connection is free, so a session lock could be taken on one connection and "released" on
// another, staying held for good. A transaction keeps its one server connection until it ends,
// and a lock taken for the transaction ends with it: the work runs while that transaction is
// open, on its client (or on other connections, when it only needs the lock held meanwhile).

async function withTransactionLock(pool, key, work) {
  const client = await pool.connect();
  try {
    await client.query('BEGIN');
    await client.query('SELECT pg_advisory_xact_lock($1)', [key]);
    const result = await work(client);
    await client.query('COMMIT');
    return result;
  } catch (e) {
    await client.query('ROLLBACK').catch(() => {});
    throw e;
  } finally {
    client.release();
  }
}

module.exports = { withTransactionLock };

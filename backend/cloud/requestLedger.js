'use strict';
// The cloud functions that change state run here: each in one database transaction, and each
// call that carries a request id (the X-Parse-Request-Id header, kept by every retry of the same
// operation) at most once. The answer of the first call is kept with the id, in the same
// transaction as what the call changed, so a repeat is answered with that answer (the same
// status and body) whatever process it reaches, also when the process that did the work was
// killed before it could answer: either the change and its answer are both stored, or neither
// is and the repeat does the work. A repeat that arrives while the first call is still running
// waits for it. Ids belong to the user who sent them: another user's call with the same id is a
// call of its own. Answers are kept `ttlSeconds` (of the server clock) and then forgotten.

const crypto = require('crypto');
const clock = require('./clock');
const { createTables, once } = require('./tables');

const TABLE = 'pairora_function_request';
// Any fixed number: processes creating the table at the same moment do it one at a time.
const INIT_LOCK = 7263_1103;
const REQUEST_ID = /^[A-Za-z0-9_-]{8,128}$/;
const PURGE_EVERY_MS = 10 * 60 * 1000;
// A repeat waits this long for the first call to finish; a transaction left open by a process
// that hangs is ended by the database after the second.
const LOCK_TIMEOUT = '10s';
const IDLE_TIMEOUT = '30s';

// The id a client sent with the request: undefined when none; a Parse.Error when it is not one.
function requestIdOf(request) {
  const headers = request.headers || {};
  const id = headers['x-parse-request-id'];
  if (id === undefined || id === '') return undefined;
  if (typeof id !== 'string' || !REQUEST_ID.test(id)) {
    throw new Parse.Error(Parse.Error.INVALID_VALUE, 'X-Parse-Request-Id must be 8 to 128 letters, digits, - or _');
  }
  return id;
}

// JSON text with the members of every object in order of their names, so that the same
// parameters give the same digest however a client orders them.
function canonical(value) {
  if (Array.isArray(value)) return `[${value.map(canonical).join(',')}]`;
  if (value && typeof value === 'object') {
    return `{${Object.keys(value)
      .sort()
      .map(k => `${JSON.stringify(k)}:${canonical(value[k])}`)
      .join(',')}}`;
  }
  return JSON.stringify(value === undefined ? null : value);
}

function digest(name, params) {
  return crypto.createHash('sha256').update(`${name}\n${canonical(params || {})}`).digest('hex');
}

// Gives a kept answer back as the function gave it first: its result, or its refusal thrown.
function settle(answer) {
  if (answer.error !== undefined) throw new Parse.Error(answer.code, answer.error);
  return answer.result;
}

class RequestLedger {
  // pool: a node-postgres pool on the game's database (or a function returning one).
  constructor(pool, { ttlSeconds }) {
    this.poolOf = typeof pool === 'function' ? pool : () => pool;
    this.ttlSeconds = ttlSeconds;
    this.purgeTimer = null;
    this.init = once(async () => {
      await createTables(this.poolOf(), INIT_LOCK, [
        `CREATE TABLE IF NOT EXISTS ${TABLE} (
           owner text NOT NULL,
           request_id text NOT NULL,
           params text NOT NULL,
           answer text,
           created_at bigint NOT NULL,
           PRIMARY KEY (owner, request_id))`,
        `CREATE INDEX IF NOT EXISTS ${TABLE}_created_at ON ${TABLE} (created_at)`,
      ]);
      await this.purge();
      this.purgeTimer = setInterval(() => this.purge().catch(() => {}), PURGE_EVERY_MS);
      this.purgeTimer.unref();
    });
  }

  // Forgets the answers older than the time they are kept.
  async purge() {
    await this.poolOf().query(`DELETE FROM ${TABLE} WHERE created_at < $1`, [clock.nowSeconds() - this.ttlSeconds]);
  }

  // Runs work(db) (db: a node-postgres client inside the transaction) and resolves to what it
  // returns, or rejects with its refusal; with a request id only once for `owner`, a repeat
  // getting the first answer. The parameters and the function's name must be those of the
  // first call (else code 159). isAnswer(parseError) tells a refusal that is the function's
  // answer (kept and repeated) from a failure on the way (not kept: a repeat tries again).
  async run({ owner, requestId, name, params, isAnswer }, work) {
    await this.init();
    const client = await this.poolOf().connect();
    let broken = false;
    try {
      await client.query('BEGIN');
      await client.query("SELECT set_config('lock_timeout', $1, true), set_config('idle_in_transaction_session_timeout', $2, true)", [
        LOCK_TIMEOUT,
        IDLE_TIMEOUT,
      ]);
      const sent = requestId === undefined ? null : digest(name, params);
      if (sent !== null) {
        const now = clock.nowSeconds();
        // A new id, or one whose answer has expired, is this call's; otherwise the row of the
        // first call (waited for while that call's transaction is open) is answered.
        const mine = await client.query(
          `INSERT INTO ${TABLE} AS r (owner, request_id, params, created_at) VALUES ($1, $2, $3, $4)
           ON CONFLICT (owner, request_id) DO UPDATE SET params = EXCLUDED.params, created_at = EXCLUDED.created_at, answer = NULL
             WHERE r.created_at < EXCLUDED.created_at - $5
           RETURNING 1`,
          [owner, requestId, sent, now, this.ttlSeconds]
        );
        if (mine.rowCount === 0) {
          const { rows } = await client.query(`SELECT params, answer FROM ${TABLE} WHERE owner = $1 AND request_id = $2`, [
            owner,
            requestId,
          ]);
          await client.query('ROLLBACK');
          if (rows.length === 0 || rows[0].answer === null) throw new Error('a kept request has no answer');
          if (rows[0].params !== sent) {
            throw new Parse.Error(Parse.Error.DUPLICATE_REQUEST, 'this request id was sent with another request');
          }
          return settle(JSON.parse(rows[0].answer));
        }
        await client.query('SAVEPOINT work');
      }

      let answer;
      try {
        answer = { result: await work(client) };
      } catch (e) {
        if (!(e instanceof Parse.Error) || !isAnswer(e)) throw e;
        // A refusal changes nothing; with a request id it is the answer to keep.
        if (sent === null) throw e;
        await client.query('ROLLBACK TO SAVEPOINT work');
        answer = { code: e.code, error: e.message };
      }
      if (sent !== null) {
        await client.query(`UPDATE ${TABLE} SET answer = $3 WHERE owner = $1 AND request_id = $2`, [
          owner,
          requestId,
          JSON.stringify(answer),
        ]);
      }
      await client.query('COMMIT');
      return settle(answer);
    } catch (e) {
      await client.query('ROLLBACK').catch(() => {
        broken = true;
      });
      throw e;
    } finally {
      client.release(broken);
    }
  }

  close() {
    if (this.purgeTimer) clearInterval(this.purgeTimer);
  }
}

module.exports = { RequestLedger, requestIdOf, TABLE };

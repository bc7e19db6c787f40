'use strict';
// Owners of player records in the database itself: one record per owner and per social-network
// user id (unique indexes), and the records made before records had owners.
//
// Such a record has no owner until its player's device claims it (claim below, through the
// cloud function "claimRecord"), once:
//   - a social-network player's record (its user_id a network id) by that player, signed in
//     through that network: the session's network id must be the record's user_id;
//   - a guest's record (user_id "" or "guest") by a guest session that names its object id, the
//     id the device keeps in its local store. Until then nobody but the server reads it, so its
//     id is known only to the device that made it.
// Afterwards it is the claimer's like any record made since; nobody else can claim it. Until it
// is claimed nobody but the server writes it, and only the social-network players' records are
// readable (their friends' rankings show them).

const TABLE = '"FacebookMe"';
const GUEST = `COALESCE(user_id, '') IN ('', 'guest')`;
const UNIQUE_VIOLATION = '23505';

// Brings the table in line; run once at every start, after Parse Server has made the table and
// its columns, one process at a time.
async function prepare(pool) {
  const client = await pool.connect();
  try {
    // Two records of one network user made before user ids were unique: the player plays on the
    // oldest (every device settles on it), the others are given up.
    await client.query(
      `UPDATE ${TABLE} f SET user_id = ''
        WHERE f.owner IS NULL AND NOT (${GUEST.replace(/user_id/g, 'f.user_id')})
          AND EXISTS (SELECT 1 FROM ${TABLE} g
                       WHERE g.user_id = f.user_id AND g."objectId" <> f."objectId"
                         AND (g.owner IS NOT NULL OR (g."createdAt", g."objectId") < (f."createdAt", f."objectId")))`
    );
    await client.query(`CREATE UNIQUE INDEX IF NOT EXISTS "FacebookMe_owner_unique" ON ${TABLE} (owner) WHERE owner IS NOT NULL`);
    await client.query(
      `CREATE UNIQUE INDEX IF NOT EXISTS "FacebookMe_user_id_unique" ON ${TABLE} (user_id)
        WHERE user_id IS NOT NULL AND user_id <> '' AND user_id <> 'guest'`
    );
    // Records without an owner: written by the server only; read by signed-in players when
    // they are a network player's, by nobody when they are a guest's.
    await client.query(
      `UPDATE ${TABLE}
          SET _rperm = CASE WHEN ${GUEST} THEN '{}'::text[] ELSE '{*}'::text[] END, _wperm = '{}'::text[]
        WHERE owner IS NULL
          AND (_wperm IS DISTINCT FROM '{}'::text[]
               OR _rperm IS DISTINCT FROM CASE WHEN ${GUEST} THEN '{}'::text[] ELSE '{*}'::text[] END)`
    );
  } finally {
    client.release();
  }
}

// The outcome of a claim of record `id` by `userId` of `identity` (access.identityOf), made on
// `db` (a client inside the caller's transaction): 'claimed' (now or before), 'missing', 'taken'
// (someone else's), 'mismatch' (not a record this identity may claim), 'hasRecord' (the user
// owns another record).
async function claim(db, userId, identity, id) {
  const { rows } = await db.query(`SELECT owner, user_id FROM ${TABLE} WHERE "objectId" = $1`, [id]);
  if (rows.length === 0) return 'missing';
  const { owner, user_id: recordUserId } = rows[0];
  if (owner) return owner === userId ? 'claimed' : 'taken';
  const guestRecord = recordUserId === null || recordUserId === '' || recordUserId === 'guest';
  const fits = identity.kind === 'network' ? recordUserId === identity.id : identity.kind === 'guest' && guestRecord;
  if (!fits) return 'mismatch';
  let result;
  // A refused statement ends a transaction unless it ran inside a savepoint of its own.
  await db.query('SAVEPOINT claim');
  try {
    result = await db.query(
      `UPDATE ${TABLE} SET owner = $2, _rperm = ARRAY['*', $2]::text[], _wperm = ARRAY[$2]::text[]
        WHERE "objectId" = $1 AND owner IS NULL`,
      [id, userId]
    );
    await db.query('RELEASE SAVEPOINT claim');
  } catch (e) {
    await db.query('ROLLBACK TO SAVEPOINT claim');
    if (e.code === UNIQUE_VIOLATION) return 'hasRecord';
    throw e;
  }
  if (result.rowCount === 1) return 'claimed';
  // Claimed by someone at the same moment.
  const again = await db.query(`SELECT owner FROM ${TABLE} WHERE "objectId" = $1`, [id]);
  return again.rows.length > 0 && again.rows[0].owner === userId ? 'claimed' : 'taken';
}

module.exports = { prepare, claim };

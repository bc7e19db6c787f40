'use strict';
// Users that hold more than one sign-in provider. A user signs in through exactly one, and a
// sign-in or update that would link a second is refused (inputChecks.js); a user linked before
// that rule (a guest's id linked to a social-network player's account signs in as that player
// with no token checked) is reported at every start, so that an operator repairs it (README.md,
// "Users with more than one provider"). Only the users' object ids and the providers' names are
// told, never what a provider keeps (an anonymous id is a guest's only credential).

const SHOWN = 20;

// Members of the user's "authData" that name a provider (unlinked ones are kept as null).
const PROVIDERS = `(SELECT array_agg(key ORDER BY key) FROM jsonb_each(u."authData") WHERE value <> 'null'::jsonb)`;

// Resolves to { count, users: [{ id, providers }] } (at most SHOWN users).
async function find(pool) {
  const { rows } = await pool.query(
    `SELECT u."objectId" AS id, ${PROVIDERS} AS providers, count(*) OVER () AS count
       FROM "_User" u
      WHERE jsonb_typeof(u."authData") = 'object' AND cardinality(${PROVIDERS}) > 1
      ORDER BY u."createdAt", u."objectId"
      LIMIT ${SHOWN}`
  );
  return { count: rows.length > 0 ? Number(rows[0].count) : 0, users: rows.map(r => ({ id: r.id, providers: r.providers })) };
}

// The report's line, or null when there is nothing to repair.
function describe({ count, users }) {
  if (count === 0) return null;
  const listed = users.map(u => `${u.id} (${u.providers.join(', ')})`).join(', ');
  const more = count > users.length ? `, and ${count - users.length} more` : '';
  const who = count === 1 ? '1 user holds' : `${count} users hold`;
  return `backend: ${who} more than one sign-in provider, which lets either sign in as the other: ${listed}${more}. Repair them as backend/README.md tells ("Users with more than one provider")`;
}

module.exports = { find, describe };

'use strict';
// A refused save is logged as the class, the fields the save named and the reason, never the
// values: they are the player's data, and a sign-up's hold their credential. Parse Server's own
// line of a refused save, which writes the whole input, is off (its logLevels option,
// triggerBeforeError).

function fieldsOf(request) {
  try {
    return request.object ? request.object.dirtyKeys().sort() : [];
  } catch {
    return [];
  }
}

// beforeSave handler `handler` of `className`, its refusals logged.
function logRefusals(className, handler) {
  return async request => {
    try {
      return await handler(request);
    } catch (e) {
      const refused = e instanceof Parse.Error;
      const what = request.original ? 'a change' : 'a creation';
      const user = request.user ? request.user.id : 'none';
      const fields = fieldsOf(request).join(', ') || 'none';
      const reason = e && e.message ? e.message : String(e);
      const code = refused ? ` (code ${e.code})` : '';
      request.log[refused ? 'warn' : 'error'](`beforeSave refused ${what} of ${className} for user ${user}, fields ${fields}: ${reason}${code}`);
      throw e;
    }
  };
}

module.exports = { logRefusals };

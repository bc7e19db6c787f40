'use strict';
// Parse Server's logger with every key, token, password and session taken out, at every level:
// at "verbose" Parse Server writes each request's headers and body and each answer, which carry
// the REST and master keys, session tokens and sign-in data. The lines are written as Parse
// Server writes them otherwise (files in the logs folder, or standard output only).

const { WinstonLoggerAdapter } = require('parse-server/lib/Adapters/Logger/WinstonLoggerAdapter');

const HIDDEN = '(hidden)';
// Members whose values are never written, whatever they hold (compared in lower case).
const SECRET_KEYS = new Set([
  'sessiontoken',
  'session_token',
  '_session_token',
  'x-parse-session-token',
  'x-parse-master-key',
  'x-parse-maintenance-key',
  'x-parse-rest-api-key',
  'x-parse-application-id',
  'x-parse-javascript-key',
  'x-parse-client-key',
  'x-parse-windows-key',
  'x-parse-dotnet-key',
  'authorization',
  'cookie',
  'set-cookie',
  'password',
  '_hashed_password',
  'authdata',
  '_auth_data_devnet',
  '_auth_data_facebook',
  '_auth_data_anonymous',
  'token',
  'access_token',
  'id_token',
  'code_verifier',
  'masterkey',
  'restapikey',
  'maintenancekey',
]);
// The same members inside a text (a request body written out as JSON).
const SECRET_MEMBER_IN_TEXT =
  /("(?:sessionToken|session_token|_session_token|password|token|access_token|id_token|code_verifier|x-parse-[a-z-]*key|x-parse-application-id|x-parse-session-token|authorization)"\s*:\s*)("(?:[^"\\]|\\.)*"|\{[^{}]*\})/gi;
const SESSION_TOKEN = /\br:[0-9a-f]{32}\b/g;
const MAX_DEPTH = 12;

// A redactor that also hides the given values (keys, passwords) wherever they appear.
function makeRedactor(secretValues) {
  const values = [...new Set(secretValues.filter(v => typeof v === 'string' && v.length >= 8))].sort(
    (a, b) => b.length - a.length
  );

  function text(s) {
    let out = s;
    for (const v of values) if (out.includes(v)) out = out.split(v).join(HIDDEN);
    return out.replace(SESSION_TOKEN, `r:${HIDDEN}`).replace(SECRET_MEMBER_IN_TEXT, `$1"${HIDDEN}"`);
  }

  function value(v, depth, seen) {
    if (typeof v === 'string') return text(v);
    if (v === null || typeof v !== 'object') return v;
    if (depth > MAX_DEPTH || seen.has(v)) return '[…]';
    seen.add(v);
    if (Array.isArray(v)) return v.map(x => value(x, depth + 1, seen));
    const out = {};
    if (v instanceof Error) {
      out.message = text(String(v.message));
      if (v.stack) out.stack = text(String(v.stack));
    }
    for (const [k, x] of Object.entries(v)) {
      out[k] = SECRET_KEYS.has(k.toLowerCase()) ? HIDDEN : value(x, depth + 1, seen);
    }
    return out;
  }

  return { text, value: v => value(v, 0, new Set()) };
}

class RedactingLoggerAdapter extends WinstonLoggerAdapter {
  constructor(options, secretValues) {
    super(options);
    this.redactor = makeRedactor(secretValues);
  }

  log(level, ...args) {
    return super.log(level, ...args.map(a => this.redactor.value(a)));
  }
}

module.exports = { RedactingLoggerAdapter, makeRedactor, HIDDEN };

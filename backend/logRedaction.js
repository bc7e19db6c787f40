'use strict';
// Parse Server's logger with every key, token, password and session taken out, and no player
// data, at every level: at "verbose" Parse Server writes each request's headers and body and
// each answer, which carry the REST and master keys, session tokens, sign-in data (an anonymous
// id is a guest's only credential) and the players' records, and at "info" the input of every
// trigger and cloud function. Request bodies, answers, inputs and results are written as their
// shape (the member names, each value's kind), URLs without their parameters' values. The lines
// are written as Parse Server writes them otherwise (files in the logs folder, or standard
// output only).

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
// Members of a line's details that hold what a client sent or was answered (or, in a database
// error, the statement with its values): written as their shape.
const DATA_KEYS = new Set(['body', 'params', 'result', 'objects', 'object', 'original', 'input', 'query', 'detail', 'where']);
// Parse Server's lines that carry a request or an answer, and the sections of a trigger's or a
// cloud function's line that carry its input and result.
const REQUEST_LINE = /^((?:REQUEST for|RESPONSE from) \[[A-Za-z]+\] )(\S*)(: )([\s\S]*)$/;
const SECTION = /(\n {2}(?:Input|Result|Error): )/;
const SHAPE_DEPTH = 3;

// What a value is without what it holds: objects keep their member names, everything else
// says its kind.
function shape(v, depth = 0) {
  if (v === null) return null;
  if (Array.isArray(v)) return `(list of ${v.length})`;
  if (typeof v === 'object') {
    if (depth >= SHAPE_DEPTH) return '(object)';
    const out = {};
    for (const [k, x] of Object.entries(v)) out[k] = SECRET_KEYS.has(k.toLowerCase()) ? HIDDEN : shape(x, depth + 1);
    return out;
  }
  return `(${typeof v === 'string' ? 'text' : typeof v})`;
}

// The shape of JSON text; a text that is not JSON (cut short by Parse Server) is hidden.
function jsonShape(text) {
  try {
    return JSON.stringify(shape(JSON.parse(text)));
  } catch {
    return HIDDEN;
  }
}

// A URL with the names of its parameters only.
function urlShape(url) {
  const q = url.indexOf('?');
  if (q < 0) return url;
  const names = url
    .slice(q + 1)
    .split('&')
    .map(p => p.split('=')[0])
    .filter(Boolean);
  return `${url.slice(0, q)}?${names.map(n => `${n}=${HIDDEN}`).join('&')}`;
}

// A message of Parse Server's with the data it carries replaced by its shape.
function withoutData(message) {
  const request = REQUEST_LINE.exec(message);
  if (request) return `${request[1]}${urlShape(request[2])}${request[3]}${jsonShape(request[4])}`;
  if (!SECTION.test(message)) return message;
  const parts = message.split(SECTION);
  for (let i = 1; i + 1 < parts.length; i += 2) {
    if (!parts[i].includes('Error')) parts[i + 1] = jsonShape(parts[i + 1]);
  }
  return parts.join('');
}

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
    if (typeof v === 'string') return text(depth === 0 ? withoutData(v) : v);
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
      const key = k.toLowerCase();
      if (SECRET_KEYS.has(key)) out[k] = HIDDEN;
      else if (DATA_KEYS.has(key)) out[k] = shape(x);
      else if (key === 'url' && typeof x === 'string') out[k] = text(urlShape(x));
      else out[k] = value(x, depth + 1, seen);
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

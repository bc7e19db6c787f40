'use strict';
// Requests refused before Parse Server's routes see them (its requestContextMiddleware: the body
// is parsed, the keys are checked and the session is known), answered HTTP 400 with a Parse
// error code:
//   - input that PostgreSQL cannot store or that Parse Server's own code does not survive: a NUL
//     character in any text or member name (PostgreSQL's text and jsonb hold none), objects and
//     lists nested deeper than MAX_DEPTH (Parse Server walks them recursively), numbers that are
//     not finite (1e999 reads as Infinity, stored as a number nobody can read back), page sizes
//     and offsets that are not finite numbers: code 107;
//   - a sign-in (POST /users, alone or inside a batch) whose authData does not name exactly one
//     provider, and an update of a user that links a provider: code 119. Parse Server signs in
//     a request of two providers as the user the first one finds and links the second to it,
//     which would let a guest's id sign in as anybody whose token was seen once.
// "where" texts (the condition of a query, JSON written as a text) are checked as what they
// hold.

const path = require('path');
const Parse = require('parse/node');

const MAX_DEPTH = 32;
const INVALID_JSON = 107;
const FORBIDDEN = 119;

// The first fault of `value` at nesting depth `depth`, or null.
function faultOf(value, depth) {
  if (typeof value === 'string') return value.includes('\u0000') ? 'a text holds a NUL character, which cannot be stored' : null;
  if (typeof value === 'number') return Number.isFinite(value) ? null : 'a number is not finite';
  if (value === null || typeof value !== 'object') return null;
  if (depth >= MAX_DEPTH) return `the request is nested deeper than ${MAX_DEPTH} levels`;
  if (Array.isArray(value)) {
    for (const item of value) {
      const fault = faultOf(item, depth + 1);
      if (fault) return fault;
    }
    return null;
  }
  for (const [key, item] of Object.entries(value)) {
    if (key.includes('\u0000')) return 'a member name holds a NUL character, which cannot be stored';
    const fault = key === 'where' && typeof item === 'string' ? faultOfWhere(item, depth + 1) : faultOf(item, depth + 1);
    if (fault) return fault;
  }
  return null;
}

function faultOfWhere(text, depth) {
  const plain = faultOf(text, depth);
  if (plain) return plain;
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    // Not JSON: Parse Server refuses it itself.
    return null;
  }
  return faultOf(parsed, depth);
}

// Page sizes and offsets of a query (its URL parameters, or the body of a GET in a batch).
function faultOfPaging(params) {
  if (!params || typeof params !== 'object') return null;
  for (const name of ['limit', 'skip']) {
    const v = params[name];
    if (v === undefined) continue;
    if (typeof v === 'object' || !Number.isFinite(Number(v))) return `${name} must be a number`;
  }
  return null;
}

// The providers named by a sign-in's authData: its members that hold an object.
function providersOf(body) {
  const authData = body && typeof body === 'object' ? body.authData : undefined;
  if (!authData || typeof authData !== 'object' || Array.isArray(authData)) return [];
  return Object.keys(authData).filter(k => authData[k] !== null && typeof authData[k] === 'object');
}

const SIGN_IN = /^\/users\/?$/i;
const USER = /^\/users\/[^/]+\/?$/i;

// Why a request to `route` (below the mount path) must not reach Parse Server, or null.
function signInFault(method, route, body) {
  if (method === 'POST' && SIGN_IN.test(route)) {
    const authData = body && typeof body === 'object' ? body.authData : undefined;
    const named = authData && typeof authData === 'object' && !Array.isArray(authData) ? Object.keys(authData).length : 0;
    if (named !== 1 || providersOf(body).length !== 1) return `a sign-in names exactly one provider in authData (${named} given)`;
  }
  if (method === 'PUT' && USER.test(route) && body && typeof body === 'object' && body.authData !== undefined) {
    if (providersOf(body).length > 0) return 'a user keeps the one provider it signed in with';
  }
  return null;
}

// A batch's operations as Parse Server routes them: method, route below the mount path, body.
function batchOperations(body, mountPath) {
  const requests = body && typeof body === 'object' && Array.isArray(body.requests) ? body.requests : [];
  const out = [];
  for (const r of requests) {
    if (!r || typeof r !== 'object' || typeof r.path !== 'string' || !r.path.startsWith(mountPath)) continue;
    const method = typeof r.method === 'string' ? r.method.toUpperCase() : 'GET';
    out.push({ method, route: path.posix.join('/', r.path.slice(mountPath.length)), body: r.body });
  }
  return out;
}

const BATCH = /^\/batch\/?$/i;

// The refusal of a request as Parse Server would answer one (a Parse.Error), or null.
function refusalOf(req, mountPath) {
  const fault = faultOf(req.body, 0) || faultOf(req.query, 0);
  if (fault) return new Parse.Error(INVALID_JSON, fault);
  const paging = faultOfPaging(req.query);
  if (paging) return new Parse.Error(INVALID_JSON, paging);
  const route = path.posix.normalize(req.path || '/');
  const signIn = signInFault(req.method, route, req.body);
  if (signIn) return new Parse.Error(FORBIDDEN, signIn);
  if (req.method === 'POST' && BATCH.test(route)) {
    for (const op of batchOperations(req.body, mountPath)) {
      const opPaging = op.method === 'GET' ? faultOfPaging(op.body) : null;
      if (opPaging) return new Parse.Error(INVALID_JSON, opPaging);
      const opSignIn = signInFault(op.method, op.route, op.body);
      if (opSignIn) return new Parse.Error(FORBIDDEN, opSignIn);
    }
  }
  return null;
}

// The middleware for Parse Server's requestContextMiddleware option.
function inputChecks(mountPath) {
  return (req, res, next) => {
    const refusal = refusalOf(req, mountPath);
    next(refusal || undefined);
  };
}

module.exports = { inputChecks, refusalOf, MAX_DEPTH };

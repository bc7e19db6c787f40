'use strict';
// Talks to the running stack named by PAIRORA_PARSE_URL, PAIRORA_PARSE_APP_ID and
// PAIRORA_PARSE_REST_KEY (start.sh prints them) and PAIRORA_STACK_DIR (its folder); without them
// the tests skip. Players sign in as the game does: a guest anonymously, a social-network player
// through the development network, with a profile the tests write into the folder the stack's
// server reads profiles from ($PAIRORA_STACK_DIR/dev-network).

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const endpoint = process.env.PAIRORA_PARSE_URL;
const appId = process.env.PAIRORA_PARSE_APP_ID;
const restKey = process.env.PAIRORA_PARSE_REST_KEY;
const stackDir = process.env.PAIRORA_STACK_DIR;
const devNetworkDir = stackDir ? path.join(stackDir, 'dev-network') : null;

const skip =
  endpoint && appId && restKey && stackDir
    ? false
    : 'PAIRORA_PARSE_URL, PAIRORA_PARSE_APP_ID, PAIRORA_PARSE_REST_KEY or PAIRORA_STACK_DIR not set: start the stack with backend/scripts/start.sh --test';

// One request with the keys every copy of the game holds and, when given, a session.
async function call(method, route, body, session, base = endpoint) {
  const headers = {
    'X-Parse-Application-Id': appId,
    'X-Parse-REST-API-Key': restKey,
    'Content-Type': 'application/json',
  };
  if (session) headers['X-Parse-Session-Token'] = session;
  const res = await fetch(base + route, {
    method,
    headers,
    body: body === undefined ? undefined : typeof body === 'string' ? body : JSON.stringify(body),
  });
  const text = await res.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = { text };
  }
  return { status: res.status, body: json };
}

// A unique text for this run, so records of earlier runs never match.
const run = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e9).toString(36)}`;
let serial = 0;
function uniqueUserId(tag) {
  serial += 1;
  return `${tag}-${run}-${serial}`;
}

function isGuestUserId(userId) {
  return userId === undefined || userId === '' || userId === 'guest';
}

// A development-network profile the stack's server knows from now on; resolves to its token.
function addProfile(id, name = id) {
  const token = crypto.randomBytes(24).toString('hex');
  const file = path.join(devNetworkDir, `${crypto.createHash('sha256').update(id).digest('hex').slice(0, 32)}.json`);
  fs.writeFileSync(file, JSON.stringify({ me: { id, name, token }, friends: [] }), { mode: 0o600 });
  return token;
}

// Signs in as the game does: a social-network player for a network user id, else a guest (a
// fresh anonymous id unless one is given). Resolves to { session, user, userId, authData }.
async function signIn(userId, { anonymousId, base } = {}) {
  let authData;
  if (isGuestUserId(userId)) {
    authData = { anonymous: { id: anonymousId || crypto.randomUUID() } };
  } else {
    authData = { devnet: { id: userId, token: addProfile(userId) } };
  }
  const res = await call('POST', '/1/users', { authData }, undefined, base);
  if (!res.body.sessionToken) throw new Error(`sign-in failed: ${JSON.stringify(res.body)}`);
  return { session: res.body.sessionToken, user: res.body.objectId, userId, authData };
}

// The sessions of the players made here, by record id and by user id.
const sessions = new Map();

function sessionOf(key) {
  const s = sessions.get(key);
  if (!s) throw new Error(`no player ${key} was made here`);
  return s;
}

// A player record made by a player signed in for it (with the record's user_id); resolves to
// its object id.
async function createPlayer(fields) {
  const player = await signIn(fields.user_id);
  const objectId = crypto.randomBytes(8).toString('hex').slice(0, 10);
  const res = await call(
    'POST',
    '/1/classes/FacebookMe',
    { objectId, messages: [], message_blocked: false, ...fields },
    player.session
  );
  if (res.status !== 201) throw new Error(`create failed: ${JSON.stringify(res.body)}`);
  sessions.set(res.body.objectId, player.session);
  if (!isGuestUserId(fields.user_id)) sessions.set(fields.user_id, player.session);
  return res.body.objectId;
}

// A record as its owner reads it.
async function getPlayer(objectId) {
  return (await call('GET', `/1/classes/FacebookMe/${objectId}`, undefined, sessionOf(objectId))).body;
}

// A gift sent by the player of user id `userId`, who names themselves as the game does.
async function sendHeart(receiver, userId) {
  return call('POST', '/1/functions/sendHeart', { receiver, user_id: userId, where: '{}' }, sessionOf(userId));
}

module.exports = { skip, call, uniqueUserId, signIn, addProfile, createPlayer, getPlayer, sendHeart, sessionOf, endpoint };

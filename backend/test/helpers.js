'use strict';
// Talks to the running stack named by PAIRORA_PARSE_URL, PAIRORA_PARSE_APP_ID and
// PAIRORA_PARSE_REST_KEY (start.sh prints them); without them the tests skip.

const endpoint = process.env.PAIRORA_PARSE_URL;
const appId = process.env.PAIRORA_PARSE_APP_ID;
const restKey = process.env.PAIRORA_PARSE_REST_KEY;

const skip = endpoint && appId && restKey ? false : 'PAIRORA_PARSE_URL, PAIRORA_PARSE_APP_ID or PAIRORA_PARSE_REST_KEY not set: start the stack with backend/scripts/start.sh --test';

async function call(method, path, body) {
  const res = await fetch(endpoint + path, {
    method,
    headers: {
      'X-Parse-Application-Id': appId,
      'X-Parse-REST-API-Key': restKey,
      'Content-Type': 'application/json',
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
}

// A unique text for this run, so records of earlier runs never match.
const run = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e9).toString(36)}`;
let serial = 0;
function uniqueUserId(tag) {
  serial += 1;
  return `${tag}-${run}-${serial}`;
}

async function createPlayer(fields) {
  const res = await call('POST', '/1/classes/FacebookMe', { messages: [], message_blocked: false, ...fields });
  if (res.status !== 201) throw new Error(`create failed: ${JSON.stringify(res.body)}`);
  return res.body.objectId;
}

async function getPlayer(objectId) {
  return (await call('GET', `/1/classes/FacebookMe/${objectId}`)).body;
}

async function sendHeart(receiver, userId) {
  return call('POST', '/1/functions/sendHeart', { receiver, user_id: userId, where: '{}' });
}

module.exports = { skip, call, uniqueUserId, createPlayer, getPlayer, sendHeart };

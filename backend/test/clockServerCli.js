'use strict';
// One clock server (clockServer.js) for a test written in another language, driven over its
// standard input and output, one JSON object per line in and one out:
//   {"cmd":"url"}                     -> {"ok":true,"url":"http://127.0.0.1:PORT"} once it answers
//   {"cmd":"offset","seconds":N}      -> {"ok":true,"now":S} (the server clock N s ahead; S its time)
//   {"cmd":"records","user_ids":[...]} -> {"ok":true,"results":[...]} the players' records, whole
//   {"cmd":"update","id":ID,"body":{}} -> {"ok":true,"status":N} a record changed by the server
// The last two act with the server's key, for what a test checks or prepares behind the game.
// The end of the input stops the server. Without a test stack it answers {"ok":false,"error":...}.

const readline = require('readline');
const { settings } = require('./processes');
const { skip, startClockServer } = require('./clockServer');

async function asServer(url, method, p, body) {
  const res = await fetch(url + p, {
    method,
    headers: {
      'X-Parse-Application-Id': settings.APP_ID,
      'X-Parse-Master-Key': settings.MASTER_KEY,
      'Content-Type': 'application/json',
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
}

const answer = value => process.stdout.write(`${JSON.stringify(value)}\n`);

async function main() {
  let server = null;
  let failure = skip || null;
  const started = failure
    ? Promise.resolve()
    : startClockServer(0).then(
        s => {
          server = s;
        },
        e => {
          failure = String(e && e.message ? e.message : e);
        },
      );
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    if (line.trim() === '') continue;
    let command;
    try {
      command = JSON.parse(line);
    } catch {
      answer({ ok: false, error: 'not JSON' });
      continue;
    }
    await started;
    if (failure) {
      answer({ ok: false, error: failure });
    } else if (command.cmd === 'url') {
      answer({ ok: true, url: server.url });
    } else if (command.cmd === 'offset' && Number.isFinite(command.seconds)) {
      server.setOffset(command.seconds);
      answer({ ok: true, now: Math.floor(Date.now() / 1000) + command.seconds });
    } else if (command.cmd === 'records' && Array.isArray(command.user_ids)) {
      const where = encodeURIComponent(JSON.stringify({ user_id: { $in: command.user_ids } }));
      const got = await asServer(server.url, 'GET', `/1/classes/FacebookMe?where=${where}`);
      answer({ ok: got.status === 200, results: got.body.results || [], status: got.status });
    } else if (command.cmd === 'update' && typeof command.id === 'string') {
      const got = await asServer(server.url, 'PUT', `/1/classes/FacebookMe/${command.id}`, command.body || {});
      answer({ ok: got.status === 200, status: got.status, body: got.body });
    } else {
      answer({ ok: false, error: 'unknown command' });
    }
  }
  await started;
  if (server) await server.stop();
}

main().then(
  () => process.exit(0),
  e => {
    process.stderr.write(`${e && e.stack ? e.stack : e}\n`);
    process.exit(1);
  },
);

'use strict';
// The web page on the server and the origins that may call it from a browser (webPage.js): the
// setting's forms, and a server process of its own serving a page folder, its settings and
// development profiles, and answering preflights for its own and the configured origins only.

const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { webOrigins } = require('../webPage');
const { SettingError } = require('../config');
const { skip, startServers } = require('./processes');

const own = { host: '127.0.0.1', port: 4000, publicServerURL: undefined };

test('the allowed origins: unset is the server itself, else a list of origins or "*"', () => {
  const cases = [
    [undefined, ['http://127.0.0.1:4000']],
    ['', ['http://127.0.0.1:4000']],
    ['https://games.example.org', ['https://games.example.org']],
    [' https://a.example , http://b.example:8080 ', ['https://a.example', 'http://b.example:8080']],
    ['https://a.example/', ['https://a.example']],
    ['*', ['*']],
  ];
  for (const [value, expected] of cases) assert.deepStrictEqual(webOrigins({ PAIRORA_WEB_ORIGINS: value }, own), expected, value);
  assert.deepStrictEqual(webOrigins({}, { ...own, publicServerURL: 'https://api.example.org/1' }), ['https://api.example.org']);
  for (const bad of ['games.example.org', 'https://a.example/play', 'ftp://a.example', 'https://a.example?x=1',
    'https://user:pw@a.example', '*,https://a.example']) {
    assert.throws(() => webOrigins({ PAIRORA_WEB_ORIGINS: bad }, own), SettingError, bad);
  }
});

test('a server with a web page', { skip }, async t => {
  const page = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-page-'));
  const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-profiles-'));
  t.after(() => {
    fs.rmSync(page, { recursive: true, force: true });
    fs.rmSync(profiles, { recursive: true, force: true });
  });
  fs.writeFileSync(path.join(page, 'index.html'), '<!doctype html><title>Pairora</title>');
  fs.mkdirSync(path.join(page, 'package'));
  fs.writeFileSync(path.join(page, 'package', 'manifest.json'), '{"files":[]}');
  const alice = { me: { id: '100001', name: 'Alice', token: 'alice-development-token' }, friends: [] };
  fs.writeFileSync(path.join(profiles, 'alice.json'), JSON.stringify(alice));
  const [server] = await startServers(t, [{
    PAIRORA_WEB_ROOT: page,
    PAIRORA_DEV_NETWORK: profiles,
    PAIRORA_WEB_ORIGINS: 'https://games.example.org',
    PAIRORA_WEB_SUPPORT_EMAIL: 'help@pairora.example',
  }]);
  const get = (route, headers) => fetch(server.url + route, { headers, redirect: 'manual' });

  await t.test('the page, its folder and its files', async () => {
    const bare = await get('/play');
    assert.strictEqual(bare.status, 301);
    assert.strictEqual(bare.headers.get('location'), '/play/');
    const index = await get('/play/');
    assert.strictEqual(index.status, 200);
    assert.match(await index.text(), /<title>Pairora<\/title>/);
    assert.strictEqual(index.headers.get('cache-control'), 'no-cache');
    const manifest = await get('/play/package/manifest.json');
    assert.strictEqual(manifest.status, 200);
    assert.match(manifest.headers.get('cache-control'), /max-age/);
    assert.strictEqual((await get('/play/../server.js')).status, 404);
  });

  await t.test("the settings name the server as the page reached it, with the game's keys", async () => {
    const res = await get('/play/settings.conf');
    assert.strictEqual(res.status, 200);
    assert.strictEqual(res.headers.get('cache-control'), 'no-store');
    const text = await res.text();
    assert.match(text, new RegExp(`^parse_url = ${server.url}$`, 'm'));
    assert.match(text, /^parse_app_id = [A-Za-z0-9]{40}$/m);
    assert.match(text, /^parse_rest_key = [A-Za-z0-9]{40}$/m);
    assert.match(text, /^support_email = help@pairora.example$/m);
    assert.doesNotMatch(text, /master|facebook_url/i);
  });

  await t.test('development profiles by name, nothing else', async () => {
    const res = await get('/play/dev-network/alice.json');
    assert.strictEqual(res.status, 200);
    assert.deepStrictEqual(await res.json(), alice);
    for (const route of ['/play/dev-network/bob.json', '/play/dev-network/..%2Falice.json', '/play/dev-network/alice']) {
      assert.strictEqual((await get(route)).status, 404, route);
    }
  });

  await t.test('browsers hear that only the configured origins may call', async () => {
    const preflight = origin => fetch(`${server.url}/1/classes/FacebookMe`, {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': 'x-parse-application-id,x-parse-rest-api-key,content-type' },
    });
    const allowed = await preflight('https://games.example.org');
    assert.strictEqual(allowed.headers.get('access-control-allow-origin'), 'https://games.example.org');
    assert.match(allowed.headers.get('access-control-allow-headers'), /X-Parse-REST-API-Key/i);
    assert.match(allowed.headers.get('vary') || '', /Origin/);
    const other = await preflight('https://elsewhere.example');
    assert.notStrictEqual(other.headers.get('access-control-allow-origin'), 'https://elsewhere.example');
    assert.notStrictEqual(other.headers.get('access-control-allow-origin'), '*');
  });
});

test('a page folder without a page stops the start with the reason', { skip }, async t => {
  const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-page-'));
  t.after(() => fs.rmSync(empty, { recursive: true, force: true }));
  await assert.rejects(startServers(t, [{ PAIRORA_WEB_ROOT: empty }]), /holds no web page/);
});

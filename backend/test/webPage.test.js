'use strict';
// The web page on the server and the origins that may call it from a browser (webPage.js): the
// setting's forms, the page's routes (its folder, settings and development profiles), and the
// test stack's server answering preflights for its own origin only.

const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { webOrigins, webPageRoutes } = require('../webPage');
const { SettingError } = require('../config');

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

// The page's routes on an app of their own (no server process: starting one makes every
// process's schema preparations race with the tests that change the schema on purpose).
async function pageApp(t, env, config) {
  const express = require('express');
  const app = express();
  const web = webPageRoutes(env, config);
  app.use(web.mount, web.router);
  const server = await new Promise(resolve => {
    const s = app.listen(0, '127.0.0.1', () => resolve(s));
  });
  t.after(() => server.close());
  return `http://127.0.0.1:${server.address().port}`;
}

test('the web page, its settings and its development profiles', async t => {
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
  const config = { ...own, appId: 'A'.repeat(40), restAPIKey: 'R'.repeat(40), facebookAppIds: ['123456789012345'], devNetwork: [profiles] };
  const url = await pageApp(t, { PAIRORA_WEB_ROOT: page, PAIRORA_WEB_SUPPORT_EMAIL: 'help@pairora.example' }, config);
  const get = route => fetch(url + route, { redirect: 'manual' });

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
    assert.strictEqual((await get('/play/%2e%2e/webPage.js')).status, 404);
  });

  await t.test('the module and the scripts go gzipped to a browser that takes it', async () => {
    const module = Buffer.alloc(64 * 1024, 7);
    fs.writeFileSync(path.join(page, 'pairora.wasm'), module);
    const zipped = await fetch(`${url}/play/pairora.wasm`);
    assert.strictEqual(zipped.headers.get('content-encoding'), 'gzip');
    assert.strictEqual(zipped.headers.get('content-type'), 'application/wasm');
    assert.ok(Buffer.from(await zipped.arrayBuffer()).equals(module), 'the same bytes once unpacked');
    const again = await fetch(`${url}/play/pairora.wasm`, { headers: { 'If-None-Match': zipped.headers.get('etag') } });
    assert.strictEqual(again.status, 304);
    const plain = await fetch(`${url}/play/pairora.wasm`, { headers: { 'Accept-Encoding': 'identity' } });
    assert.strictEqual(plain.headers.get('content-encoding'), null);
    assert.strictEqual(Number(plain.headers.get('content-length')), module.length);
  });

  await t.test("the settings name the server as the page reached it, with the game's keys", async () => {
    const res = await get('/play/settings.conf');
    assert.strictEqual(res.status, 200);
    assert.strictEqual(res.headers.get('cache-control'), 'no-store');
    const text = await res.text();
    assert.match(text, new RegExp(`^parse_url = ${url}$`, 'm'));
    assert.match(text, /^parse_app_id = A{40}$/m);
    assert.match(text, /^parse_rest_key = R{40}$/m);
    assert.match(text, /^support_email = help@pairora.example$/m);
    assert.doesNotMatch(text, /master|facebook/i, 'no Facebook without its dialog address');
  });

  await t.test('development profiles by name, nothing else', async () => {
    const res = await get('/play/dev-network/alice.json');
    assert.strictEqual(res.status, 200);
    assert.deepStrictEqual(await res.json(), alice);
    for (const route of ['/play/dev-network/bob.json', '/play/dev-network/..%2Falice.json', '/play/dev-network/alice']) {
      assert.strictEqual((await get(route)).status, 404, route);
    }
  });

  await t.test('Facebook for the page once its dialog address is set', async () => {
    const withFacebook = await pageApp(t, { PAIRORA_WEB_ROOT: page, PAIRORA_WEB_FACEBOOK_URL: 'https://www.facebook.com' },
      { ...config, devNetwork: [] });
    const text = await (await fetch(`${withFacebook}/play/settings.conf`)).text();
    assert.match(text, /^facebook_app_id = 123456789012345$/m);
    assert.match(text, /^facebook_url = https:\/\/www.facebook.com$/m);
    assert.match(text, /^graph_url = https:\/\/graph.facebook.com$/m);
    assert.strictEqual((await fetch(`${withFacebook}/play/dev-network/alice.json`)).status, 404, 'no profiles without a network');
  });
});

test('a page folder without a page, or a wrong address, stops the start with the reason', () => {
  const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-page-'));
  try {
    assert.throws(() => webPageRoutes({ PAIRORA_WEB_ROOT: empty }, own), /holds no web page/);
    fs.writeFileSync(path.join(empty, 'index.html'), '');
    assert.throws(() => webPageRoutes({ PAIRORA_WEB_ROOT: empty, PAIRORA_WEB_FACEBOOK_URL: 'javascript:x' }, own), SettingError);
    assert.throws(() => webPageRoutes({ PAIRORA_WEB_ROOT: empty, PAIRORA_WEB_SUPPORT_EMAIL: 'a@b\nx = y' }, own), SettingError);
    assert.strictEqual(webPageRoutes({}, own), null);
  } finally {
    fs.rmSync(empty, { recursive: true, force: true });
  }
});

// The stack's own server: its page's origin may call, another site's may not.
test("browsers hear that the stack's server answers its own origin only", { skip: process.env.PAIRORA_PARSE_URL ? false : 'no test stack' }, async () => {
  const server = process.env.PAIRORA_PARSE_URL;
  const preflight = origin => fetch(`${server}/1/classes/FacebookMe`, {
    method: 'OPTIONS',
    headers: { Origin: origin, 'Access-Control-Request-Method': 'POST',
      'Access-Control-Request-Headers': 'x-parse-application-id,x-parse-rest-api-key,content-type' },
  });
  const own = await preflight(new URL(server).origin);
  assert.strictEqual(own.headers.get('access-control-allow-origin'), new URL(server).origin);
  assert.match(own.headers.get('access-control-allow-headers'), /X-Parse-REST-API-Key/i);
  assert.match(own.headers.get('vary') || '', /Origin/);
  const other = await preflight('https://elsewhere.example');
  assert.notStrictEqual(other.headers.get('access-control-allow-origin'), 'https://elsewhere.example');
  assert.notStrictEqual(other.headers.get('access-control-allow-origin'), '*');
});

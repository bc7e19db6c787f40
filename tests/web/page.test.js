'use strict';
// The web page in headless Chromium against the test stack's page ($PAIRORA_WEB_URL): the
// store folder kept in IndexedDB across a reload, the pages a player sees when the browser has
// no WebAssembly or the server does not answer, and the game filling the tab with its letterbox.
// Screenshots go to $PAIRORA_WEB_SHOTS.

const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const { launchBrowser } = require('../../web/runner/browser');

const url = process.env.PAIRORA_WEB_URL;
const shots = process.env.PAIRORA_WEB_SHOTS || path.join(__dirname, 'shots');
const missing = url ? false : 'PAIRORA_WEB_URL is not set: run through scripts/test.sh';
if (missing) {
  test('the web page is there to test', () => assert.fail(missing));
  return;
}
fs.mkdirSync(shots, { recursive: true });

async function withBrowser(t) {
  const { browser, close } = await launchBrowser();
  t.after(close);
  return browser;
}

async function newPage(browser, width = 1280, height = 720) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  page.on('pageerror', e => process.stderr.write(`page error: ${e.message}\n`));
  return page;
}

// A driver run in the page, as the runner starts one.
function driverLaunch(dataDir) {
  const env = {};
  for (const k of ['PAIRORA_PARSE_URL', 'PAIRORA_PARSE_APP_ID', 'PAIRORA_PARSE_REST_KEY']) env[k] = process.env[k];
  return { args: ['--driver', '--seed', '11'], env, files: {}, dataDir, storeRoot: dataDir, storeSeed: {} };
}

async function command(page, line) {
  const out = await page.evaluate(l => window.pairoraDriver.then(d => d.command(l)), JSON.stringify(line));
  return JSON.parse(out.answer);
}

async function tapNamed(page, name) {
  const tree = await command(page, { cmd: 'tree' });
  const node = tree.nodes.filter(n => n.name === name && n.visible && n.touchable).pop();
  assert.ok(node, `${name} is on the stage`);
  return command(page, { cmd: 'tap', x: node.x + node.w / 2, y: node.y + node.h / 2 });
}

async function signInAsGuest(page) {
  await command(page, { cmd: 'advance', seconds: 3 });
  await tapNamed(page, 'guestButton');
  await command(page, { cmd: 'advance', seconds: 0.8 });
  await tapNamed(page, 'yes_btn');
  await command(page, { cmd: 'advance', seconds: 4 });
}

// The store file as IndexedDB holds it (Emscripten's IDBFS: one database per mounted folder).
function storedFile(page, dataDir, file) {
  return page.evaluate((db, key) => new Promise((resolve, reject) => {
    const open = indexedDB.open(db);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), dataDir, `${dataDir}/${file}`);
}

test("the device's store stays in IndexedDB across a reload of the page", async t => {
  const browser = await withBrowser(t);
  const page = await newPage(browser);
  const dataDir = '/data/reload';
  await page.evaluateOnNewDocument(l => {
    window.PAIRORA_LAUNCH = l;
  }, driverLaunch(dataDir));
  await page.goto(url);
  await page.waitForFunction(() => window.pairoraDriver, { timeout: 60000 });
  await signInAsGuest(page);
  const first = await command(page, { cmd: 'trace' });
  assert.ok(first.events.some(e => e.kind === 'page' && e.name === 'ReadyPage'), 'signed in as a guest');
  const kept = JSON.parse(await storedFile(page, dataDir, 'com.lumo.pairora/store.json'));
  assert.match(kept.id, /^[A-Za-z0-9]+$/, "the record's id is in IndexedDB");

  // The same guest after a reload: the record the store names, no new one.
  await page.reload();
  await page.waitForFunction(() => window.pairoraDriver, { timeout: 60000 });
  await signInAsGuest(page);
  const again = await command(page, { cmd: 'trace' });
  const requests = again.events.filter(e => e.kind === 'http');
  assert.ok(requests.some(e => e.method === 'GET' && e.url.includes(`/1/classes/FacebookMe/${kept.id}`)),
    'the reloaded page loads the same record');
  assert.ok(!again.events.some(e => e.kind === 'store' && e.key === 'id'), 'the stored id is left as it was');
  assert.deepStrictEqual(JSON.parse(await storedFile(page, dataDir, 'com.lumo.pairora/store.json')).id, kept.id);
  await page.evaluate(() => window.pairoraDriver.then(d => d.end()));
});

test('a browser without WebAssembly gets a page that says so', async t => {
  const browser = await withBrowser(t);
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(() => {
    delete window.WebAssembly;
  });
  await page.goto(url);
  await page.waitForFunction(() => window.pairoraState, { timeout: 30000 });
  const text = await page.$eval('#notice-text', e => e.textContent);
  assert.match(text, /no WebAssembly/);
  await page.screenshot({ path: path.join(shots, 'no-webassembly.png') });
});

test("a server that does not answer gets a page that says so, and a way to try again", async t => {
  const browser = await withBrowser(t);
  const page = await newPage(browser);
  await page.setRequestInterception(true);
  page.on('request', r => (r.url().endsWith('/1/health') ? r.abort('connectionrefused') : r.continue()));
  await page.goto(url);
  await page.waitForFunction(() => window.pairoraState, { timeout: 30000 });
  assert.match(await page.$eval('#notice-text', e => e.textContent), /server cannot be reached/);
  assert.strictEqual(await page.$eval('#notice-button', e => e.hidden), false);
  await page.screenshot({ path: path.join(shots, 'server-unreachable.png') });
});

test('a browser that speaks Korean gets the page in Korean', async t => {
  const browser = await withBrowser(t);
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', { get: () => ['ko-KR', 'en-US'] });
  });
  await page.setRequestInterception(true);
  page.on('request', r => (r.url().endsWith('/1/health') ? r.abort('connectionrefused') : r.continue()));
  await page.goto(url);
  await page.waitForFunction(() => window.pairoraState, { timeout: 30000 });
  assert.match(await page.$eval('#notice-text', e => e.textContent), /게임 서버에 연결할 수 없어/);
  assert.strictEqual(await page.$eval('#notice-button', e => e.textContent), '다시 시도');
  assert.strictEqual(await page.$eval('html', e => e.lang), 'ko');
});

test('the game fills the tab, its shape kept and centred, and follows a resize', async t => {
  const browser = await withBrowser(t);
  const page = await newPage(browser, 1280, 720);
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.pairoraState && window.pairoraState.state === 'running', { timeout: 60000 });
  process.stderr.write(`the game runs ${Date.now() - started} ms after the page was asked for\n`);
  await new Promise(r => setTimeout(r, 4000));
  await page.screenshot({ path: path.join(shots, 'title.png') });
  const box = () => page.$eval('#canvas', c => ({ w: c.width, h: c.height, css: c.getBoundingClientRect().toJSON() }));
  const at = await box();
  assert.deepStrictEqual([at.w, at.h], [1280, 720]);
  assert.deepStrictEqual([at.css.x, at.css.y, at.css.width, at.css.height], [0, 0, 1280, 720]);
  await page.setViewport({ width: 1600, height: 700 });
  await new Promise(r => setTimeout(r, 500));
  const wide = await box();
  assert.deepStrictEqual([wide.w, wide.h], [1280, 720], 'the stage keeps its size');
  const scale = 700 / 720;
  assert.strictEqual(wide.css.height, 700);
  assert.strictEqual(wide.css.width, Math.floor(1280 * scale));
  assert.strictEqual(wide.css.x, Math.floor((1600 - Math.floor(1280 * scale)) / 2), 'centred, bars at the sides');
  await page.screenshot({ path: path.join(shots, 'title-letterboxed.png') });
});

// Facebook's login dialog and Graph, as Facebook answers a page (a stand-in on loopback): the
// dialog sends the browser back with a code, the code is exchanged only with the PKCE verifier
// of the challenge the dialog saw, and the profile answers the token.
function facebookStandIn() {
  const http = require('http');
  const crypto = require('crypto');
  const seen = { dialogs: [], exchanges: [], profiles: [] };
  const codes = new Map();
  const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'authorization' };
  const server = http.createServer((req, res) => {
    const u = new URL(req.url, 'http://127.0.0.1');
    const json = (status, body) => {
      res.writeHead(status, { 'Content-Type': 'application/json', ...cors });
      res.end(JSON.stringify(body));
    };
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors);
      return res.end();
    }
    if (u.pathname === '/dialog/oauth') {
      const q = Object.fromEntries(u.searchParams);
      seen.dialogs.push(q);
      const code = crypto.randomBytes(12).toString('hex');
      codes.set(code, q);
      const back = new URL(q.redirect_uri);
      back.searchParams.set('code', code);
      back.searchParams.set('state', q.state);
      res.writeHead(302, { Location: back.toString() });
      return res.end();
    }
    if (u.pathname === '/oauth/access_token') {
      const q = Object.fromEntries(u.searchParams);
      const asked = codes.get(q.code);
      const proof = crypto.createHash('sha256').update(q.code_verifier || '').digest('base64url');
      const good = asked && asked.code_challenge === proof && asked.redirect_uri === q.redirect_uri;
      seen.exchanges.push({ ...q, good: !!good });
      if (!good) return json(400, { error: { message: 'Invalid verification code format.', code: 100 } });
      codes.delete(q.code);
      return json(200, { access_token: 'web-facebook-token', token_type: 'bearer', expires_in: 3600 });
    }
    if (u.pathname === '/me') {
      seen.profiles.push(req.headers.authorization);
      if (req.headers.authorization !== 'Bearer web-facebook-token') return json(400, { error: { code: 190 } });
      return json(200, { id: '100777', name: 'Webby' });
    }
    if (u.pathname === '/me/friends') return json(200, { data: [] });
    return json(404, { error: { message: 'unknown' } });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`, seen, close: () => server.close(),
  })));
}

test("Facebook's sign-in takes the tab to the dialog and back, proves the code with PKCE", async t => {
  const facebook = await facebookStandIn();
  t.after(facebook.close);
  const browser = await withBrowser(t);
  const page = await newPage(browser);
  const dataDir = '/data/facebook';
  const launch = driverLaunch(dataDir);
  Object.assign(launch.env, { PAIRORA_FACEBOOK_APP_ID: '123456789012345', PAIRORA_GRAPH_URL: facebook.url,
    PAIRORA_FACEBOOK_URL: facebook.url });
  await page.evaluateOnNewDocument(l => {
    window.PAIRORA_LAUNCH = l;
  }, launch);
  await page.goto(url);
  await page.waitForFunction(() => window.pairoraDriver, { timeout: 60000 });
  await command(page, { cmd: 'advance', seconds: 3 });
  // The dialog takes the tab's place; the page comes back with the code.
  // (the command's own answer is lost with the page it ran in).
  const back = page.waitForNavigation({ timeout: 60000 });
  await tapNamed(page, 'facebookButton').catch(() => {});
  await back;
  await page.waitForFunction(() => window.pairoraDriver, { timeout: 60000 });
  assert.strictEqual(facebook.seen.dialogs.length, 1);
  const dialog = facebook.seen.dialogs[0];
  assert.strictEqual(dialog.redirect_uri, url.replace(/\?.*$/, ''), "back to the page's own address");
  assert.strictEqual(dialog.code_challenge_method, 'S256');
  assert.strictEqual(dialog.client_id, '123456789012345');
  await command(page, { cmd: 'advance', seconds: 3 });
  const trace = await command(page, { cmd: 'trace' });
  assert.deepStrictEqual(facebook.seen.exchanges.map(e => e.good), [true], 'one exchange, with the right verifier');
  assert.deepStrictEqual(facebook.seen.profiles, ['Bearer web-facebook-token'], 'the profile asked with the token');
  const exchange = trace.events.find(e => e.kind === 'http' && e.url.includes('/oauth/access_token'));
  assert.ok(exchange && exchange.url.endsWith('?(hidden)'), 'the code and the verifier never reach the trace');
  assert.strictEqual(new URL(page.url()).search, '', 'the code and the state leave the address bar');
  const pending = await storedFile(page, dataDir, 'com.lumo.pairora/facebook_sign_in.json');
  assert.strictEqual(pending, null, 'the waiting sign-in is gone once used');
  await page.evaluate(() => window.pairoraDriver.then(d => d.end()));
});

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

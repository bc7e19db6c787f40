'use strict';
// The web build under the headless driver, as `pairora --driver` is on the desktop: starts
// Chromium headless (Debian's chromium, or $PAIRORA_CHROMIUM) on the page at $PAIRORA_WEB_URL,
// passes the game this program's options and PAIRORA_* variables, and speaks the protocol on
// standard input and output: one command line in, one answer line out, nothing else on standard
// output (the page's console goes to standard error). The end of input or "quit" ends the run
// with the game's exit status.
//
// As on the desktop the game reads what the environment names: the settings files
// ($PAIRORA_SETTINGS, else $XDG_CONFIG_HOME/pairora/settings.conf, else ~/.config/..., and the
// machine's under $XDG_CONFIG_DIRS), its language (LANG, LC_ALL, LC_MESSAGES), the
// development profile ($PAIRORA_SOCIAL_NETWORK_FILE), and the data folder $PAIRORA_DATA_DIR,
// whose files the page starts from and which is kept in step with the page's store folder after
// every write (the browser keeps its own copy in IndexedDB). A "shot" is written at its path by
// this program. Every run has a browser profile of its own, removed at the end.

const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { launchBrowser } = require('./browser');

const MAX_LINE = 64 * 1024;
const MAX_FOLDER_FILE = 4 * 1024 * 1024;
// How long the page may take to load and start, and a command to answer (a command waits up to
// 10 s for the network and runs at most 10 minutes of game time).
const START_MS = 120000;
const COMMAND_MS = 300000;

function say(text) {
  process.stderr.write(`web driver: ${text}\n`);
}

// The files a run's game reads, by the path the game will look for them at.
function gameFiles(env) {
  const files = {};
  const add = file => {
    if (!file) return;
    try {
      const stat = fs.statSync(file);
      if (stat.isFile() && stat.size <= MAX_FOLDER_FILE) files[file] = { base64: fs.readFileSync(file).toString('base64') };
    } catch {
      // Missing: the game says so itself.
    }
  };
  const home = env.HOME || os.homedir();
  if (env.PAIRORA_SETTINGS) add(env.PAIRORA_SETTINGS);
  else if (env.XDG_CONFIG_HOME) add(path.join(env.XDG_CONFIG_HOME, 'pairora', 'settings.conf'));
  else add(path.join(home, '.config', 'pairora', 'settings.conf'));
  // The machine's settings under the user's (XDG_CONFIG_DIRS, else /etc/xdg).
  for (const dir of (env.XDG_CONFIG_DIRS || '/etc/xdg').split(':')) if (dir) add(path.join(dir, 'pairora', 'settings.conf'));
  add(env.PAIRORA_SOCIAL_NETWORK_FILE);
  return files;
}

// Every file below `root` (relative paths), for the page to start from.
function readFolder(root) {
  const out = {};
  const walk = dir => {
    let entries = [];
    try {
      entries = fs.readdirSync(dir, { withFileTypes: true });
    } catch {
      return;
    }
    for (const e of entries) {
      const full = path.join(dir, e.name);
      if (e.isDirectory()) walk(full);
      else if (e.isFile() && fs.statSync(full).size <= MAX_FOLDER_FILE) out[path.relative(root, full)] = fs.readFileSync(full).toString('base64');
    }
  };
  walk(root);
  return out;
}

// Writes the page's store folder into `root`: changed files replaced atomically, files the page
// no longer has removed (only those this run has seen there).
function mirrorInto(root, known) {
  return files => {
    for (const [rel, base64] of Object.entries(files)) {
      if (rel.split('/').includes('..') || path.isAbsolute(rel)) continue;
      const target = path.join(root, rel);
      const bytes = Buffer.from(base64, 'base64');
      let same = false;
      try {
        same = fs.readFileSync(target).equals(bytes);
      } catch {
        // new
      }
      if (!same) {
        fs.mkdirSync(path.dirname(target), { recursive: true });
        const temp = `${target}.web-${process.pid}`;
        fs.writeFileSync(temp, bytes, { mode: 0o600 });
        fs.renameSync(temp, target);
      }
      known.add(rel);
    }
    for (const rel of [...known]) {
      if (rel in files) continue;
      fs.rmSync(path.join(root, rel), { force: true });
      known.delete(rel);
    }
  };
}

async function main() {
  const args = process.argv.slice(2);
  if (!args.includes('--driver')) args.unshift('--driver');
  const env = process.env;
  const url = env.PAIRORA_WEB_URL;
  if (!url) {
    say('PAIRORA_WEB_URL is not set: it names the page of the web build (the stack prints it)');
    return 2;
  }
  // The game's environment: what names its settings, profile, data and the like.
  const gameEnv = {};
  for (const [k, v] of Object.entries(env)) {
    if (k.startsWith('PAIRORA_') && !['PAIRORA_WEB_URL', 'PAIRORA_CHROMIUM'].includes(k)) gameEnv[k] = v;
  }
  // The same language as the desktop game would speak (else the browser's).
  for (const k of ['XDG_CONFIG_HOME', 'XDG_CONFIG_DIRS', 'XDG_DATA_HOME', 'HOME', 'LANG', 'LC_ALL', 'LC_MESSAGES', 'LANGUAGE']) {
    if (env[k]) gameEnv[k] = env[k];
  }
  const dataDir = env.PAIRORA_DATA_DIR ? path.resolve(env.PAIRORA_DATA_DIR) : null;
  const storeRoot = dataDir || '/data/device';
  const known = new Set();
  const seed = dataDir ? readFolder(dataDir) : {};
  for (const rel of Object.keys(seed)) known.add(rel);
  const launch = { args, env: gameEnv, files: gameFiles(env), dataDir: storeRoot, storeRoot, storeSeed: seed };

  let browser;
  let close;
  try {
    ({ browser, close } = await launchBrowser({ protocolTimeout: COMMAND_MS }));
  } catch (e) {
    say(e.message);
    return 2;
  }
  const finish = async code => {
    await close();
    return code;
  };
  const page = await browser.newPage();
  page.on('console', m => process.stderr.write(`${m.text()}\n`));
  page.on('pageerror', e => say(`page error: ${e.message}`));
  let crashed = false;
  page.on('error', e => {
    crashed = true;
    say(`the page crashed: ${e.message}`);
  });
  if (dataDir) await page.exposeFunction('pairoraMirror', mirrorInto(dataDir, known));
  await page.evaluateOnNewDocument(l => {
    window.PAIRORA_LAUNCH = l;
  }, launch);
  try {
    await page.goto(url, { waitUntil: 'load', timeout: START_MS });
    await page.waitForFunction(() => window.pairoraDriver || (window.pairoraState && window.pairoraState.state !== 'running'),
      { timeout: START_MS, polling: 50 });
    const state = await page.evaluate(async () => {
      if (window.pairoraDriver) {
        await window.pairoraDriver;
        return { state: 'ready' };
      }
      return window.pairoraState;
    });
    if (state.state !== 'ready') {
      if (state.state === 'failed') say(`the page did not start the game: ${state.text}`);
      return finish(typeof state.code === 'number' ? state.code : 2);
    }
  } catch (e) {
    say(`the page did not start the game: ${e.message}`);
    return finish(2);
  }

  const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity, terminal: false });
  const write = line => new Promise(resolve => {
    if (!process.stdout.write(`${line}\n`)) process.stdout.once('drain', resolve);
    else resolve();
  });
  for await (let line of input) {
    if (crashed) return finish(2);
    if (line.endsWith('\r')) line = line.slice(0, -1);
    if (line.trim() === '') continue;
    if (Buffer.byteLength(line) > MAX_LINE) {
      await write(JSON.stringify({ ok: false, error: `the line is longer than ${MAX_LINE} bytes` }));
      continue;
    }
    let out;
    try {
      out = await page.evaluate(l => window.pairoraDriver.then(d => d.command(l)), line);
    } catch (e) {
      say(`the page did not answer: ${e.message}`);
      return finish(2);
    }
    let answer = out.answer;
    const parsed = JSON.parse(answer);
    if (out.png !== undefined) {
      const target = JSON.parse(line).path;
      try {
        fs.writeFileSync(target, Buffer.from(out.png, 'base64'));
      } catch (e) {
        answer = JSON.stringify({ ok: false, error: `cannot write ${target}: ${e.message}` });
      }
    }
    await write(answer);
    let isQuit = false;
    try {
      isQuit = JSON.parse(line).cmd === 'quit';
    } catch {
      // not a command
    }
    if (parsed.ok && (parsed.quit || isQuit)) break;
  }
  // The end of input, a quit or the game's own end: the run ends as the game's does.
  let code = 0;
  try {
    code = await page.evaluate(() => window.pairoraDriver.then(d => d.end()));
  } catch (e) {
    say(`the page did not end cleanly: ${e.message}`);
    code = 2;
  }
  return finish(code);
}

main().then(code => process.exit(code), e => {
  say(e && e.stack ? e.stack : String(e));
  process.exit(2);
});

'use strict';
// Headless Chromium for the web build's runner and tests: Debian's chromium found on PATH (or
// $PAIRORA_CHROMIUM), a profile of its own that close() removes, driven through a pipe so the
// browser ends with the process that started it.

const fs = require('fs');
const os = require('os');
const path = require('path');

function chromiumPath() {
  if (process.env.PAIRORA_CHROMIUM) return process.env.PAIRORA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Resolves to {browser, close}; rejects with a message that says what is missing.
async function launchBrowser({ protocolTimeout = 300000 } = {}) {
  const executable = chromiumPath();
  if (!executable) throw new Error('no chromium on PATH (Debian package chromium; or name one in PAIRORA_CHROMIUM)');
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch {
    throw new Error('puppeteer-core is missing: scripts/setup.sh installs it (npm ci in web/runner)');
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-chromium-'));
  // Without the background services a closed network refuses their connections at every start.
  const flags = ['--headless=new', '--no-first-run', '--no-default-browser-check', '--disable-gpu',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-extensions',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start as root; users of the runner are not root.
  if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: executable, headless: true, pipe: true, args: flags,
      protocolTimeout, ignoreDefaultArgs: ['--enable-automation'], dumpio: !!process.env.PAIRORA_CHROMIUM_LOG });
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw new Error(`chromium did not start: ${e.message}`);
  }
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

module.exports = { launchBrowser, chromiumPath };

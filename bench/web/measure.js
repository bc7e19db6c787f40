'use strict';
// The web build's figures, in headless Chromium on this machine (scripts/web/bench.sh runs it):
//   - the size of the WebAssembly module and of everything a first visit downloads;
//   - the time from asking for the page to the title page showing and taking touches, on a
//     first visit (nothing cached) and on a second one (the browser's cache warm);
//   - the fever and the ordinary frame of the game page on the CPU (SDL's software renderer)
//     in the page, beside the same program built for the desktop, as ratios.
//
//   node measure.js PAGE_URL PAGE_FOLDER NATIVE_BENCH [RESULTS.json]

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser } = require('../../web/runner/browser');

const [url, folder, nativeBench, resultsFile] = process.argv.slice(2);
if (!url || !folder || !nativeBench) {
  console.error('usage: node measure.js PAGE_URL PAGE_FOLDER NATIVE_BENCH [RESULTS.json]');
  process.exit(2);
}

const mib = bytes => (bytes / (1 << 20)).toFixed(2);

// One visit: the bytes that came over the network and the milliseconds to the title page.
async function visit(page) {
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', e => (bytes += e.encodedDataLength));
  await page.goto(`${url}${url.includes('?') ? '&' : '?'}watch=1`);
  await page.waitForFunction(() => (window.pairoraPages || []).some(p => p.name === 'TitlePage'), { timeout: 120000, polling: 10 });
  const ms = await page.evaluate(() => window.pairoraPages.find(p => p.name === 'TitlePage').at);
  await cdp.detach();
  return { bytes, ms };
}

function framesOf(lines) {
  const line = lines.find(l => l.startsWith('frames: '));
  if (!line) throw new Error(`no "frames:" line in:\n${lines.join('\n')}`);
  return JSON.parse(line.slice(8));
}

async function main() {
  const results = {};
  results.wasm_bytes = fs.statSync(path.join(folder, 'pairora.wasm')).size;
  results.js_bytes = fs.statSync(path.join(folder, 'pairora.js')).size;

  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const first = await visit(page);
    const second = await visit(page);
    results.first_visit_bytes = first.bytes;
    results.first_visit_title_ms = first.ms;
    results.second_visit_bytes = second.bytes;
    results.second_visit_title_ms = second.ms;
    await page.close();

    // The frame benchmark as a page module of its own, headless on the CPU as on the desktop.
    const bench = await browser.newPage();
    const lines = [];
    bench.on('console', m => lines.push(m.text()));
    await bench.evaluateOnNewDocument(() => {
      window.PAIRORA_LAUNCH = { args: [], env: {}, files: {}, dataDir: '/data/bench', script: 'frame-bench.js' };
    });
    await bench.goto(url);
    await bench.waitForFunction(() => window.pairoraState && window.pairoraState.state === 'ended', { timeout: 600000, polling: 200 })
      .catch(() => {});
    results.web = framesOf(lines);
  } finally {
    await close();
  }
  const nativeOut = execFileSync(nativeBench, { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  results.native = framesOf(nativeOut.split('\n'));
  for (const kind of ['fever', 'ordinary']) {
    results[`${kind}_ratio_mean`] = results.web[kind].mean_ms / results.native[kind].mean_ms;
    results[`${kind}_ratio_median`] = results.web[kind].median_ms / results.native[kind].median_ms;
  }

  console.log(`WebAssembly module: ${mib(results.wasm_bytes)} MiB (pairora.js ${(results.js_bytes / 1024).toFixed(0)} KiB)`);
  console.log(`first visit: ${mib(results.first_visit_bytes)} MiB over the network, title page after ${results.first_visit_title_ms.toFixed(0)} ms`);
  console.log(`second visit: ${mib(results.second_visit_bytes)} MiB over the network, title page after ${results.second_visit_title_ms.toFixed(0)} ms`);
  for (const kind of ['fever', 'ordinary']) {
    const w = results.web[kind];
    const n = results.native[kind];
    console.log(`${kind} frame: Chromium ${w.mean_ms.toFixed(2)} ms mean (${w.median_ms.toFixed(2)} median), desktop ${n.mean_ms.toFixed(2)} ms (${n.median_ms.toFixed(2)}): ` +
      `${results[`${kind}_ratio_mean`].toFixed(2)} x (medians ${results[`${kind}_ratio_median`].toFixed(2)} x)`);
  }
  if (resultsFile) fs.writeFileSync(resultsFile, `${JSON.stringify(results, null, 2)}\n`);
}

main().catch(e => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});

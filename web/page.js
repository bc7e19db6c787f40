'use strict';
// The page around the game: checks that the browser can run it and that its server answers,
// loads the asset package into the game's memory, keeps the game's store folder in IndexedDB,
// fits the canvas to the tab, starts the game, and tells the player plainly when something
// stops it.
//
// Address variables: ?player=NAME plays as NAME of the development social network (its profile
// from dev-network/NAME.json beside the page, a store of that player's own), ?size=WxH the
// stage's size in pixels (else 1280 wide, the tab's shape). A runner of the headless driver
// sets window.PAIRORA_LAUNCH before the page loads instead: {args, env, files, dataDir}.
(function () {
  const launch = window.PAIRORA_LAUNCH || null;
  const params = new URLSearchParams(location.search);
  const body = document.body;
  const canvas = document.getElementById('canvas');
  const noticeText = document.getElementById('notice-text');
  const noticeButton = document.getElementById('notice-button');
  const progress = document.getElementById('progress');
  const progressBar = document.getElementById('progress-bar');
  const errors = [];

  // The browser's first language, which the game reads as a system's locale ("ko-KR" becomes
  // LANG=ko_KR.UTF-8); the page's own words follow it too: Korean for ko*, English otherwise.
  const browserLanguage = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
  const korean = /^ko(-|$)/i.test(browserLanguage);
  const WORDS = korean ? {
    loading: '게임을 불러오는 중…',
    tryAgain: '다시 시도',
    noWasm: '이 브라우저에서는 Pairora를 실행할 수 없습니다: WebAssembly가 없습니다.\n' +
      '최신 Chrome, Edge, Firefox, Safari에서 실행할 수 있습니다.',
    noSimd: '이 브라우저에서는 Pairora를 실행할 수 없습니다: WebAssembly에 게임이 쓰는 벡터 명령이 없습니다.\n' +
      '최신 Chrome, Edge, Firefox, Safari에서 실행할 수 있습니다.',
    unreachable: '지금은 게임 서버에 연결할 수 없어 게임을 시작할 수 없습니다.\n' +
      '연결을 확인하고 잠시 후 다시 시도해 주세요.',
    stopped: what => '게임이 멈췄습니다: ' + what + '\n페이지를 새로 고치면 다시 시작합니다.',
    notStarted: status => '게임을 시작하지 못했습니다 (상태 ' + status + ').',
    failed: why => '게임을 시작하지 못했습니다: ' + why,
  } : {
    loading: 'Loading the game…',
    tryAgain: 'Try again',
    noWasm: 'This browser cannot run Pairora: it has no WebAssembly.\n' +
      'A current Chrome, Edge, Firefox or Safari runs it.',
    noSimd: 'This browser cannot run Pairora: its WebAssembly lacks the vector instructions the game uses.\n' +
      'A current Chrome, Edge, Firefox or Safari runs it.',
    unreachable: "The game's server cannot be reached right now, so the game cannot start.\n" +
      'Check the connection and try again in a moment.',
    stopped: what => 'The game stopped: ' + what + '\nReload the page to start it again.',
    notStarted: status => 'The game could not start (status ' + status + ').',
    failed: why => 'The game could not start: ' + why,
  };
  document.documentElement.lang = korean ? 'ko' : 'en';
  noticeText.textContent = WORDS.loading;
  noticeButton.textContent = WORDS.tryAgain;
  function posixLocale(tag) {
    const [language, region] = tag.split('-');
    return language.toLowerCase() + (region ? '_' + region.toUpperCase() : '') + '.UTF-8';
  }

  function show(text, retry) {
    body.classList.remove('running');
    noticeText.textContent = text;
    progress.hidden = true;
    noticeButton.hidden = !retry;
    noticeButton.onclick = retry ? () => location.reload() : null;
    window.pairoraState = { state: 'stopped', text: text };
  }
  function loading(fraction) {
    progress.hidden = false;
    progressBar.style.width = Math.round(fraction * 100) + '%';
  }

  // The game is built for WebAssembly with its vector instructions (SIMD: every current browser
  // has them); this tiny module uses one.
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
    0, 65, 0, 253, 15, 253, 98, 11]);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show(WORDS.noWasm, false);
    return;
  }
  if (!WebAssembly.validate(SIMD_PROBE)) {
    show(WORDS.noSimd, false);
    return;
  }

  class Unreachable extends Error {}

  async function get(url, options) {
    let response;
    try {
      response = await fetch(url, Object.assign({ cache: 'no-cache' }, options || {}));
    } catch (e) {
      throw new Unreachable(url + ': ' + e.message);
    }
    return response;
  }

  function settingOf(text, key) {
    for (const raw of (text || '').replace(/^\uFEFF/, '').split(/\r\n|\r|\n/)) {
      const line = raw.trim();
      if (line.startsWith('#')) continue;
      const eq = line.indexOf('=');
      if (eq > 0 && line.slice(0, eq).trim() === key) return line.slice(eq + 1).trim();
    }
    return '';
  }

  // The stage: 1280 pixels wide (the design width) in the tab's shape, within the landscape
  // shapes the game lays out for (from 20:9 to 4:3).
  function stageSize() {
    const asked = /^(\d{2,4})x(\d{2,4})$/.exec(params.get('size') || '');
    if (asked) return [Number(asked[1]), Number(asked[2])];
    const ratio = Math.min(Math.max(innerHeight / Math.max(1, innerWidth), 9 / 20), 3 / 4);
    return [1280, Math.round(1280 * ratio)];
  }

  // What the page itself gives the game: the server's settings file, a development profile.
  async function pageLaunch() {
    const files = {};
    const env = { LANG: posixLocale(browserLanguage) };
    const settings = await get('settings.conf');
    let settingsText = '';
    if (settings.ok) {
      settingsText = await settings.text();
      files['/settings/settings.conf'] = settingsText;
      env.PAIRORA_SETTINGS = '/settings/settings.conf';
    } else if (settings.status !== 404) {
      throw new Unreachable('settings.conf: status ' + settings.status);
    }
    const parseUrl = settingOf(settingsText, 'parse_url');
    if (parseUrl) {
      const health = await get(parseUrl.replace(/\/+$/, '') + '/1/health');
      if (!health.ok) throw new Unreachable('the server answered its health check with ' + health.status);
    }
    let dataDir = '/data/device';
    const player = params.get('player');
    if (player !== null) {
      if (!/^[A-Za-z0-9_-]{1,64}$/.test(player)) throw new Error('"' + player + '" is no player name');
      const profile = await get('dev-network/' + player + '.json');
      if (!profile.ok) throw new Error('There is no development profile "' + player + '" on this server.');
      files['/profiles/' + player + '.json'] = await profile.text();
      env.PAIRORA_SOCIAL_NETWORK_FILE = '/profiles/' + player + '.json';
      dataDir = '/data/players/' + player;
    }
    const [w, h] = stageSize();
    return { args: ['--size', w + 'x' + h], env: env, files: files, dataDir: dataDir, storeRoot: '/data' };
  }

  // Every file of the package a page reads (web-package.json, made by the build), checked
  // against its listed size; the browser's cache keeps them between visits.
  async function loadPackage() {
    const listing = await get('web-package.json');
    if (!listing.ok) throw new Unreachable('web-package.json: status ' + listing.status);
    const manifestText = await listing.text();
    const files = JSON.parse(manifestText).files;
    const total = files.reduce((n, f) => n + f.size, 0);
    let done = 0;
    const loaded = {};
    let next = 0;
    async function worker() {
      while (next < files.length) {
        const f = files[next++];
        const r = await get('package/' + f.path + '?v=' + f.sha256.slice(0, 16), { cache: 'default' });
        if (!r.ok) throw new Unreachable('package/' + f.path + ': status ' + r.status);
        const bytes = new Uint8Array(await r.arrayBuffer());
        if (bytes.length !== f.size) throw new Unreachable('package/' + f.path + ' arrived cut short');
        loaded[f.path] = bytes;
        done += f.size;
        loading(done / total);
      }
    }
    await Promise.all([worker(), worker(), worker(), worker(), worker(), worker()]);
    return { manifest: manifestText, files: loaded };
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The store folder in IndexedDB (Emscripten's IDBFS): every change the game makes below it is
  // written back after the call that made it, in one transaction, so IndexedDB holds either the
  // store before a save or the store after it. idle() resolves once nothing waits to be written.
  function keepFolder(m, root, mirror) {
    let dirty = false;
    let running = false;
    const waiting = [];
    const settle = () => {
      while (waiting.length) waiting.shift()();
    };
    function run() {
      if (running) return;
      if (!dirty) return settle();
      dirty = false;
      running = true;
      m.FS.syncfs(false, error => {
        if (error) console.error('local store: the store folder could not be kept in IndexedDB: ' + error);
        Promise.resolve(mirror ? mirror() : null)
          .catch(e => console.error('local store: ' + e))
          .finally(() => {
            running = false;
            run();
          });
      });
    }
    const inside = path => typeof path === 'string' && (path === root || path.startsWith(root + '/'));
    const touched = path => {
      if (!inside(path)) return;
      if (!dirty && !running) setTimeout(run, 0);
      dirty = true;
    };
    // Every write, rename and removal of the game's files passes through these.
    const FS = m.FS;
    for (const name of ['write', 'unlink', 'rmdir', 'mkdir']) {
      const original = FS[name];
      FS[name] = function (target) {
        const result = original.apply(this, arguments);
        touched(typeof target === 'string' ? target : target && target.path);
        return result;
      };
    }
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      touched(from);
      touched(to);
      return result;
    };
    return { idle: () => (dirty || running ? new Promise(r => waiting.push(r)) : Promise.resolve()) };
  }

  // The files below the data folder, for a runner that keeps a folder of its own in step.
  function folderFiles(FS, root) {
    const out = {};
    const walk = dir => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) walk(path);
        else if (FS.isFile(stat.mode)) out[path.slice(root.length + 1)] = FS.readFile(path);
      }
    };
    walk(root);
    return out;
  }

  function fitCanvas(width, height) {
    const fit = () => {
      const scale = Math.min(innerWidth / width, innerHeight / height);
      const w = Math.floor(width * scale);
      const h = Math.floor(height * scale);
      canvas.style.width = w + 'px';
      canvas.style.height = h + 'px';
      canvas.style.left = Math.floor((innerWidth - w) / 2) + 'px';
      canvas.style.top = Math.floor((innerHeight - h) / 2) + 'px';
    };
    fit();
    addEventListener('resize', fit);
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Unreachable(src + ' did not load'));
      document.head.appendChild(s);
    });
  }

  async function start() {
    const config = launch || (await pageLaunch());
    const driverRun = config.args.includes('--driver');
    const pkg = await loadPackage();
    await loadScript(config.script || 'pairora.js');
    const storeRoot = config.storeRoot || config.dataDir;
    let persistence = { idle: () => Promise.resolve() };
    let readyForDriver;
    let started = false;
    const driverReady = new Promise(resolve => (readyForDriver = resolve));

    const size = (() => {
      const i = config.args.indexOf('--size');
      const m = i >= 0 ? /^(\d+)x(\d+)$/.exec(config.args[i + 1] || '') : null;
      return m ? [Number(m[1]), Number(m[2])] : [1280, 720];
    })();
    fitCanvas(size[0], size[1]);

    const moduleConfig = {
      canvas: canvas,
      print: line => console.log(line),
      printErr: line => {
        console.error(line);
        errors.push(line);
        if (errors.length > 20) errors.shift();
      },
      preRun: [m => {
        const FS = m.FS;
        Object.assign(m.ENV, { PAIRORA_PACKAGE_DIR: '/package', PAIRORA_DATA_DIR: config.dataDir }, config.env);
        FS.mkdirTree('/package');
        for (const [path, bytes] of Object.entries(pkg.files)) {
          const slash = path.lastIndexOf('/');
          if (slash > 0) FS.mkdirTree('/package/' + path.slice(0, slash));
          FS.writeFile('/package/' + path, bytes);
        }
        FS.writeFile('/package/manifest.json', pkg.manifest);
        for (const [path, content] of Object.entries(config.files || {})) {
          FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
          // Settings and profiles are the player's own, as on the desktop (mode 600).
          FS.writeFile(path, typeof content === 'string' ? content : fromBase64(content.base64), { mode: 0o600 });
        }
        FS.mkdirTree(storeRoot);
        FS.mount(FS.filesystems.IDBFS, {}, storeRoot);
        m.addRunDependency('store');
        FS.syncfs(true, error => {
          if (error) console.error('local store: IndexedDB cannot be read (' + error + '); the store starts empty');
          // A runner's own copy of the folder takes the place of what this profile kept.
          for (const [path, content] of Object.entries(config.storeSeed || {})) {
            const full = storeRoot + '/' + path;
            FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
            FS.writeFile(full, fromBase64(content));
          }
          const mirror = window.pairoraMirror
            ? () => {
              const files = folderFiles(FS, storeRoot);
              const encoded = {};
              for (const [p, bytes] of Object.entries(files)) {
                let t = '';
                for (let i = 0; i < bytes.length; i += 0x8000) t += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                encoded[p] = btoa(t);
              }
              return window.pairoraMirror(encoded);
            }
            : null;
          persistence = keepFolder(m, storeRoot, mirror);
          m.removeRunDependency('store');
        });
      }],
      pairoraRunning: () => {
        started = true;
        body.classList.add('running');
        window.pairoraState = { state: 'running' };
        canvas.focus();
      },
      pairoraDriverReady: () => {
        started = true;
        readyForDriver();
      },
      pairoraEnded: code => {
        if (moduleConfig.pairoraEndedWaiter) moduleConfig.pairoraEndedWaiter(code);
        persistence.idle().then(() => {
          if (!driverRun) show(code === 0 ? 'The game has ended. Reload the page to play again.' : 'The game stopped (status ' + code + ').', true);
          window.pairoraState = { state: 'ended', code: code };
        });
      },
      pairoraLeaveTo: url => persistence.idle().then(() => location.assign(url)),
      // ?watch=1: the game's trace (pages, windows, requests) in the console, and the pages
      // opened in window.pairoraPages with the time since the page was asked for (benchmarks).
      pairoraTraceSink: params.get('watch') === '1' ? events => {
        for (const e of JSON.parse(events)) {
          if (e.kind === 'page') (window.pairoraPages = window.pairoraPages || []).push({ name: e.name, at: performance.now() });
          console.log('trace: ' + JSON.stringify(e));
        }
      } : undefined,
      onAbort: what => show(WORDS.stopped(what), true),
    };
    // The module is moduleConfig itself, with the runtime added.
    const m = await window.createPairora(moduleConfig);
    if (driverRun) {
      window.pairoraDriver = driverReady.then(() => PairoraDriver(m, persistence));
    }
    let status;
    try {
      status = m.callMain(config.args);
    } catch (e) {
      if (e !== 'unwind') throw e;
    }
    // main() came back: the game did not start (a refused settings file, a damaged package).
    if (!started) {
      show(WORDS.notStarted(status) + '\n' + errors.slice(-3).join('\n'), true);
      window.pairoraState = { state: 'ended', code: status, errors: errors.slice() };
      if (driverRun && moduleConfig.pairoraEndedWaiter) moduleConfig.pairoraEndedWaiter(status);
    }
  }

  start().catch(e => {
    console.error(e);
    if (e instanceof Unreachable) {
      show(WORDS.unreachable, true);
    } else {
      show(WORDS.failed(e && e.message ? e.message : e), true);
    }
    window.pairoraState = { state: 'failed', text: String(e && e.message ? e.message : e) };
  });
})();

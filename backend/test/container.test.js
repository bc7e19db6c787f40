'use strict';
// The container image holds everything the server loads: the server starts from a folder that
// holds exactly what deploy/Containerfile copies (its COPY lines, read here; the npm packages
// stand for its `npm ci` layer), with the image's environment, and its health check passes.
// No container engine runs here: the folder plays the image's working directory.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { skip, startServers } = require('./processes');

const backendDir = path.join(__dirname, '..');
const containerfile = fs.readFileSync(path.join(backendDir, 'deploy', 'Containerfile'), 'utf8');

// The instructions, continuation lines joined, comments left out.
function instructions(text) {
  const out = [];
  let current = '';
  for (const line of text.split('\n')) {
    if (current === '' && /^\s*(#|$)/.test(line)) continue;
    if (line.endsWith('\\')) {
      current += line.slice(0, -1) + ' ';
      continue;
    }
    current += line;
    const m = /^\s*([A-Z]+)\s+(.*)$/.exec(current);
    if (m) out.push({ op: m[1], args: m[2].trim() });
    current = '';
  }
  return out;
}

// The files a source of a COPY line names in the build context (the backend folder): a file, a
// folder, or a pattern of one level with "*".
function sources(pattern) {
  if (!pattern.includes('*')) return [pattern];
  const dir = path.dirname(pattern);
  const re = new RegExp(`^${path.basename(pattern).replace(/[.+?^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*')}$`);
  return fs
    .readdirSync(path.join(backendDir, dir))
    .filter(name => re.test(name))
    .map(name => path.join(dir, name));
}

// Copies what the Containerfile copies into `root` (the image's file system); returns the
// working directory, the environment and the health check command.
function buildImage(root) {
  let workdir = '/';
  const env = {};
  let healthcheck = null;
  for (const { op, args } of instructions(containerfile)) {
    if (op === 'WORKDIR') workdir = path.posix.resolve(workdir, args);
    if (op === 'ENV') {
      for (const m of args.matchAll(/([A-Za-z_][A-Za-z0-9_]*)=("[^"]*"|\S+)/g)) env[m[1]] = m[2].replace(/^"|"$/g, '');
    }
    if (op === 'HEALTHCHECK') healthcheck = /\bCMD\s+(.*)$/.exec(args)[1];
    if (op !== 'COPY') continue;
    // Docker's rules: a folder's contents go into the destination; a file goes into it when it
    // ends in "/" or several sources are named, else becomes it.
    const words = args.split(/\s+/).filter(w => !w.startsWith('--'));
    const dest = words.pop();
    const target = path.join(root, path.posix.resolve(workdir, dest));
    const named = words.flatMap(sources);
    for (const source of named) {
      const from = path.join(backendDir, source);
      if (fs.statSync(from).isDirectory()) fs.cpSync(from, target, { recursive: true });
      else if (dest.endsWith('/') || named.length > 1) fs.cpSync(from, path.join(target, path.basename(source)));
      else fs.cpSync(from, target);
    }
  }
  const dir = path.join(root, workdir);
  // The image's `npm ci --omit=dev`: the backend's own packages.
  fs.symlinkSync(path.join(backendDir, 'node_modules'), path.join(dir, 'node_modules'));
  return { dir, env, healthcheck };
}

// Every require('./...') or require('../...') in the image's own modules, and whether it resolves
// inside the image.
function unresolvedRequires(dir) {
  const missing = [];
  const walk = d => {
    for (const entry of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, entry.name);
      if (entry.name === 'node_modules') continue;
      if (entry.isDirectory()) walk(p);
      else if (entry.name.endsWith('.js')) {
        for (const m of fs.readFileSync(p, 'utf8').matchAll(/require\(\s*'(\.{1,2}\/[^']*)'\s*\)/g)) {
          try {
            require.resolve(path.resolve(path.dirname(p), m[1]), { paths: [] });
          } catch {
            missing.push(`${path.relative(dir, p)}: ${m[1]}`);
          }
        }
      }
    }
  };
  walk(dir);
  return missing;
}

test('the container image holds every module the server loads', { skip, timeout: 120000 }, async t => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-image-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  const image = buildImage(root);
  assert.ok(fs.existsSync(path.join(image.dir, 'server.js')), `server.js is not in the image:\n${containerfile}`);
  assert.deepEqual(unresolvedRequires(image.dir), [], 'modules the image lacks');
  assert.ok(!fs.existsSync(path.join(image.dir, 'test')), 'the tests are copied into the image');

  // The image's environment, on a port of this test's own, two processes instead of one per CPU.
  const { PAIRORA_PARSE_HOST, PAIRORA_PARSE_PORT, ...env } = image.env;
  assert.equal(env.PAIRORA_PARSE_LOGS, '-');
  const [server] = await startServers(t, [{ ...env, PAIRORA_PARSE_WORKERS: '2' }], { cwd: image.dir });
  const health = await fetch(`${server.url}/health`);
  assert.equal(health.status, 200);
  assert.equal((await health.json()).database, 'ok');

  // The image's own health check, against this port.
  assert.ok(image.healthcheck, 'no HEALTHCHECK');
  assert.match(image.healthcheck, new RegExp(`:${PAIRORA_PARSE_PORT}/health`));
  execFileSync('sh', ['-c', image.healthcheck.replace(`:${PAIRORA_PARSE_PORT}/`, `:${server.port}/`)], {
    cwd: image.dir,
    env: { PATH: `${path.dirname(process.execPath)}:${process.env.PATH}` },
    timeout: 10000,
  });

  const ended = await server.stop('SIGTERM');
  assert.equal(ended.code, 0, server.output());
});

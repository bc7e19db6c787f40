'use strict';
// The game's web page on this server, and which other pages' origins may call the REST
// interface from a browser.
//
// PAIRORA_WEB_ROOT names the folder of the web build's page (build/web/page: index.html,
// pairora.js, pairora.wasm, the asset package); it is served at /play/. Beside it the page finds
//   /play/settings.conf  the game's settings for a page of this server: its own address as
//                        parse_url, the application id and REST key (every copy of the game holds
//                        them, as access.js says), Facebook's when PAIRORA_FACEBOOK_APP_ID and
//                        PAIRORA_WEB_FACEBOOK_URL are set (PAIRORA_WEB_GRAPH_URL, else
//                        https://graph.facebook.com), PAIRORA_WEB_SUPPORT_EMAIL;
//   /play/dev-network/NAME.json  the development social network's profile NAME, only where
//                        PAIRORA_DEV_NETWORK names the profiles (development and test stacks).
//
// PAIRORA_WEB_ORIGINS: the origins ("https://games.example.org", comma-separated, or "*" for
// any) of pages elsewhere that may call the REST interface; the browser is told so in the CORS
// headers of each answer (Parse Server's allowOrigin). Unset, only the server's own origin: a
// page it serves needs no CORS, and a page of any other site is refused by the browser.

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { SettingError } = require('./config');
const { profileFile } = require('./devNetwork');

const MOUNT = '/play';

function originOf(value, name) {
  let url;
  try {
    url = new URL(value);
  } catch {
    throw new SettingError(`${name} lists "${value}", which is not an origin (scheme://host[:port])`);
  }
  if (!['http:', 'https:'].includes(url.protocol) || url.pathname !== '/' || url.search || url.hash ||
      url.username || url.password || value.replace(/\/$/, '') !== url.origin) {
    throw new SettingError(`${name} lists "${value}", which is not an origin (scheme://host[:port])`);
  }
  return url.origin;
}

// Parse Server's allowOrigin: the answer names the request's origin when it is listed.
function webOrigins(env, config) {
  const value = env.PAIRORA_WEB_ORIGINS;
  if (value === undefined || value.trim() === '') {
    const own = config.publicServerURL ? new URL(config.publicServerURL).origin : `http://${config.host}:${config.port}`;
    return [own];
  }
  const entries = value.split(',').map(s => s.trim()).filter(Boolean);
  if (entries.includes('*')) {
    if (entries.length > 1) throw new SettingError('PAIRORA_WEB_ORIGINS is "*" or a list of origins, not both');
    return ['*'];
  }
  return entries.map(e => originOf(e, 'PAIRORA_WEB_ORIGINS'));
}

// An answer that names one origin of several differs by origin: caches must keep them apart.
function varyByOrigin(origins) {
  return (req, res, next) => {
    if (origins.length > 1 || origins[0] !== '*') res.vary('Origin');
    next();
  };
}

function settingsText(req, env, config) {
  const lines = [
    '# Pairora settings for the web page of this server.',
    `parse_url = ${req.protocol}://${req.get('host')}`,
    `parse_app_id = ${config.appId}`,
    `parse_rest_key = ${config.restAPIKey}`,
  ];
  if (config.facebookAppIds.length > 0 && env.PAIRORA_WEB_FACEBOOK_URL) {
    lines.push(`facebook_app_id = ${config.facebookAppIds[0]}`);
    lines.push(`facebook_url = ${env.PAIRORA_WEB_FACEBOOK_URL}`);
    lines.push(`graph_url = ${env.PAIRORA_WEB_GRAPH_URL || 'https://graph.facebook.com'}`);
  }
  if (env.PAIRORA_WEB_SUPPORT_EMAIL) lines.push(`support_email = ${env.PAIRORA_WEB_SUPPORT_EMAIL}`);
  return `${lines.join('\n')}\n`;
}

const compressedFiles = new Map();

// The file gzipped, kept while the file stays as it was; null when it is not there.
function gzipped(file) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch {
    return null;
  }
  if (!stat.isFile()) return null;
  const version = `${stat.size}-${stat.mtimeMs}`;
  const kept = compressedFiles.get(file);
  if (kept && kept.version === version) return kept;
  const bytes = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  const entry = { version, bytes, etag: `"gz-${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"` };
  compressedFiles.set(file, entry);
  return entry;
}

// The page's routes, or null when no page is configured.
function webPageRoutes(env, config) {
  const root = env.PAIRORA_WEB_ROOT;
  if (!root) return null;
  const folder = path.resolve(root);
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    throw new SettingError(`PAIRORA_WEB_ROOT names ${folder}, which holds no web page (index.html)`);
  }
  for (const name of ['PAIRORA_WEB_FACEBOOK_URL', 'PAIRORA_WEB_GRAPH_URL']) {
    if (env[name] && !/^https?:\/\/[^\s]+$/.test(env[name])) throw new SettingError(`${name} must be an http or https address`);
  }
  if (env.PAIRORA_WEB_SUPPORT_EMAIL && /[\r\n]/.test(env.PAIRORA_WEB_SUPPORT_EMAIL)) {
    throw new SettingError('PAIRORA_WEB_SUPPORT_EMAIL must be one line');
  }
  const express = require('express');
  const router = express.Router();
  router.get('/settings.conf', (req, res) => {
    res.set('Cache-Control', 'no-store');
    res.type('text/plain; charset=utf-8').send(settingsText(req, env, config));
  });
  // "/play" itself: the page's relative addresses need the folder's slash.
  router.get('/', (req, res, next) => {
    const q = req.originalUrl.indexOf('?');
    if ((q < 0 ? req.originalUrl : req.originalUrl.slice(0, q)) !== MOUNT) return next();
    return res.redirect(301, `${MOUNT}/${q < 0 ? '' : req.originalUrl.slice(q)}`);
  });
  router.get('/dev-network/:file', (req, res) => {
    const name = /^([A-Za-z0-9_-]{1,64})\.json$/.exec(req.params.file);
    const file = config.devNetwork.length > 0 && name ? profileFile(config.devNetwork, name[1]) : null;
    if (!file) return res.status(404).type('text/plain').send('no such profile\n');
    res.set('Cache-Control', 'no-store');
    return res.type('application/json').send(fs.readFileSync(file));
  });
  // The WebAssembly module and the scripts go compressed to a browser that takes gzip (a third
  // of the module's size); each is compressed once per version of the file.
  router.get(/^\/[A-Za-z0-9_-]+\.(wasm|js)$/, (req, res, next) => {
    if (!req.acceptsEncodings('gzip')) return next();
    const compressed = gzipped(path.join(folder, req.path));
    if (!compressed) return next();
    res.set({ 'Content-Encoding': 'gzip', 'Cache-Control': 'no-cache', ETag: compressed.etag, Vary: 'Accept-Encoding' });
    res.type(path.extname(req.path));
    const asked = (req.get('If-None-Match') || '').split(',').map(e => e.trim());
    if (asked.includes(compressed.etag)) return res.status(304).end();
    return res.send(compressed.bytes);
  });
  // The page's own files are checked again at each visit; the package's files are asked for
  // with their checksum in the address, so a changed file is a new address.
  router.use(express.static(folder, {
    index: 'index.html',
    dotfiles: 'ignore',
    setHeaders: (res, file) => {
      res.set('Cache-Control', file.includes(`${path.sep}package${path.sep}`) ? 'public, max-age=86400' : 'no-cache');
    },
  }));
  return { mount: MOUNT, router };
}

module.exports = { webOrigins, varyByOrigin, webPageRoutes, MOUNT };

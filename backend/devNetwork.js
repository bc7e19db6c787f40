'use strict';
// Sign-in through the development social network, the stand-in for Facebook on a developer's
// machine and in tests. A profile file names one player and their friends:
//   {"me": {"id": "100001", "name": "Alice", "token": "..."}, "friends": [...]}
// The game signs in with the profile's id and token as {"authData": {"devnet": {"id", "token"}}}
// (the token stands in for a Facebook access token), and this server accepts the sign-in only
// when one of its own profile files (PAIRORA_DEV_NETWORK: files, or folders whose *.json files
// are profiles) holds that id with that token. Nobody can therefore sign in as a profile whose
// file they do not have. The files are read at each sign-in, so a profile added to a folder
// needs no restart. Only the id is kept with the user, never the token.

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const PROVIDER = 'devnet';
const MAX_ID_LENGTH = 128;
const MIN_TOKEN_LENGTH = 16;
const MAX_TOKEN_LENGTH = 256;
const MAX_FILE_BYTES = 64 * 1024;

function refused(message) {
  return new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, message);
}

function profileFiles(entries) {
  const files = [];
  for (const entry of entries) {
    let stat;
    try {
      stat = fs.statSync(entry);
    } catch {
      continue;
    }
    if (stat.isDirectory()) {
      let names = [];
      try {
        names = fs.readdirSync(entry);
      } catch {
        continue;
      }
      for (const name of names.sort()) if (name.endsWith('.json')) files.push(path.join(entry, name));
    } else if (stat.isFile()) {
      files.push(entry);
    }
  }
  return files;
}

// The token of the profile `id` in the files, or null.
function tokenOf(entries, id) {
  for (const file of profileFiles(entries)) {
    let doc;
    try {
      const stat = fs.statSync(file);
      if (!stat.isFile() || stat.size > MAX_FILE_BYTES) continue;
      doc = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch {
      continue;
    }
    const me = doc && typeof doc === 'object' ? doc.me : null;
    if (!me || typeof me !== 'object') continue;
    const profileId = typeof me.id === 'number' ? String(me.id) : me.id;
    if (profileId === id && typeof me.token === 'string') return me.token;
  }
  return null;
}

// The profile file NAME.json of the folders among `entries` (a web page's player), or null.
function profileFile(entries, name) {
  for (const file of profileFiles(entries)) {
    if (path.basename(file) !== `${name}.json`) continue;
    try {
      const stat = fs.statSync(file);
      if (stat.isFile() && stat.size <= MAX_FILE_BYTES) return file;
    } catch {
      // gone meanwhile
    }
  }
  return null;
}

function sameText(a, b) {
  const da = crypto.createHash('sha256').update(a).digest();
  const db = crypto.createHash('sha256').update(b).digest();
  return crypto.timingSafeEqual(da, db);
}

function checkShape(authData) {
  const { id, token } = authData || {};
  if (typeof id !== 'string' || id.length === 0 || id.length > MAX_ID_LENGTH || id === 'guest') {
    throw refused('devnet sign-in needs the profile id');
  }
  if (typeof token !== 'string' || token.length < MIN_TOKEN_LENGTH || token.length > MAX_TOKEN_LENGTH) {
    throw refused('devnet sign-in needs the profile token');
  }
  return { id, token };
}

// The adapter for Parse Server's `auth` option; `entries` are the files and folders of profiles.
function devNetworkAdapter(entries) {
  return {
    validateAppId() {
      return Promise.resolve();
    },
    async validateAuthData(authData) {
      const { id, token } = checkShape(authData);
      const expected = tokenOf(entries, id);
      if (expected === null || !sameText(expected, token)) {
        throw refused('devnet sign-in refused: no such profile, or another token');
      }
      // Kept with the user: the id only.
      return { save: { id } };
    },
  };
}

module.exports = { PROVIDER, devNetworkAdapter, tokenOf, profileFile };

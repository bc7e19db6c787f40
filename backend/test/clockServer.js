'use strict';
// A Parse Server process of its own on the test stack's database whose clock a test moves: its
// clock offset file (PAIRORA_CLOCK_OFFSET_FILE) belongs to the test, so the stack's own server
// and the other tests keep the real time. Started as the other extra processes are
// (processes.js); without a test stack these tests skip.

const fs = require('fs');
const os = require('os');
const path = require('path');
const processes = require('./processes');

// Starts server.js with a clock `offsetSeconds` ahead; resolves once it answers.
// The result: url, call(method, path, body, session), setOffset(seconds), stop(), output().
async function startClockServer(offsetSeconds = 0) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pairora-clock-'));
  const offsetFile = path.join(dir, 'offset');
  const setOffset = seconds => fs.writeFileSync(offsetFile, `${seconds}\n`);
  setOffset(offsetSeconds);
  let server;
  try {
    server = await processes.startServer({ PAIRORA_CLOCK_OFFSET_FILE: offsetFile });
  } catch (e) {
    fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  const stop = async () => {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return { url: server.url, call: processes.client(server.url), setOffset, stop, output: server.output };
}

module.exports = { skip: processes.skip, startClockServer };

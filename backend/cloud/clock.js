'use strict';
// The server clock the game's rules go by: the time getTime answers, the interval between heart
// gifts and the weekly seasons. It is the machine's clock, unless the environment names a clock
// offset file (PAIRORA_CLOCK_OFFSET_FILE, for test stacks only; never set in production): the
// file holds a number of seconds added to the machine's clock, read at every use, so that a
// test can move the clock of a running server forward.

const fs = require('fs');

function offsetSeconds() {
  const file = process.env.PAIRORA_CLOCK_OFFSET_FILE;
  if (!file) return 0;
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch {
    return 0;
  }
  const value = Number(text.trim());
  return Number.isFinite(value) ? value : 0;
}

function nowMs() {
  return Date.now() + offsetSeconds() * 1000;
}

// Whole seconds since 1970.
function nowSeconds() {
  return Math.floor(nowMs() / 1000);
}

module.exports = { nowMs, nowSeconds, offsetSeconds };

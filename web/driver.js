'use strict';
// The headless driver as a function of the page: window.pairoraDriver.command(line) takes one
// line of the driver protocol (the README's "Headless driver") and resolves to its one-line
// answer, exactly as `pairora --driver` answers it on standard output. The game runs headless
// on its virtual clock; the page runs the frames a command asks for and, before each, waits for
// the answers of requests in flight (at most 10 s of real time per command), as the desktop
// driver does. A "shot" is drawn into the page's memory; its PNG comes back beside the answer
// for the caller to write (the runner writes it at the path asked for).
//
// page.js makes the driver once the game waits for commands: PairoraDriver(module, persistence).
// Every answer waits until what the game wrote to its store folder is kept in IndexedDB.

// eslint-disable-next-line no-unused-vars
function PairoraDriver(m, persistence) {
  const SETTLE_MS = 10000;
  let wake = null;
  m.pairoraNetworkSettled = () => {
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  };
  let ended = null;
  let busy = false;

  function passLine(fn, line) {
    const length = m.lengthBytesUTF8(line);
    const ptr = m._malloc(length + 1);
    try {
      m.stringToUTF8(line, ptr, length + 1);
      return textOf(fn(ptr, length));
    } finally {
      m._free(ptr);
    }
  }
  function textOf(ptr) {
    return ptr ? m.UTF8ToString(ptr) : null;
  }
  function untilAnswerOrTime(deadline) {
    return new Promise(resolve => {
      const timer = setTimeout(() => {
        wake = null;
        resolve();
      }, Math.max(0, deadline - performance.now()));
      wake = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  }
  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function parentOf(path) {
    const i = path.lastIndexOf('/');
    return i > 0 ? path.slice(0, i) : '';
  }

  async function command(line) {
    if (ended !== null) return { answer: JSON.stringify({ ok: false, error: 'the game has ended' }) };
    if (busy) return { answer: JSON.stringify({ ok: false, error: 'one command at a time' }) };
    busy = true;
    try {
      let shot = null;
      try {
        const parsed = JSON.parse(line);
        if (parsed && parsed.cmd === 'shot' && typeof parsed.path === 'string' && parsed.path &&
            !parsed.path.includes('\0')) {
          shot = parsed.path;
          // The picture is drawn into the page's memory at the same path first.
          if (parentOf(shot)) m.FS.mkdirTree(parentOf(shot));
        }
      } catch (e) {
        // Not JSON: the game answers it with its error.
      }
      let answer = passLine(m._pairora_driver_begin, line);
      const deadline = performance.now() + SETTLE_MS;
      while (answer === null) {
        if (performance.now() < deadline) await untilAnswerOrTime(deadline);
        answer = textOf(m._pairora_driver_resume(performance.now() >= deadline ? 1 : 0));
      }
      const out = { answer: answer };
      if (shot) {
        try {
          if (JSON.parse(answer).ok) {
            out.png = base64(m.FS.readFile(shot));
            m.FS.unlink(shot);
          }
        } catch (e) {
          out.answer = JSON.stringify({ ok: false, error: 'the picture was not drawn: ' + e });
        }
      }
      await persistence.idle();
      return out;
    } finally {
      busy = false;
    }
  }

  // Ends the run as the end of the driver's input does; resolves to the exit status once the
  // store's last writes are kept.
  async function end() {
    if (ended === null) {
      ended = new Promise(resolve => {
        m.pairoraEndedWaiter = resolve;
      });
      m._pairora_driver_end();
    }
    const code = await ended;
    await persistence.idle();
    return code;
  }

  return { command, end, quitting: () => m._pairora_driver_quitting() !== 0 };
}

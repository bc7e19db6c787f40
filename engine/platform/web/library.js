// The engine's calls into the page (an Emscripten JavaScript library, linked with --js-library).
//
// HTTP: each request is one fetch. Its answer is copied into the module's memory and handed to
// pairora_fetch_done (FetchHttpClient.cpp), which queues it for the frame's poll(); nothing runs
// inside the call that started it. A time-out aborts the fetch. Module.pairoraNetworkSettled,
// when the page sets it, hears every answer (the driver waits for them between frames).

mergeInto(LibraryManager.library, {

  $PairoraFetch: {
    live: {},
    // The answer's bytes and texts as malloc'ed buffers the C++ side frees.
    deliver: function (id, status, bytes, error) {
      if (!(id in PairoraFetch.live)) return;  // cancelled meanwhile
      delete PairoraFetch.live[id];
      var bodyPtr = 0;
      var length = 0;
      if (bytes && bytes.length > 0) {
        bodyPtr = _malloc(bytes.length);
        HEAPU8.set(bytes, bodyPtr);
        length = bytes.length;
      }
      var errorPtr = 0;
      if (error) {
        var size = lengthBytesUTF8(error) + 1;
        errorPtr = _malloc(size);
        stringToUTF8(error, errorPtr, size);
      }
      _pairora_fetch_done(id, status, bodyPtr, length, errorPtr);
      if (Module.pairoraNetworkSettled) Module.pairoraNetworkSettled();
    },
  },

  // Also what SDL's own JavaScript calls without declaring it (its audio resumes on the first
  // touch, as browsers ask), kept in the page through these dependencies.
  pairora_fetch_start__deps: ['$PairoraFetch', 'malloc', 'pairora_fetch_done', '$autoResumeAudioContext', '$dynCall'],
  pairora_fetch_start: function (id, methodPtr, urlPtr, headersPtr, bodyPtr, bodyLength, timeoutMs) {
    var method = UTF8ToString(methodPtr);
    var url = UTF8ToString(urlPtr);
    var headers = new Headers();
    var refused = '';
    JSON.parse(UTF8ToString(headersPtr)).forEach(function (pair) {
      try {
        headers.append(pair[0], pair[1]);
      } catch (e) {
        refused = 'invalid header';
      }
    });
    var body = bodyLength >= 0 ? HEAPU8.slice(bodyPtr, bodyPtr + bodyLength) : undefined;
    var controller = new AbortController();
    var entry = { controller: controller, timedOut: false, timer: null };
    PairoraFetch.live[id] = entry;
    if (refused) {
      setTimeout(function () { PairoraFetch.deliver(id, 0, null, refused); }, 0);
      return;
    }
    if (timeoutMs > 0) {
      entry.timer = setTimeout(function () {
        entry.timedOut = true;
        controller.abort();
      }, timeoutMs);
    }
    var request;
    try {
      // No cookies, no cache, no redirects followed: what the desktop's client does.
      request = fetch(url, {
        method: method, headers: headers, body: body, cache: 'no-store', credentials: 'omit',
        redirect: 'manual', signal: controller.signal,
      });
    } catch (e) {
      request = Promise.reject(e);
    }
    request
      .then(function (response) {
        if (response.type === 'opaqueredirect') throw new Error('the answer was a redirect, which is not followed');
        return response.arrayBuffer().then(function (buffer) {
          if (entry.timer) clearTimeout(entry.timer);
          PairoraFetch.deliver(id, response.status, new Uint8Array(buffer), '');
        });
      })
      .catch(function (e) {
        if (entry.timer) clearTimeout(entry.timer);
        var why = entry.timedOut ? 'the request timed out after ' + timeoutMs / 1000 + ' s'
          : 'no answer (' + ((e && e.message) || e) + ')';
        PairoraFetch.deliver(id, 0, null, why);
      });
  },

  pairora_fetch_cancel__deps: ['$PairoraFetch'],
  pairora_fetch_cancel: function (id) {
    var entry = PairoraFetch.live[id];
    if (!entry) return;
    delete PairoraFetch.live[id];
    if (entry.timer) clearTimeout(entry.timer);
    entry.controller.abort();
  },
});

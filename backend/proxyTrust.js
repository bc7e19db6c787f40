'use strict';
// Which address a request comes from. Behind a trusted proxy Express reads it from
// X-Forwarded-For (the "trust proxy" setting). Without one the forwarding headers are ignored:
// every limit counts the peer's own address, so a client that writes them gets no budget of
// its own. A request that carries them from a peer this server does not trust came through some
// proxy all the same: its peer's address (often loopback, with the proxy on this host) says
// nothing about the sender, so such a request is refused the master and maintenance keys, in
// a header here (before Parse Server reads any) or in the body (untrustedKeyRefusal, once
// Parse Server has read it).

const proxyAddr = require('proxy-addr');

const FORWARDING_HEADERS = ['x-forwarded-for', 'forwarded', 'x-real-ip'];
const KEY_HEADERS = ['x-parse-master-key', 'x-parse-maintenance-key'];
const UNTRUSTED = Symbol('relayed by an untrusted proxy');

function unauthorized() {
  // As Parse Server answers a master key from an address it may not be used from.
  const error = new Error('unauthorized');
  error.status = 403;
  return error;
}

function trustedAddress(trust, say) {
  const trusted = trust === false ? () => false : typeof trust === 'number' ? (_a, i) => i < trust : proxyAddr.compile(trust);
  let warned = false;
  return (req, res, next) => {
    const forwarded = FORWARDING_HEADERS.some(h => req.headers[h] !== undefined);
    if (!forwarded || trusted(req.socket.remoteAddress || '', 0)) return next();
    req[UNTRUSTED] = true;
    if (!warned) {
      warned = true;
      say(
        `backend: requests arrive through a proxy at ${req.socket.remoteAddress} that PAIRORA_PARSE_TRUST_PROXY does not name; they count as that address and get no master-key access`
      );
    }
    if (KEY_HEADERS.some(h => req.headers[h] !== undefined)) {
      res.status(403).json({ error: 'unauthorized' });
      return;
    }
    next();
  };
}

// For Parse Server's requestContextMiddleware: the refusal of a request relayed by an untrusted
// proxy that signed itself in with a key in its body, or null.
function untrustedKeyRefusal(req) {
  return req[UNTRUSTED] && req.auth && (req.auth.isMaster || req.auth.isMaintenance) ? unauthorized() : null;
}

module.exports = { trustedAddress, untrustedKeyRefusal };

'use strict';
// Which address a request comes from, for master-key access. Behind a trusted proxy Express
// reads it from X-Forwarded-For (the "trust proxy" setting). A request that carries forwarding
// headers but reached us from a peer we do not trust came through some proxy all the same: its
// peer's address (often loopback, with the proxy on this host) says nothing about the sender,
// so it is given the unspecified address, which no master-key list names.

const proxyAddr = require('proxy-addr');

const FORWARDING_HEADERS = ['x-forwarded-for', 'forwarded', 'x-real-ip'];
const NO_ADDRESS = '0.0.0.0';

function trustedAddress(trust, say) {
  const trusted = trust === false ? () => false : typeof trust === 'number' ? (_a, i) => i < trust : proxyAddr.compile(trust);
  let warned = false;
  return (req, res, next) => {
    const forwarded = FORWARDING_HEADERS.some(h => req.headers[h] !== undefined);
    if (forwarded && !trusted(req.socket.remoteAddress || '', 0)) {
      Object.defineProperty(req, 'ip', { value: NO_ADDRESS, configurable: true });
      if (!warned) {
        warned = true;
        say(
          `backend: requests arrive through a proxy at ${req.socket.remoteAddress} that PAIRORA_PARSE_TRUST_PROXY does not name; they get no master-key access`
        );
      }
    }
    next();
  };
}

module.exports = { trustedAddress, NO_ADDRESS };

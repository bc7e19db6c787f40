'use strict';
// The last error handler of the app. Parse Server answers an error that is not a Parse error
// (a body too large or not JSON, an authentication adapter that throws) and then passes it on;
// Express's own last handler would then destroy the connection under the answer already sent,
// and a client that keeps its connection alive (the game, any HTTP library) would fail the next
// request it sends on it. Here an answered request keeps its connection; one that was not
// answered gets Parse's internal-error answer.

const INTERNAL_SERVER_ERROR = 1;

function keptConnections(say) {
  // Express knows an error handler by its four parameters.
  return (err, req, res, next) => {
    if (res.headersSent) {
      // Half an answer cannot be completed: only then does the connection go.
      if (!res.writableEnded) req.socket.destroy();
      return;
    }
    say(`backend: unanswered error on ${req.method} ${req.path}: ${err && err.message ? err.message : err}`);
    res.status(500).json({ code: INTERNAL_SERVER_ERROR, error: 'Internal server error.' });
  };
}

module.exports = { keptConnections };

'use strict';
// Who may do what through the REST interface, as Parse Server options. Every copy of the game
// holds the application id and the REST key, so neither proves anything: a client acts as the
// user of its session (X-Parse-Session-Token), and signs in only as
//   - a guest: an anonymous user whose id the device keeps ({"authData": {"anonymous": {"id"}}}),
//   - a player of the development social network (devNetwork.js), when PAIRORA_DEV_NETWORK names
//     its profiles,
//   - a Facebook player (Parse Server's own Facebook adapter), when PAIRORA_FACEBOOK_APP_ID is set.
// What each user may do with the player records is the class's permissions (schema.js) and the
// rules of cloud/access.js. Here: which routes answer at all, how much a client may send or
// ask for at once, how often, and how long a session lasts.

const { devNetworkAdapter, PROVIDER: DEV_NETWORK } = require('./devNetwork');

// Routes a client may reach (regular expressions over the path below /1, anchored at both
// ends). Everything else (other classes, _Installation, _Role, _Session, schemas, files,
// config, push, jobs, password log-ins) is refused with code 119 before it is looked at; the
// master key (loopback only) is not held to this list. Batches are checked entry by entry.
const ROUTES = [
  'classes/FacebookMe',
  'classes/FacebookMe/[A-Za-z0-9]{1,32}',
  'batch',
  // Sign-in (POST with authData; cloud/access.js refuses every other sign-up), the session's
  // own user, and signing out.
  'users',
  'users/me',
  'logout',
  'functions/[A-Za-z][A-Za-z0-9_]{0,63}',
  'health',
];

// A request body at most this large (the game's biggest is one batch of one player record).
const MAX_BODY = '128kb';
// At most this many objects per query page (the game asks for 1000 at a time).
const MAX_PAGE = 1000;
// At most this many operations per batch.
const MAX_BATCH = 20;

function limit(rule, zone, requestPath, requestMethods) {
  if (!rule) return [];
  return [
    {
      requestPath,
      requestMethods,
      requestTimeWindow: rule.seconds * 1000,
      requestCount: rule.count,
      zone,
      // Count clients on loopback too (a proxy on the same host, the tests); cloud code calls
      // this process directly and is never counted.
      includeInternalRequests: true,
      errorResponseMessage: 'Too many requests.',
    },
  ];
}

function authOptions(config) {
  const auth = {};
  if (config.devNetwork.length > 0) auth[DEV_NETWORK] = { module: devNetworkAdapter(config.devNetwork) };
  if (config.facebookAppIds.length > 0) {
    auth.facebook = { appIds: config.facebookAppIds };
    if (config.facebookAppSecret) auth.facebook.appSecret = config.facebookAppSecret;
  }
  return auth;
}

// The options to add to Parse Server's.
function accessOptions(config) {
  return {
    auth: authOptions(config),
    enableAnonymousUsers: true,
    enforcePrivateUsers: true,
    allowClientClassCreation: false,
    routeAllowList: ROUTES,
    maxUploadSize: MAX_BODY,
    maxLimit: MAX_PAGE,
    requestComplexity: {
      batchRequestLimit: MAX_BATCH,
      includeDepth: 2,
      includeCount: 5,
      subqueryDepth: 2,
      queryDepth: 4,
      subqueryLimit: MAX_PAGE,
      allowRegex: false,
      graphQLDepth: 10,
      graphQLFields: 50,
    },
    // No files at all: the game stores none.
    fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false },
    sessionLength: config.sessionLength,
    expireInactiveSessions: true,
    // Cloud code sees whole records (the inbox and the hearts need the stored messages), and
    // answers to a save show no hidden field.
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: false,
    protectedFieldsOwnerExempt: true,
    rateLimit: [
      ...limit(config.rateLimits.session, 'session', '/*path'),
      ...limit(config.rateLimits.address, 'ip', '/*path'),
      ...limit(config.rateLimits.signIn, 'ip', '/users', ['POST']),
    ],
  };
}

module.exports = { accessOptions, ROUTES, MAX_BODY, MAX_PAGE, MAX_BATCH };

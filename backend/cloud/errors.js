'use strict';
// Error codes of refused requests, so the client can tell them apart from failures.
module.exports = {
  // Heart gifts (sendHeart, acceptHeart, heartGiftTimes).
  HEART_BAD_REQUEST: 4200,
  HEART_RECEIVER_UNKNOWN: 4201,
  HEART_RECEIVER_BLOCKED: 4202,
  HEART_SENDER_UNKNOWN: 4203,
  HEART_SELF: 4204,
  HEART_TOO_EARLY: 4205,
  DELETE_BAD_REQUEST: 4210,
  DELETE_NOT_OWNER: 4211,
  // The request names a player other than the session's (another sender, another's record).
  HEART_NOT_YOURS: 4206,
  // Player records: claiming one made before records had owners (claimRecord), creating one.
  CLAIM_BAD_REQUEST: 4220,
  CLAIM_NOT_YOURS: 4221,
  RECORD_EXISTS: 4222,
};

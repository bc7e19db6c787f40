'use strict';
// Error codes of refused requests (heart gifts, deleting a record), so the client can tell them
// apart from failures.
module.exports = {
  HEART_BAD_REQUEST: 4200,
  HEART_RECEIVER_UNKNOWN: 4201,
  HEART_RECEIVER_BLOCKED: 4202,
  HEART_SENDER_UNKNOWN: 4203,
  HEART_SELF: 4204,
  HEART_TOO_EARLY: 4205,
  DELETE_BAD_REQUEST: 4210,
  DELETE_NOT_OWNER: 4211,
};

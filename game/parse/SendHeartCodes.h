#pragma once
// Error codes with which the backend's "sendHeart" refuses a gift (ParseFailure::code with
// reason ErrorCode), so a caller can tell a refusal from a failure.
namespace pairora::SendHeartCodes {

inline constexpr int BAD_REQUEST = 4200;       // receiver or user_id missing or malformed
inline constexpr int RECEIVER_UNKNOWN = 4201;  // no player record with that object id
inline constexpr int RECEIVER_BLOCKED = 4202;  // the receiver blocks game messages
inline constexpr int SENDER_UNKNOWN = 4203;    // no player record with the sender's user id
inline constexpr int SELF = 4204;              // the sender is the receiver
inline constexpr int TOO_EARLY = 4205;         // less than 21600 s since the last gift

inline bool isRefusal(int code) { return code >= BAD_REQUEST && code <= TOO_EARLY; }

}  // namespace pairora::SendHeartCodes

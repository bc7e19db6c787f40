#pragma once
// What the driver trace may show of a request or an answer. Credentials are replaced by
// "(hidden)", as the values of secret headers are:
// - in an address: a user name and password ("https://user:pass@host"), and the values of query
//   or fragment parameters that carry tokens, codes or passwords ("?access_token=...");
// - in a JSON body: the values of members that carry session tokens, passwords, tokens and
//   sign-in data ("sessionToken", "password", "authData", "access_token", ...), at any depth;
// - in a form body ("a=1&code=..."): the same parameters as in an address.
// Anything else is shown as it is, byte for byte.
#include <string>
#include <string_view>

namespace eng::redact {

inline constexpr const char* HIDDEN = "(hidden)";

std::string url(std::string_view address);
std::string body(std::string_view text);

// Whether a query or form parameter of this name carries a credential.
bool secretParameter(std::string_view name);
// Whether a JSON member of this name carries a credential.
bool secretMember(std::string_view name);

}  // namespace eng::redact

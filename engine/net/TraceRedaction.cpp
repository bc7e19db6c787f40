#include "engine/net/TraceRedaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace eng::redact {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Names compared in lower case, with "-" and "_" alike.
std::string canonical(std::string_view s) {
  std::string out = lower(s);
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

constexpr std::array<std::string_view, 14> SECRET_MEMBERS = {
    "sessiontoken",  "session_token",        "password",      "authdata",
    "token",         "access_token",         "refresh_token", "id_token",
    "code_verifier", "client_secret",        "app_secret",    "fb_exchange_token",
    "masterkey",     "x_parse_session_token"};
// Parameters also carry one-time codes (an OAuth redirect's "code") and proofs.
constexpr std::array<std::string_view, 3> SECRET_PARAMETERS_TOO = {"code", "appsecret_proof",
                                                                   "secret"};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hexValue(s[i + 1]);
      const int lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i] == '+' ? ' ' : s[i];
  }
  return out;
}

// "a=1&b=2" with the values of secret parameters hidden; `changed` tells whether any was.
std::string parameters(std::string_view list, bool& changed) {
  std::string out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find('&', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view item = list.substr(start, end - start);
    const std::size_t eq = item.find('=');
    if (start > 0) out += '&';
    if (eq != std::string_view::npos && secretParameter(percentDecoded(item.substr(0, eq)))) {
      out += item.substr(0, eq + 1);
      out += HIDDEN;
      changed = true;
    } else {
      out += item;
    }
    start = end + 1;
  }
  return out;
}

// Whether a text looks like a form body: name=value pairs joined by "&", nothing else.
bool formLike(std::string_view s) {
  if (s.empty() || s.find('=') == std::string_view::npos) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || std::string_view("=&%+-._~*").find(ch) != std::string_view::npos;
  });
}

bool hideMembers(nlohmann::ordered_json& v) {
  bool changed = false;
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (secretMember(it.key())) {
        if (!(it->is_string() && it->get<std::string>() == HIDDEN)) {
          *it = HIDDEN;
          changed = true;
        }
      } else {
        changed = hideMembers(*it) || changed;
      }
    }
  } else if (v.is_array()) {
    for (auto& e : v) changed = hideMembers(e) || changed;
  }
  return changed;
}

}  // namespace

bool secretMember(std::string_view name) {
  const std::string n = canonical(name);
  return std::find(SECRET_MEMBERS.begin(), SECRET_MEMBERS.end(), n) != SECRET_MEMBERS.end();
}

bool secretParameter(std::string_view name) {
  const std::string n = canonical(name);
  return secretMember(n) || std::find(SECRET_PARAMETERS_TOO.begin(), SECRET_PARAMETERS_TOO.end(),
                                      n) != SECRET_PARAMETERS_TOO.end();
}

std::string url(std::string_view address) {
  std::string out;
  bool changed = false;
  // The authority: after "scheme://", up to the first "/", "?" or "#".
  std::size_t pos = 0;
  const std::size_t scheme = address.find("://");
  if (scheme != std::string_view::npos) {
    const std::size_t authorityStart = scheme + 3;
    std::size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string_view::npos) authorityEnd = address.size();
    const std::string_view authority =
        address.substr(authorityStart, authorityEnd - authorityStart);
    out += address.substr(0, authorityStart);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      out += HIDDEN;
      out += authority.substr(at);
      changed = true;
    } else {
      out += authority;
    }
    pos = authorityEnd;
  }
  // The path, then the query and the fragment parameter by parameter.
  const std::size_t query = address.find_first_of("?#", pos);
  out +=
      address.substr(pos, query == std::string_view::npos ? std::string_view::npos : query - pos);
  std::size_t at = query;
  while (at != std::string_view::npos && at < address.size()) {
    const char mark = address[at];
    std::size_t next = mark == '?' ? address.find('#', at + 1) : std::string_view::npos;
    const std::string_view part = address.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    out += mark;
    out += parameters(part, changed);
    at = next;
  }
  return changed ? out : std::string(address);
}

std::string body(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && (text[first] == '{' || text[first] == '[')) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!doc.is_discarded()) return hideMembers(doc) ? doc.dump() : std::string(text);
  }
  if (formLike(text)) {
    bool changed = false;
    std::string out = parameters(text, changed);
    return changed ? out : std::string(text);
  }
  return std::string(text);
}

}  // namespace eng::redact

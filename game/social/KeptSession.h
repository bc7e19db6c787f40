#pragma once
// The social network's sign-in as the device keeps it between runs (facebook_session.json):
// {"access_token": text, "expires_at": seconds since 1970, when known}. Read like the local
// store: a file that is not a session (not JSON, a member of the wrong type, cut short, far too
// large) is moved aside (<file>.corrupt-<seconds>) with a warning and the player signs in
// again; a file that cannot be read (a permission, a folder in its place) is left as it is.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pairora {

struct KeptSession {
  static constexpr std::size_t MAX_BYTES = 64 * 1024;

  std::string token;
  long long expiresAt = 0;  // 0: not known

  // The session a file's text holds; none, with why, when it holds none.
  static std::optional<KeptSession> parse(std::string_view text, std::string* why = nullptr);
  // The text kept for it.
  std::string text() const;

  // Reads the file; none when there is none, or it is not a session (then set aside).
  static std::optional<KeptSession> load(const std::filesystem::path& file);
};

}  // namespace pairora

#include "game/social/KeptSession.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/SmallFile.h"
#include "game/core/object/JsonReader.h"

namespace pairora {

namespace {

// Kept for a look, out of the way of the next sign-in.
void setAside(const std::filesystem::path& file, const std::string& why) {
  std::error_code ec;
  std::filesystem::path aside = file;
  aside += ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    eng::log::warn("facebook: the kept sign-in " + file.string() + " " + why +
                   " and could not be moved aside (" + ec.message() + "); sign in again");
    std::filesystem::remove(file, ec);
  } else {
    eng::log::warn("facebook: the kept sign-in " + file.string() + " " + why + "; moved aside to " +
                   aside.string() + "; sign in again");
  }
}

}  // namespace

std::optional<KeptSession> KeptSession::parse(std::string_view text, std::string* why) {
  auto refuse = [why](std::string reason) -> std::optional<KeptSession> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text.size() > MAX_BYTES) return refuse("is larger than a kept sign-in");
  const nlohmann::json kept = nlohmann::json::parse(text, nullptr, false);
  JsonReader read(kept, "");
  KeptSession session;
  session.token = read.text("access_token").value_or("");
  session.expiresAt = read.integerOr("expires_at", 0LL);
  if (read.ok() && session.token.empty()) read.fail("holds an empty access token");
  if (!read.ok()) return refuse(read.failure());
  return session;
}

std::string KeptSession::text() const {
  nlohmann::json kept = {{"access_token", token}};
  if (expiresAt > 0) kept["expires_at"] = expiresAt;
  return kept.dump();
}

std::optional<KeptSession> KeptSession::load(const std::filesystem::path& file) {
  const eng::SmallFile read = eng::readSmallFile(file, MAX_BYTES);
  switch (read.outcome) {
    case eng::SmallFile::Outcome::Missing:
      return std::nullopt;
    case eng::SmallFile::Outcome::NotRegular:
    case eng::SmallFile::Outcome::Unreadable:
      eng::log::error("facebook: the kept sign-in " + file.string() + " " + read.reason +
                      "; it is left as it is and the player signs in again");
      return std::nullopt;
    case eng::SmallFile::Outcome::TooLarge:
      setAside(file, read.reason);
      return std::nullopt;
    case eng::SmallFile::Outcome::Read:
      break;
  }
  std::string why;
  if (auto session = parse(read.text, &why)) return session;
  setAside(file, "is not a kept sign-in (" + why + ")");
  return std::nullopt;
}

}  // namespace pairora

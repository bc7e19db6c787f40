#pragma once
// Proof Key for Code Exchange (RFC 7636): the secret a native application's sign-in proves it
// started, so a code caught on its way back is of no use to anyone else. Also the random texts
// and the hash it needs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pairora {

struct Pkce {
  std::string verifier;   // 64 characters of [A-Za-z0-9-._~]
  std::string challenge;  // BASE64URL(SHA-256(verifier)), no padding

  // A fresh pair from the system's entropy.
  static Pkce make();
  static std::string challengeOf(std::string_view verifier);
};

// n characters of [A-Za-z0-9-._~] from the system's entropy (never the game's seedable source).
std::string randomUrlSafeText(std::size_t n);
std::array<std::uint8_t, 32> sha256(std::string_view bytes);
// Base64 with the URL-safe alphabet and without padding.
std::string base64Url(const std::uint8_t* bytes, std::size_t size);

}  // namespace pairora

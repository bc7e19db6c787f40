#pragma once
// SHA-256 of bytes, as lower-case hex (the manifest's checksums), computed by OpenSSL.
#include <cstdint>
#include <string>
#include <vector>

namespace gen {
std::string sha256Hex(const uint8_t* data, size_t size);
inline std::string sha256Hex(const std::vector<uint8_t>& v) {
  return sha256Hex(v.data(), v.size());
}
}  // namespace gen

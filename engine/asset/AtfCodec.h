#pragma once
// The compressed texture container ".atf" of our asset package: a small header and the RGBA8
// pixels (straight alpha, rows top to bottom) as one zlib stream, guarded by a CRC-32.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng::atf {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

inline constexpr std::size_t kHeaderSize = 24;
// Larger pictures are refused before anything is allocated (a GPU texture is smaller anyway).
inline constexpr std::uint32_t kMaxSide = 16384;

// The file for these pixels; none (with a reason) when the size does not match.
std::optional<std::vector<std::uint8_t>> encode(std::uint32_t width, std::uint32_t height,
                                                std::span<const std::uint8_t> rgba,
                                                std::string* error = nullptr);

// The pixels of a file; none (with a reason) for a wrong magic, version, format or compression,
// a short payload, a stream that does not inflate to exactly width * height * 4 bytes, or a
// CRC mismatch.
std::optional<Image> decode(std::span<const std::uint8_t> file, std::string* error = nullptr);

// True when the bytes start like an .atf file (used to tell them from PNG data).
bool looksLikeAtf(std::span<const std::uint8_t> bytes);

}  // namespace eng::atf

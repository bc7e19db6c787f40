#pragma once
// PNG pictures decoded straight into the pixels a texture keeps (libpng): the decoded picture
// is the texture's, never a copy of a decoder's own.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/render/Pixels.h"

namespace eng {

// Whether the bytes start as a PNG file does.
bool looksLikePng(const void* bytes, std::size_t size);

// The picture as straight-alpha RGBA whatever the file's colour type and depth; nullopt with
// the reason in `why` when the bytes are no readable PNG or the picture is larger than
// kMaxPngPixels. `rows` (when between 0 and the picture's height) keeps only the picture's top
// rows: an atlas whose entries leave the bottom of its picture empty is held without it (rows
// below are not decoded where the file allows stopping early: at most 8 bits a channel, not
// interlaced, no colour-space chunks).
std::optional<Pixels> decodePng(const void* bytes, std::size_t size, std::string* why = nullptr,
                                int rows = 0);

// The largest picture decoded (a side of 16384 pixels at most): beyond it a file's header is
// not believed.
inline constexpr long long kMaxPngPixels = 64LL << 20;
inline constexpr int kMaxPngSide = 16384;

}  // namespace eng

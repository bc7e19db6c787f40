#pragma once
// PNG pictures decoded straight into the pixels a texture keeps (libpng's simplified reader):
// the decoded picture is the texture's, never a copy of a decoder's own.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/render/Pixels.h"

namespace eng {

// Whether the bytes start as a PNG file does.
bool looksLikePng(const void* bytes, std::size_t size);

// The picture as straight-alpha RGBA whatever the file's colour type and depth; nullopt with
// the reason in `why` when the bytes are no readable PNG or the picture is larger than
// kMaxPngPixels.
std::optional<Pixels> decodePng(const void* bytes, std::size_t size, std::string* why = nullptr);

// The largest picture decoded (a side of 16384 pixels at most): beyond it a file's header is
// not believed.
inline constexpr long long kMaxPngPixels = 64LL << 20;
inline constexpr int kMaxPngSide = 16384;

}  // namespace eng

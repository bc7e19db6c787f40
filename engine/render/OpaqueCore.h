#pragma once
// The opaque core of a picture: a large rectangle (not always the largest) whose pixels are all
// fully opaque. The software painter copies it without blending and skips whatever it hides.
#include <cstdint>

#include "engine/geom/Rect.h"

namespace eng {

// `first` points at the top-left pixel of a w x h area of 4-byte pixels whose fourth byte is
// alpha (RGBA32 bytes, or ARGB8888 words on a little-endian machine), rows `pitch` bytes apart.
// Whole pixels relative to the area; empty when no core of at least kMinCoreArea pixels exists.
Rect findOpaqueCore(const std::uint8_t* first, int pitch, int w, int h);

constexpr int kMinCoreArea = 1024;

}  // namespace eng

#pragma once
// Bookkeeping between the render device and the textures that hold GPU copies on it.
#include <cstdint>

namespace eng {
class TextureData;
class SoftwareCopies;
}  // namespace eng

namespace eng::render::detail {

// Changes whenever the device's renderer changes; GPU textures of another generation are stale.
unsigned generation();
// The pixel format GPU textures are made in (the renderer's preferred one).
std::uint32_t textureFormat();
void track(TextureData* data);
void untrack(TextureData* data);
// The device's copies for the software renderer (SoftwareCopies.h); null after exit.
SoftwareCopies* softwareCopies();

}  // namespace eng::render::detail

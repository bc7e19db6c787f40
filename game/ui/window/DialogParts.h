#pragma once
// The parts the one-use dialogs share: a white rounded back with a dark outline, and their
// message centred in the upper part of the window.
#include <string>

#include "engine/render/Texture.h"
#include "engine/text/TextField.h"

namespace pairora::dialog {

constexpr int CORNER = 40;
constexpr int OUTLINE = 4;
constexpr std::uint32_t OUTLINE_COLOR = 0x3A3A3A;

// A white w × h back with corner 40 and a 4-pixel outline 0x3A3A3A; the caller owns it.
eng::TexturePtr backTexture(int w, int h);
// The message in "num_2" at size 30, 0x111111, centred in a box of 80 % of the width and half
// the height, placed so that the box is centred horizontally and starts a tenth of the height
// down (64, 36 in a 640 × 360 window).
eng::TextFieldPtr message(int w, int h, const std::string& text);

}  // namespace pairora::dialog

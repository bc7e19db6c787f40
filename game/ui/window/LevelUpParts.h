#pragma once
// What the two upgrade windows share: the white back with a dark outline, the yellow title, the
// white level line, the price in coins under a coin icon, and the coin check of their yes.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/text/TextField.h"
#include "game/ui/window/CostSymbol.h"

namespace pairora {

class IWindowHost;
struct WindowServices;

namespace levelup {

constexpr std::uint32_t OUTLINE_COLOR = 0x111111;
constexpr std::uint32_t TITLE_COLOR = 0xFFCC33;

eng::TexturePtr backTexture(int w, int h);
// The title in "stroke" at 56 in a box 480 × 64 at (120, 20).
eng::TextFieldPtr title(const std::string& text);
// "Lv. " level "/" maxLevel in "stroke" at 40, white, centred in the box.
eng::TextFieldPtr levelLine(int level, int maxLevel, float boxWidth);
// The price beside the default atlas's "mid_coin" at 0.8, centred across a window w wide at y.
std::shared_ptr<CostSymbol> price(long long coins, int w, float y);
// Whether the player can pay coins; otherwise asks whether to go to the coin shop (yes opens
// the screen manager's coin shop above the asking window, which stays open).
bool checkCoins(IWindowHost* host, const WindowServices& services, long long coins);

}  // namespace levelup
}  // namespace pairora

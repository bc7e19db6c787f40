#pragma once
// What changed on the window between two frames, told from their draw lists (DrawList.h).
//
// A frame whose draws are those of the frame before, in the same order, shows the same pixels:
// each draw is told by what it draws (DrawCommand::content, the picture's identity and version)
// and where and how. Draws of one frame are matched to the draws of the other in order; every
// pixel that no unmatched draw of either frame touches is covered by the same draws in the same
// order in both, so it keeps its value. The painter draws again only what the unmatched draws
// cover (SDL's software renderer on a window: the window's pixels stay from frame to frame),
// and shows only that.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/render/DrawList.h"

namespace eng {

// The two draws show the same pixels (what they draw, where, how): only what the draw list is
// given counts, not what the hiding pass makes of it.
bool drawsTheSame(const DrawCommand& a, const DrawCommand& b);

// At most this many rectangles of damage; more are merged.
inline constexpr std::size_t kMaxDamageRects = 16;
// Damage covering at least this share of the target is the whole target.
inline constexpr double kWholeDamageShare = 0.7;

// The parts of `target` where `now` may show other pixels than `before` did: empty when
// nothing changed, the whole target when most of it did. At most kMaxDamageRects rectangles,
// each inside the target (they may overlap).
void findDamage(std::span<const DrawCommand> before, std::span<const DrawCommand> now,
                const PixelRect& target, std::vector<PixelRect>& damage);

}  // namespace eng

#pragma once
// The card backs and the seventeen animated card faces.
#include <vector>

#include "core/Surface.h"

namespace gen {

constexpr int kCardW = 120, kCardH = 138;

Surface cardBack(bool enabled);
// The six frames of kind 1..17: rest, squash, wink, wink, ease back, rest.
std::vector<Surface> cardFaceFrames(int kind);
Surface cardSelectedMark();

}  // namespace gen

#pragma once
// The five characters: their looks and their animation poses.
#include <string>
#include <vector>

#include "core/Paint.h"

namespace gen {

enum class Kind { Tobo, Kemi, Rapa, Popo, Wela };

struct Species {
  Kind kind;
  std::string prefix;  // asset prefix
  Color body, belly, line, accent;
  double halfWidth, height, taper;  // body shape
};

const std::vector<Species>& allSpecies();
const Species& species(Kind k);

enum class Eyes { Open, Half, Closed, Happy, Wide };
enum class Mouth { Smile, Open, Grin, Small };

struct Pose {
  double squashX = 1, squashY = 1;
  double lift = 0;              // feet above the ground
  double lean = 0;              // degrees, clockwise
  double armL = 20, armR = 20;  // degrees from hanging down, outward
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  double earSwing = 0;   // degrees
  double tailSwing = 0;  // degrees
  double lookX = 0;      // pupils' offset, -1..1
  bool groundShadow = true;
};

// Draws the character with its ground point (between the feet) at the origin of cr, y up negative.
void drawCharacter(cairo_t* cr, const Species& sp, const Pose& pose);

// Frame sets of the package.
std::vector<Surface> idleFrames(
    const Species& sp);  // 30 frames, 340 x 360, drawn larger for the lobby
std::vector<Surface> jumpFrames(const Species& sp);   // 20 frames, 300 x 420
std::vector<Surface> cheerFrames(const Species& sp);  // 30 frames, 300 x 320
Surface hintPicture(const Species& sp);               // 96 x 96
Surface iconPicture(const Species& sp, int size);     // round badge
// Ground point of the frame sets, in frame pixels.
constexpr double kIdleW = 300, kIdleH = 320, kIdleGround = 306;
constexpr double kLobbyW = 340, kLobbyH = 360, kLobbyGround = 346, kLobbyScale = 1.3;
constexpr double kJumpW = 300, kJumpH = 420, kJumpGround = 406;

}  // namespace gen

#pragma once
// Renders an armature at a frame of an animation, for contact sheets (and as a check of the data).
#include "core/Skeleton.h"

namespace gen {

// Draws armature `arm` at frame `frame` of animation `anim` with its origin at (0, 0) of cr.
void drawArmature(cairo_t* cr, const Armature& arm, const Atlas& textures, const std::string& anim,
                  double frame);

// A strip of `count` moments of each animation of every armature, written as PNG.
void writeSkeletonSheet(const Skeleton& sk, const Atlas& textures, const std::string& path,
                        double scale, double originX, double originY, int width, int height,
                        int count = 4);

}  // namespace gen

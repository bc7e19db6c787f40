#pragma once
// Tweens of display object properties on the tween engine (engine/anim/Tween.h).
//
// Properties by name: "x", "y", "scaleX", "scaleY", "scale" (both), "alpha", "rotation",
// "pivotX", "pivotY". Tweens hold the object weakly: a tween neither keeps it alive nor writes
// to it once it is gone or disposed. The tween's target key is the object's address, so
// killTweensOf(object) stops them.
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/DisplayObject.h"

namespace eng::dtween {

using PropList = std::initializer_list<std::pair<std::string_view, double>>;

// A tween of `duration` seconds driving the listed properties to their end values.
// An unknown name is skipped with a warning.
TweenPtr to(const DisplayObjectPtr& object, double duration, PropList props,
            TweenEngine& engine = tweens());
// Adds one property track to a tween made for `object`.
Tween& prop(Tween& tween, const DisplayObjectPtr& object, std::string_view name, double end);

// An alpha track that also switches visibility: the object becomes visible as soon as its
// alpha is above 0 and invisible whenever it reaches 0 (so a fade to 0 ends invisible).
Tween& fade(Tween& tween, const DisplayObjectPtr& object, double endAlpha);
TweenPtr fadeTo(const DisplayObjectPtr& object, double duration, double endAlpha,
                TweenEngine& engine = tweens());

// Motion of x and y along a Bezier path from the current position (see Tween::bezier).
Tween& bezier(Tween& tween, const DisplayObjectPtr& object, std::vector<BezierPoint> points,
              BezierPath path = BezierPath::Through);
TweenPtr bezierTo(const DisplayObjectPtr& object, double duration, std::vector<BezierPoint> points,
                  BezierPath path = BezierPath::Through, TweenEngine& engine = tweens());

void killTweensOf(const DisplayObject* object, TweenEngine& engine = tweens());
bool isTweening(const DisplayObject* object, TweenEngine& engine = tweens());

}  // namespace eng::dtween

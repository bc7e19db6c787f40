#pragma once
// Tweens of display object properties on the tween engine (engine/anim/Tween.h).
//
// Properties are named by Prop, so a wrong one does not compile. Tweens hold the object
// weakly: a tween neither keeps it alive nor writes to it once it is gone or disposed. The
// tween's target key is the object's address, so killTweensOf(object) stops them.
//
// Each maker comes in two forms: made through an owner's TweenGroup (the tween ends with the
// group), or on an engine without an owner (the application's by default).
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/display/DisplayObject.h"

namespace eng::dtween {

enum class Prop {
  X,
  Y,
  ScaleX,
  ScaleY,
  Scale,  // both scales (read from scaleX)
  Alpha,
  Rotation,  // radians
  PivotX,
  PivotY,
};

// One property and the value it runs to.
struct PropEnd {
  template <class V>
  requires std::is_arithmetic_v<V> PropEnd(Prop p, V value)
      : prop(p), end(static_cast<double>(value)) {}
  Prop prop;
  double end;
};
using Props = std::initializer_list<PropEnd>;

// A tween of `duration` seconds driving the listed properties to their end values.
TweenPtr to(const DisplayObjectPtr& object, double duration, Props props, TweenGroup& group);
TweenPtr to(const DisplayObjectPtr& object, double duration, Props props,
            TweenEngine& engine = tweens());
// Adds one property track to a tween made for `object`.
Tween& prop(Tween& tween, const DisplayObjectPtr& object, Prop prop, double end);

// An alpha track that also switches visibility: the object becomes visible as soon as its
// alpha is above 0 and invisible whenever it reaches 0 (so a fade to 0 ends invisible).
Tween& fade(Tween& tween, const DisplayObjectPtr& object, double endAlpha);
TweenPtr fadeTo(const DisplayObjectPtr& object, double duration, double endAlpha,
                TweenGroup& group);
TweenPtr fadeTo(const DisplayObjectPtr& object, double duration, double endAlpha,
                TweenEngine& engine = tweens());

// Motion of x and y along a Bezier path from the current position (see Tween::bezier).
Tween& bezier(Tween& tween, const DisplayObjectPtr& object, std::vector<BezierPoint> points,
              BezierPath path = BezierPath::Through);
TweenPtr bezierTo(const DisplayObjectPtr& object, double duration, std::vector<BezierPoint> points,
                  BezierPath path, TweenGroup& group);
TweenPtr bezierTo(const DisplayObjectPtr& object, double duration, std::vector<BezierPoint> points,
                  BezierPath path = BezierPath::Through, TweenEngine& engine = tweens());

void killTweensOf(const DisplayObject* object, TweenEngine& engine = tweens());
bool isTweening(const DisplayObject* object, TweenEngine& engine = tweens());

}  // namespace eng::dtween

#include "engine/display/DisplayTweens.h"

#include <iterator>

namespace eng::dtween {
namespace {

using Get = float (DisplayObject::*)() const;
using Set = void (DisplayObject::*)(float);

struct Property {
  Prop prop;
  Get get;
  Set set;
};

// Indexed by Prop.
constexpr Property kProperties[] = {
    {Prop::X, &DisplayObject::x, &DisplayObject::setX},
    {Prop::Y, &DisplayObject::y, &DisplayObject::setY},
    {Prop::ScaleX, &DisplayObject::scaleX, &DisplayObject::setScaleX},
    {Prop::ScaleY, &DisplayObject::scaleY, &DisplayObject::setScaleY},
    {Prop::Scale, &DisplayObject::scaleX, &DisplayObject::setScale},
    {Prop::Alpha, &DisplayObject::alpha, &DisplayObject::setAlpha},
    {Prop::Rotation, &DisplayObject::rotation, &DisplayObject::setRotation},
    {Prop::PivotX, &DisplayObject::pivotX, &DisplayObject::setPivotX},
    {Prop::PivotY, &DisplayObject::pivotY, &DisplayObject::setPivotY},
};

constexpr bool tableFollowsProp() {
  for (std::size_t i = 0; i < std::size(kProperties); ++i)
    if (static_cast<std::size_t>(kProperties[i].prop) != i) return false;
  return true;
}
static_assert(tableFollowsProp(), "kProperties is indexed by Prop");

// The object while it can still be written to.
DisplayObjectPtr live(const std::weak_ptr<DisplayObject>& weak) {
  DisplayObjectPtr o = weak.lock();
  return o && !o->isDisposed() ? o : nullptr;
}

Tween::Getter getter(std::weak_ptr<DisplayObject> weak, Get get) {
  return [weak = std::move(weak), get]() -> double {
    const DisplayObjectPtr o = live(weak);
    return o ? double(((*o).*get)()) : 0.0;
  };
}

Tween::Setter setter(std::weak_ptr<DisplayObject> weak, Set set) {
  return [weak = std::move(weak), set](double v) {
    if (const DisplayObjectPtr o = live(weak)) ((*o).*set)(float(v));
  };
}

template <class Maker>
TweenPtr make(Maker& maker, const DisplayObjectPtr& object, double duration, Props props) {
  TweenPtr tween = maker.to(object.get(), duration);
  for (const PropEnd& p : props) prop(*tween, object, p.prop, p.end);
  return tween;
}

template <class Maker>
TweenPtr makeFade(Maker& maker, const DisplayObjectPtr& object, double duration, double endAlpha) {
  TweenPtr tween = maker.to(object.get(), duration);
  fade(*tween, object, endAlpha);
  return tween;
}

template <class Maker>
TweenPtr makeBezier(Maker& maker, const DisplayObjectPtr& object, double duration,
                    std::vector<BezierPoint> points, BezierPath path) {
  TweenPtr tween = maker.to(object.get(), duration);
  bezier(*tween, object, std::move(points), path);
  return tween;
}

}  // namespace

Tween& prop(Tween& tween, const DisplayObjectPtr& object, Prop prop, double end) {
  const Property& p = kProperties[static_cast<std::size_t>(prop)];
  return tween.prop(getter(object, p.get), setter(object, p.set), end);
}

TweenPtr to(const DisplayObjectPtr& object, double duration, Props props, TweenGroup& group) {
  return make(group, object, duration, props);
}

TweenPtr to(const DisplayObjectPtr& object, double duration, Props props, TweenEngine& engine) {
  return make(engine, object, duration, props);
}

Tween& fade(Tween& tween, const DisplayObjectPtr& object, double endAlpha) {
  std::weak_ptr<DisplayObject> weak = object;
  return tween.prop(
      getter(weak, &DisplayObject::alpha),
      [weak](double v) {
        if (const DisplayObjectPtr o = live(weak)) {
          o->setAlpha(float(v));
          o->setVisible(o->alpha() > 0);
        }
      },
      endAlpha);
}

TweenPtr fadeTo(const DisplayObjectPtr& object, double duration, double endAlpha,
                TweenGroup& group) {
  return makeFade(group, object, duration, endAlpha);
}

TweenPtr fadeTo(const DisplayObjectPtr& object, double duration, double endAlpha,
                TweenEngine& engine) {
  return makeFade(engine, object, duration, endAlpha);
}

Tween& bezier(Tween& tween, const DisplayObjectPtr& object, std::vector<BezierPoint> points,
              BezierPath path) {
  return tween.bezier(getter(object, &DisplayObject::x), setter(object, &DisplayObject::setX),
                      getter(object, &DisplayObject::y), setter(object, &DisplayObject::setY),
                      std::move(points), path);
}

TweenPtr bezierTo(const DisplayObjectPtr& object, double duration, std::vector<BezierPoint> points,
                  BezierPath path, TweenGroup& group) {
  return makeBezier(group, object, duration, std::move(points), path);
}

TweenPtr bezierTo(const DisplayObjectPtr& object, double duration, std::vector<BezierPoint> points,
                  BezierPath path, TweenEngine& engine) {
  return makeBezier(engine, object, duration, std::move(points), path);
}

void killTweensOf(const DisplayObject* object, TweenEngine& engine) { engine.killTweensOf(object); }
bool isTweening(const DisplayObject* object, TweenEngine& engine) {
  return engine.isTweening(object);
}

}  // namespace eng::dtween

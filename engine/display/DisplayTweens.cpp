#include "engine/display/DisplayTweens.h"

#include <string>

#include "engine/core/Log.h"

namespace eng::dtween {
namespace {

using Get = float (DisplayObject::*)() const;
using Set = void (DisplayObject::*)(float);

struct Property {
  std::string_view name;
  Get get;
  Set set;
};

constexpr Property kProperties[] = {
    {"x", &DisplayObject::x, &DisplayObject::setX},
    {"y", &DisplayObject::y, &DisplayObject::setY},
    {"scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX},
    {"scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY},
    {"scale", &DisplayObject::scaleX, &DisplayObject::setScale},
    {"alpha", &DisplayObject::alpha, &DisplayObject::setAlpha},
    {"rotation", &DisplayObject::rotation, &DisplayObject::setRotation},
    {"pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX},
    {"pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY},
};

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

}  // namespace

Tween& prop(Tween& tween, const DisplayObjectPtr& object, std::string_view name, double end) {
  for (const Property& p : kProperties) {
    if (p.name == name) return tween.prop(getter(object, p.get), setter(object, p.set), end);
  }
  log::warn("tween: unknown display property \"" + std::string(name) + "\"");
  return tween;
}

TweenPtr to(const DisplayObjectPtr& object, double duration, PropList props, TweenEngine& engine) {
  TweenPtr tween = engine.to(object.get(), duration);
  for (const auto& [name, end] : props) prop(*tween, object, name, end);
  return tween;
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
                TweenEngine& engine) {
  TweenPtr tween = engine.to(object.get(), duration);
  fade(*tween, object, endAlpha);
  return tween;
}

Tween& bezier(Tween& tween, const DisplayObjectPtr& object, std::vector<BezierPoint> points,
              BezierPath path) {
  return tween.bezier(getter(object, &DisplayObject::x), setter(object, &DisplayObject::setX),
                      getter(object, &DisplayObject::y), setter(object, &DisplayObject::setY),
                      std::move(points), path);
}

TweenPtr bezierTo(const DisplayObjectPtr& object, double duration, std::vector<BezierPoint> points,
                  BezierPath path, TweenEngine& engine) {
  TweenPtr tween = engine.to(object.get(), duration);
  bezier(*tween, object, std::move(points), path);
  return tween;
}

void killTweensOf(const DisplayObject* object, TweenEngine& engine) { engine.killTweensOf(object); }
bool isTweening(const DisplayObject* object, TweenEngine& engine) {
  return engine.isTweening(object);
}

}  // namespace eng::dtween

#include "engine/app/TreeDump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/TypeName.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"

namespace eng {
namespace {

// Two decimals keep the dump readable and stable against float noise.
double tidy(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::round(v * 100.0) / 100.0;
  return r == 0 ? 0.0 : r;
}

struct Walker {
  Stage& stage;
  NodeIds& ids;
  float scale;
  nlohmann::json nodes = nlohmann::json::array();

  void visit(DisplayObject& o, const nlohmann::json& parentId, bool visible, float alpha,
             bool touchable) {
    const int id = ids.idOf(o);
    visible = visible && o.visible();
    alpha *= o.alpha();
    // A disabled button is drawn faded, with everything on it.
    const auto* button = dynamic_cast<const Button*>(&o);
    if (button && !button->enabled()) alpha *= button->alphaWhenDisabled();
    touchable = touchable && o.touchable();
    const Rect b = o.getBounds(&stage);
    nlohmann::json n = {
        {"id", id},
        {"parent", parentId},
        {"type", plainTypeName(typeid(o))},
        {"name", o.name()},
        {"x", tidy(b.x / scale)},
        {"y", tidy(b.y / scale)},
        {"w", tidy(b.width / scale)},
        {"h", tidy(b.height / scale)},
        {"visible", visible},
        {"alpha", tidy(alpha)},
        {"touchable", touchable},
    };
    // A box on the design canvas of a rectangle in the object's own coordinates.
    auto onCanvas = [&](const Rect& local) {
      const Rect r = o.getTransformationMatrix(&stage).transformRect(local);
      return nlohmann::json{{"x", tidy(r.x / scale)},
                            {"y", tidy(r.y / scale)},
                            {"w", tidy(r.width / scale)},
                            {"h", tidy(r.height / scale)}};
    };
    if (const auto* t = dynamic_cast<const TextField*>(&o)) {
      n["text"] = t->text();
      n["textBounds"] = onCanvas(t->textBounds());
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(&o); sprite && sprite->clipRect())
      n["clip"] = onCanvas(*sprite->clipRect());
    if (const auto* i = dynamic_cast<const Image*>(&o))
      n["texture"] = i->texture() ? i->texture()->name() : "";
    if (button) {
      n["enabled"] = button->enabled();
      n["texture"] = button->upState() ? button->upState()->name() : "";
      if (!button->text().empty()) n["text"] = button->text();
    }
    nodes.push_back(std::move(n));
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
      // A copy: reading bounds never changes the tree, but keep the walk safe regardless.
      const std::vector<DisplayObjectPtr> children = c->children();
      for (const auto& child : children) {
        if (child) visit(*child, id, visible, alpha, touchable);
      }
    }
  }
};

}  // namespace

int NodeIds::idOf(const DisplayObject& object) {
  auto self = object.weak_from_this().lock();
  auto it = ids_.find(&object);
  // An address reused by a new object gets a new id.
  if (it != ids_.end() && !it->second.object.expired() && it->second.object.lock() == self) {
    return it->second.id;
  }
  Entry e{std::weak_ptr<const DisplayObject>(self), next_++};
  ids_[&object] = e;
  return e.id;
}

void NodeIds::prune() {
  for (auto it = ids_.begin(); it != ids_.end();) {
    if (it->second.object.expired())
      it = ids_.erase(it);
    else
      ++it;
  }
}

nlohmann::json dumpTree(Stage& stage, NodeIds& ids, float designWidth) {
  ids.prune();
  const float scale = designWidth > 0 && stage.stageWidth() > 0
                          ? static_cast<float>(stage.stageWidth()) / designWidth
                          : 1.0f;
  Walker w{stage, ids, scale};
  w.visit(stage, nullptr, true, 1.0f, true);
  return std::move(w.nodes);
}

}  // namespace eng

#pragma once
// The driver's view of the display list: every object on the stage in drawing order.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <unordered_map>

#include "engine/display/Stage.h"

namespace eng {

// Ids that stay with an object for as long as it lives, across dumps.
class NodeIds {
 public:
  int idOf(const DisplayObject& object);
  // Forgets objects that have gone.
  void prune();

 private:
  struct Entry {
    std::weak_ptr<const DisplayObject> object;
    int id = 0;
  };
  std::unordered_map<const DisplayObject*, Entry> ids_;
  int next_ = 1;
};

// One node per object (the stage first, parent null): id, parent, type, name, bounds x, y, w, h
// on the design canvas (stage pixels / (stage width / designWidth)), visible and alpha as seen
// (ancestors included), touchable (the object and all its ancestors), and where they apply
// "text" (text fields, buttons with a text), "texture" (images, buttons: the name it was looked
// up by) and "enabled" (buttons).
nlohmann::json dumpTree(Stage& stage, NodeIds& ids, float designWidth = 1280);

}  // namespace eng

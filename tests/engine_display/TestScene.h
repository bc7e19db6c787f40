#pragma once
// Small helpers shared by the display tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/render/Texture.h"

namespace eng::test {

// A w x h texture of one colour (0xRRGGBBAA).
inline TexturePtr solidTexture(int w, int h, std::uint32_t rgba, std::string name = "solid") {
  Pixels p(w, h);
  p.fill(rgba);
  return Texture::fromPixels(std::move(p), std::move(name));
}

inline std::shared_ptr<Quad> quad(float x, float y, float w, float h,
                                  const std::string& name = "") {
  auto q = std::make_shared<Quad>(w, h);
  q->setPosition(x, y);
  q->setName(name);
  return q;
}

// Records "name:type" of events in order.
struct EventLog {
  Connections listeners;
  std::vector<std::string> lines;
  void watch(DisplayObject& o, const std::string& type) {
    listeners +=
        o.connect(type, [this, &o, type](Event&) { lines.push_back(o.name() + ":" + type); });
  }
};

}  // namespace eng::test

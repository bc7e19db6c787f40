#include <gtest/gtest.h>

#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "game/toolkit/Container.h"
#include "game/toolkit/Panel.h"

namespace pairora {
namespace {

TEST(ContainerTest, AddPlacesByAnchorsAndScales) {
  struct Case {
    int gameW, gameH, parentW, parentH;
    double px, py;
    const char* h;
    const char* v;
    float x, y;
  };
  const Case cases[] = {
      {1280, 720, 1920, 1080, -320, -180, "center", "center", 480, 270},
      {1280, 720, 1920, 1080, -395, -622, "center", "bottom", 367, 147},  // 367.5 cut; 147 exactly
      {1280, 720, 1920, 1080, 100, 50, "", "", 150, 75},
      {1280, 720, 1920, 1080, 100, 50, "left", "top", 150, 75},
      {1280, 720, 1920, 1080, 0, 0, "right", "bottom", 1920, 1080},
      {1280, 720, 1920, 1080, -100, -100, "right", "bottom", 1770, 930},
      {1280, 720, 1920, 1080, 40, 40, "middle", "centre", 0, 0},  // unknown words: 0 on that axis
      {1280, 576, 2400, 1080, -320, -180, "center", "center", 600, 202},  // 202.5 cut to 202
      {1280, 720, 128, 72, -6, -6, "", "", 0, 0},  // -0.6 pixels is cut toward zero, not down
      {1280, 720, 1920, 1080, -1.5, 2.9, "", "", -1, 3},  // fractional units lose their fraction
      {1, 1, 1, 1, 10, 20, "center", "center", 10, 20},   // a plain holder: offsets plus 0.5, cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parentW << "x" << c.parentH << " " << c.px << "," << c.py
                                    << " " << c.h << "/" << c.v);
    auto container = std::make_shared<Container>(c.gameW, c.gameH, c.parentW, c.parentH);
    auto child = container->add(std::make_shared<eng::Quad>(10, 10), c.px, c.py, c.h, c.v);
    EXPECT_EQ(child->x(), c.x);
    EXPECT_EQ(child->y(), c.y);
    EXPECT_FLOAT_EQ(child->scaleX(), static_cast<float>(c.parentW) / static_cast<float>(c.gameW));
    EXPECT_EQ(child->scaleX(), child->scaleY());
    EXPECT_EQ(container->getChildAt(-1), child);  // on top
  }
}

TEST(ContainerTest, ReportedSizes) {
  auto container = std::make_shared<Container>(1280, 720, 1920, 1080);
  EXPECT_EQ(container->width(), 1920);
  EXPECT_EQ(container->height(), 1080);
  EXPECT_DOUBLE_EQ(container->scale(), 1.5);
  EXPECT_DOUBLE_EQ(Container().scale(), 1);

  auto panel = std::make_shared<Panel>(100, 50);
  panel->addChild(std::make_shared<eng::Quad>(400, 300));  // overflowing children
  EXPECT_EQ(panel->width(), 100);
  EXPECT_EQ(panel->height(), 50);
}

}  // namespace
}  // namespace pairora

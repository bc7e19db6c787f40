#include <gtest/gtest.h>

#include "game/helper/DisplayObjectHelper.h"

namespace pairora {
namespace {

std::uint32_t alphaAt(const eng::Pixels& p, int x, int y) { return p.at(x, y) & 0xFF; }

TEST(DisplayObjectHelperTest, RoundRectIsADiscWhenTheCornerIsTheSize) {
  const eng::Pixels disc = DisplayObjectHelper::roundRectPixels(40, 40, 0xFFFFFF, 1, 40);
  ASSERT_EQ(disc.width, 40);
  ASSERT_EQ(disc.height, 40);
  EXPECT_EQ(disc.at(20, 20), 0xFFFFFFFFu);
  EXPECT_GE(alphaAt(disc, 0, 20), 250u);  // the diameter spans the whole texture
  EXPECT_GE(alphaAt(disc, 39, 19), 250u);
  EXPECT_EQ(disc.at(1, 20), 0xFFFFFFFFu);
  EXPECT_EQ(alphaAt(disc, 0, 0), 0u);  // corners are outside
  EXPECT_EQ(alphaAt(disc, 4, 4), 0u);
  const std::uint32_t rim = alphaAt(disc, 1, 12);  // on the circle: partly covered
  EXPECT_GT(rim, 0u);
  EXPECT_LT(rim, 255u);
}

TEST(DisplayObjectHelperTest, OutlineLiesInsideAndTheFillIsInsetByHalfTheThickness) {
  const eng::Pixels p = DisplayObjectHelper::roundRectPixels(40, 40, 0xFF0000, 1, 0, 0x0000FF, 4);
  EXPECT_EQ(p.at(0, 20), 0x0000FFFFu);  // the stroke reaches the texture's edge...
  EXPECT_EQ(p.at(39, 20), 0x0000FFFFu);
  EXPECT_EQ(p.at(3, 20), 0x0000FFFFu);  // ...and is 4 pixels wide
  EXPECT_EQ(p.at(4, 20), 0xFF0000FFu);  // the fill shows inside it
  EXPECT_EQ(p.at(35, 35), 0xFF0000FFu);
  EXPECT_EQ(p.at(1, 1), 0x0000FFFFu);

  // The translucent fill keeps its alpha; the outline is opaque over it.
  const eng::Pixels glass =
      DisplayObjectHelper::roundRectPixels(60, 30, 0x000000, 0.5, 30, 0xCCCCCC, 4);
  EXPECT_EQ(alphaAt(glass, 30, 15), 128u);
  EXPECT_EQ(glass.at(30, 1), 0xCCCCCCFFu);
}

TEST(DisplayObjectHelperTest, TransparentAndEmptyRectangles) {
  const eng::Pixels clear = DisplayObjectHelper::roundRectPixels(20, 10, 0xFFFFFF, 0, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(clear.at(x, y), 0u);
  EXPECT_TRUE(DisplayObjectHelper::roundRectPixels(0, 10, 0xFFFFFF, 1).empty());
  auto texture = DisplayObjectHelper::makeRoundRectTexture(30, 20, 0xFFFFFF, 1);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 30);
  EXPECT_EQ(texture->height(), 20);
}

}  // namespace
}  // namespace pairora

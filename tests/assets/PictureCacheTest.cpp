// Pictures kept across loads: the same file decodes once, made pictures are built once, the
// pictures nobody holds stay within the budget (least recently asked for going first), and a
// shared picture outlives the atlases and stores that let go of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AtlasFixtures.h"
#include "engine/asset/AtlasDescriptor.h"
#include "engine/asset/PictureCache.h"
#include "engine/asset/TextureAtlas.h"

namespace {

using eng::asset::PictureCache;

// A PNG of w x h pixels of one colour.
std::vector<std::uint8_t> pngOf(int w, int h, std::uint32_t rgba) {
  eng::Pixels px(w, h);
  px.fill(rgba);
  return fixtures::png(px);
}

constexpr std::size_t kPicture = 16 * 16 * 4;  // bytes of one 16 x 16 picture

TEST(PictureCache, TheSameFileDecodesOnceAndChangedBytesDecodeAgain) {
  PictureCache cache(10 * kPicture);
  const auto red = pngOf(16, 16, 0xFF0000FF), blue = pngOf(16, 16, 0x0000FFFF);
  eng::TexturePtr first = cache.decoded("png/a.png", red, "a");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->shared());
  EXPECT_EQ(cache.decoded("png/a.png", red, "a"), first);
  EXPECT_NE(cache.decoded("png/b.png", red, "b"), first);  // another file
  const eng::TexturePtr changed = cache.decoded("png/a.png", blue, "a");
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->pixels().at(0, 0), 0x0000FFFFu);
  // The old picture stays with whoever holds it, and is theirs now.
  EXPECT_FALSE(first->shared());
  EXPECT_EQ(first->pixels().at(0, 0), 0xFF0000FFu);
  const std::uint8_t junk[] = {1, 2, 3};
  EXPECT_EQ(cache.decoded("png/c.png", junk, "c"), nullptr);
}

TEST(PictureCache, PicturesNobodyHoldsStayWithinTheBudgetLeastRecentFirst) {
  PictureCache cache(2 * kPicture);
  int builds = 0;
  auto make = [&builds] {
    ++builds;
    eng::Pixels px(16, 16);
    px.fill(0x00FF00FF);
    return eng::Texture::fromPixels(std::move(px), "made");
  };
  eng::TexturePtr held = cache.made("held", make);
  eng::TexturePtr a = cache.made("a", make), b = cache.made("b", make);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(cache.made("held", make), held);
  EXPECT_EQ(builds, 3);
  std::weak_ptr<eng::Texture> firstA = a;
  a.reset(), b.reset();
  EXPECT_EQ(cache.idleBytes(), 2 * kPicture);
  cache.made("a", make);  // a is now the most recent; b the least
  eng::TexturePtr c = cache.made("c", make);
  c.reset();
  cache.setBudget(2 * kPicture);
  EXPECT_EQ(cache.idleBytes(), 2 * kPicture);  // b went: a and c stay
  EXPECT_EQ(builds, 4);
  EXPECT_FALSE(firstA.expired());
  cache.made("b", make);
  EXPECT_EQ(builds, 5);  // b was made again
  cache.setBudget(2 * kPicture);
  EXPECT_TRUE(firstA.expired());  // a was the least recent now
  cache.setBudget(0);
  EXPECT_EQ(cache.idleBytes(), 0u);
  EXPECT_EQ(cache.size(), 1u);  // the one in use never goes
  EXPECT_FALSE(held->disposed());
  EXPECT_EQ(held->pixels().at(3, 3), 0x00FF00FFu);
}

TEST(PictureCache, ASharedPictureOutlivesTheAtlasesThatLetGoOfIt) {
  PictureCache cache;
  const auto bytes = pngOf(16, 16, 0x336699FF);
  eng::asset::AtlasDescriptor desc;
  eng::asset::SubTextureInfo cell;
  cell.name = "cell";
  cell.region = {0, 0, 8, 8};
  desc.subTextures.push_back(cell);
  auto first =
      std::make_shared<eng::asset::TextureAtlas>(cache.decoded("png/s.png", bytes, "s"), desc, "s");
  auto second =
      std::make_shared<eng::asset::TextureAtlas>(cache.decoded("png/s.png", bytes, "s"), desc, "s");
  const eng::TexturePtr cellOfFirst = first->getTexture("cell");
  const eng::TexturePtr cellOfSecond = second->getTexture("cell");
  first->dispose();
  EXPECT_TRUE(cellOfFirst->disposed());    // the atlas's own entries go dark...
  EXPECT_FALSE(cellOfSecond->disposed());  // ...the other atlas's draw on
  EXPECT_EQ(cellOfSecond->pixels().at(0, 0), 0x336699FFu);
  second->dispose();
  EXPECT_FALSE(second->texture()->disposed());  // the picture waits in the cache
  EXPECT_EQ(cache.decoded("png/s.png", bytes, "s"), second->texture());
}

}  // namespace

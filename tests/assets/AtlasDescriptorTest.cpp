#include <gtest/gtest.h>

#include "engine/asset/AtlasDescriptor.h"

using eng::asset::parseAtlasDescriptor;

TEST(AtlasDescriptor, ReadsRegionsFramesAndPivots) {
  auto atlas = parseAtlasDescriptor(R"(<?xml version="1.0"?>
<TextureAtlas imagePath="chars.png">
  <SubTexture name="ok_btn" x="0" y="0" width="180" height="80"/>
  <SubTexture name="tobo_10000" x="190" y="0" width="150" height="170"
              frameX="-4" frameY="-2" frameWidth="160" frameHeight="176" pivotX="80" pivotY="170"/>
  <SubTexture name="half" x="1.5" y=" 2 " width="3" height="4" pivotX="-7.25"/>
</TextureAtlas>)");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->imagePath, "chars.png");
  ASSERT_EQ(atlas->subTextures.size(), 3u);
  const auto& ok = atlas->subTextures[0];
  EXPECT_EQ(ok.name, "ok_btn");
  EXPECT_EQ(ok.region.width, 180);
  EXPECT_FALSE(ok.frame);
  EXPECT_FALSE(ok.hasPivot);
  const auto& tobo = atlas->subTextures[1];
  EXPECT_EQ(tobo.region.x, 190);
  ASSERT_TRUE(tobo.frame);
  EXPECT_EQ(tobo.frame->x, -4);
  EXPECT_EQ(tobo.frame->height, 176);
  EXPECT_TRUE(tobo.hasPivot);
  EXPECT_EQ(tobo.pivotX, 80);
  EXPECT_EQ(tobo.pivotY, 170);
  const auto& half = atlas->subTextures[2];
  EXPECT_FLOAT_EQ(half.region.x, 1.5f);
  EXPECT_FLOAT_EQ(half.region.y, 2.f);
  EXPECT_FLOAT_EQ(half.pivotX, -7.25f);
  EXPECT_FLOAT_EQ(half.pivotY, 0.f);
}

TEST(AtlasDescriptor, RefusesBrokenDescriptors) {
  const char* cases[] = {
      "",
      "<TextureAtlas>",                                    // not closed
      "<Atlas><SubTexture name='a'/></Atlas>",             // wrong root
      "<TextureAtlas><SubTexture x='0'/></TextureAtlas>",  // no name
      "<TextureAtlas><SubTexture name='a' x='ten'/></TextureAtlas>",
      "<TextureAtlas><SubTexture name='a' width='-3'/></TextureAtlas>",
      "<TextureAtlas><SubTexture name='a' width='3' frameWidth='nan'/></TextureAtlas>",
      "<TextureAtlas><SubTexture name='a' pivotY='1e999'/></TextureAtlas>",
  };
  for (const char* xml : cases) {
    std::string error;
    EXPECT_FALSE(parseAtlasDescriptor(std::string_view(xml), &error)) << xml;
    EXPECT_FALSE(error.empty()) << xml;
  }
}

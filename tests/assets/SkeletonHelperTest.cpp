#include <gtest/gtest.h>

#include "AtlasFixtures.h"
#include "LogCapture.h"
#include "OsScope.h"
#include "TempPackage.h"
#include "engine/asset/BatchLoader.h"
#include "engine/render/RenderTexture.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/toolkit/asset/SkeletonHelper.h"

using pairora::AssetFileName;
using pairora::SkeletonHelper;
using UrlVars = std::vector<SkeletonHelper::UrlVar>;

namespace {

// A logo that drops 100 pixels and turns 90 degrees in 10 frames, then stays; labels at 5 and 20.
const char* kLogoSkeleton = R"(<skeleton name="title_logo" frameRate="30">
  <armature name="title_logo">
    <bone name="root"/>
    <bone name="logo" parent="root" x="20" y="-100"/>
    <bone name="shine" parent="logo" x="10"/>
    <slot name="back" bone="logo" z="0"><display texture="logo_back" pivotX="4" pivotY="4"/></slot>
    <slot name="shine" bone="shine" z="1"><display texture="logo_shine"/></slot>
    <slot name="lost" bone="root" z="2"><display texture="not_in_atlas"/></slot>
    <animation name="0" duration="20" loop="1">
      <timeline bone="logo">
        <frame duration="10" y="0" tween="1"/>
        <frame duration="10" y="100" rotation="90"/>
      </timeline>
      <timeline slot="shine">
        <frame duration="10" alpha="0" tween="1"/>
        <frame duration="10" alpha="1"/>
      </timeline>
      <label frame="5" name="mid"/>
      <label frame="20" name="end"/>
    </animation>
    <animation name="spin" duration="30" loop="0">
      <timeline bone="root">
        <frame duration="30" rotation="0" tween="1"/>
        <frame duration="0" rotation="360"/>
      </timeline>
      <label frame="0" name="start"/>
    </animation>
  </armature>
</skeleton>)";

void writeLogoPackage(const TempPackage& pkg, const std::string& base, const std::string& ext,
                      const std::string& skeletonPath, const std::string& texturePath) {
  auto subs = fixtures::row({"logo_back", "logo_shine"});
  fixtures::writeAtlas(pkg, base, "title_logo", ext, subs, texturePath);
  pkg.write(skeletonPath, kLogoSkeleton);
}

int loadNow(SkeletonHelper& helper, const std::vector<std::string>& files) {
  int done = 0;
  helper.loadAssets([&] { ++done; }, files);
  EXPECT_EQ(done, 0) << "completed inside loadAssets";
  eng::asset::pumpLoads();
  return done;
}

}  // namespace

TEST(SkeletonHelper, PackageFilesFollowTheNamingRules) {
  struct Case {
    const char* file;
    const char* os;
    double scale;
    UrlVars expected;
  };
  const Case cases[] = {
      {"title_logo.png",
       "Windows",
       1,
       {{"/png/title_logo.png", "title_logo"},
        {"/png/title_logo_skeleton.xml", "title_logo.skeleton"},
        {"/png/title_logo_texture.xml", "title_logo.texture"}}},
      {"title_logo.png",
       "iPhone OS",
       2,
       {{"/png/title_logo.png", "title_logo"},
        {"/png/title_logo_skeleton.xml", "title_logo.skeleton"},
        {"/png/title_logo_texture.xml", "title_logo.texture"}}},
      {"s_npc_tobo.atf",
       "Linux",
       1,
       {{"/atf.e/s_npc_tobo.atf", "s_npc_tobo"},
        {"/atf.e/s_npc_tobo_skeleton.xml", "s_npc_tobo.skeleton"},
        {"/atf.e/s_npc_tobo_texture.xml", "s_npc_tobo.texture"}}},
      {"gameEffect.atf",
       "iPhone OS",
       1,
       {{"/atf.p/gameEffect.atf", "gameEffect"},
        {"/atf.p/gameEffect/skeleton.xml", "gameEffect.skeleton"},
        {"/atf.p/gameEffect/texture.xml", "gameEffect.texture"}}},
      {"gameEffect.atf",
       "Windows",
       1,
       {{"/atf.d/gameEffect.atf", "gameEffect"},
        {"/atf.d/gameEffect/skeleton.xml", "gameEffect.skeleton"},
        {"/atf.d/gameEffect/texture.xml", "gameEffect.texture"}}},
      {"gameEffect.atf",
       "Linux",
       0.5,
       {{"/atf.e/gameEffect.atf", "gameEffect"},
        {"/atf.e/gameEffect/skeleton.1.xml", "gameEffect.skeleton"},
        {"/atf.e/gameEffect/texture.xml", "gameEffect.texture"}}},
      {"s_npc_kemi.atf",
       "Linux",
       0.5,
       {{"/atf.e/s_npc_kemi.atf", "s_npc_kemi"},
        {"/atf.e/s_npc_kemi_skeleton_1.xml", "s_npc_kemi.skeleton"},
        {"/atf.e/s_npc_kemi_texture.xml", "s_npc_kemi.texture"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SkeletonHelper::packageFiles(AssetFileName::parse(c.file), c.os, c.scale), c.expected)
        << c.file << " on " << c.os;
}

TEST(SkeletonHelper, LoadsAPlainPackageAndBuildsItsArmature) {
  TempPackage pkg;
  writeLogoPackage(pkg, "png", "png", "/png/title_logo_skeleton.xml",
                   "/png/title_logo_texture.xml");
  SkeletonHelper helper;
  LogCapture log;
  ASSERT_EQ(loadNow(helper, {"title_logo.png"}), 1);
  // The batch empties itself before the completion.
  ASSERT_TRUE(helper.loader());
  EXPECT_EQ(helper.loader()->size(), 0u);
  EXPECT_TRUE(helper.factory().getSkeletonData("title_logo"));
  auto logo = helper.factory().buildArmature("title_logo");
  ASSERT_TRUE(logo);
  auto back = logo->slotImage("back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->texture()->name(), "logo_back");
  EXPECT_EQ(back->texture()->pixels().at(0, 0), fixtures::colourOf("logo_back"));
  EXPECT_FALSE(logo->slotImage("lost"));
  EXPECT_EQ(log.count("not_in_atlas"), 1u);
  EXPECT_EQ(logo->numChildren(), 2);
  EXPECT_FALSE(helper.factory().buildArmature("ready_bg"));

  helper.dispose();
  EXPECT_FALSE(helper.factory().getSkeletonData("title_logo"));
  EXPECT_TRUE(back->texture()->disposed() || back->texture()->pixels().empty());
  ASSERT_EQ(loadNow(helper, {"title_logo.png"}), 1);
  EXPECT_TRUE(helper.factory().buildArmature("title_logo"));
}

TEST(SkeletonHelper, LoadsCompressedPackagesFromTheirFolders) {
  TempPackage pkg;
  writeLogoPackage(pkg, "atf.e", "atf", "/atf.e/title_logo/skeleton.xml",
                   "/atf.e/title_logo/texture.xml");
  OsScope os("Linux");
  SkeletonHelper helper;
  ASSERT_EQ(loadNow(helper, {"title_logo.atf"}), 1);
  auto logo = helper.factory().buildArmature("title_logo", "title_logo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->slotImage("shine")->texture()->pixels().at(2, 2),
            fixtures::colourOf("logo_shine"));
}

TEST(SkeletonHelper, APackageThatCannotLoadNeverCompletes) {
  TempPackage pkg;
  writeLogoPackage(pkg, "png", "png", "/png/title_logo_skeleton.xml",
                   "/png/title_logo_texture.xml");
  pkg.write("/png/bad_skeleton.xml", "<skeleton><armature/></skeleton>");
  pkg.write("/png/bad_texture.xml", "<TextureAtlas/>");
  pkg.write("/png/bad.png", fixtures::png(fixtures::picture({}, 4, 4)));
  for (const char* broken : {"missing.png", "bad.png"}) {
    SkeletonHelper helper;
    LogCapture log;
    EXPECT_EQ(loadNow(helper, {"title_logo.png", broken}), 0) << broken;
    EXPECT_EQ(log.lines.size(), 1u) << broken;
    // What could be read is still there.
    EXPECT_TRUE(helper.factory().getSkeletonData("title_logo")) << broken;
  }
}

TEST(SkeletonHelper, LoadBynariesCompletesTheBatchOnAFrame) {
  TempPackage pkg;
  pkg.write("/png/a.png", fixtures::png(fixtures::picture({}, 2, 2)));
  pkg.write("/data/b.bin", "bytes");
  SkeletonHelper helper;
  int done = 0;
  helper.loadBynaries({{"/png/a.png", "a"}, {"/data/b.bin", "b"}}, [&] { ++done; });
  EXPECT_EQ(done, 0);
  eng::asset::pumpLoads();
  EXPECT_EQ(done, 1);
  ASSERT_TRUE(helper.loader());
  EXPECT_EQ(helper.loader()->get("a")->kind, eng::asset::LoadedFile::Kind::Image);
  EXPECT_EQ(helper.loader()->get("b")->kind, eng::asset::LoadedFile::Kind::Bytes);
}

// The runtime, driven by the skeleton clock: bones go where the keyframes put them.
TEST(Armature, PlaysOnTheSkeletonClockAndPutsBonesOnTheirKeyframes) {
  TempPackage pkg;
  writeLogoPackage(pkg, "png", "png", "/png/title_logo_skeleton.xml",
                   "/png/title_logo_texture.xml");
  SkeletonHelper helper;
  ASSERT_EQ(loadNow(helper, {"title_logo.png"}), 1);
  auto logo = helper.factory().buildArmature("title_logo");
  ASSERT_TRUE(logo);
  std::vector<std::string> events;
  logo->setOnLabel([&](const std::string& l) { events.push_back(l); });
  logo->setOnComplete([&] { events.push_back("complete"); });
  auto& clock = eng::skeleton::clock();
  clock.add(logo);

  // Rest pose before playing.
  EXPECT_EQ(logo->bonePosition("logo"), eng::Point(20, -100));
  ASSERT_TRUE(logo->play("0"));
  EXPECT_FALSE(logo->play("none"));
  EXPECT_EQ(logo->currentAnimation(), "0");
  struct Step {
    double seconds;  // advance by
    float logoY, shineX, shineY, shineAlpha;
  };
  // 30 frames per second: 1/6 s is 5 frames.
  const Step steps[] = {
      {1.0 / 6, -50, 27.0711f, -42.9289f, 0.5f},  // halfway down and turned 45 degrees
      {1.0 / 6, 0, 20, 10, 1.0f},  // frame 10: turned 90 degrees, the shine now hangs below
      {1.0 / 6, 0, 20, 10, 1.0f},  // holds (no tween on the last frame)
  };
  for (const auto& s : steps) {
    clock.advanceTime(s.seconds);
    const eng::Point logoAt = logo->bonePosition("logo");
    const eng::Point shineAt = logo->bonePosition("shine");
    EXPECT_NEAR(logoAt.y, s.logoY, 1e-3);
    EXPECT_NEAR(shineAt.x, s.shineX, 1e-3);
    EXPECT_NEAR(shineAt.y, s.shineY, 1e-3);
    EXPECT_NEAR(logo->slotImage("shine")->alpha(), s.shineAlpha, 1e-3);
  }
  // The picture's pivot sits on its bone.
  auto back = logo->slotImage("back");
  EXPECT_NEAR(back->x(), 20, 1e-3);
  EXPECT_NEAR(back->y(), 0, 1e-3);
  EXPECT_EQ(back->pivotX(), 4);
  EXPECT_NEAR(back->rotation(), 3.14159265f / 2, 1e-4);
  EXPECT_EQ(events, std::vector<std::string>{"mid"});
  clock.advanceTime(10);  // far past the end of its single play
  EXPECT_EQ(events, (std::vector<std::string>{"mid", "end", "complete"}));
  EXPECT_FALSE(logo->isPlaying());
  EXPECT_TRUE(logo->isComplete());
  EXPECT_EQ(logo->currentFrame(), 20);
  clock.advanceTime(1);
  EXPECT_EQ(events.size(), 3u);

  // A looping animation at ten times the speed wraps and reports its label once per turn.
  events.clear();
  ASSERT_TRUE(logo->play("spin"));
  logo->setTimeScale(10);
  clock.advanceTime(0.05);  // 15 frames: half a turn
  EXPECT_NEAR(logo->boneMatrix("root").a, -1, 1e-4);
  clock.advanceTime(0.2);  // 60 more: two more turns, 75 in all
  EXPECT_EQ(events, (std::vector<std::string>{"start", "start", "start"}));
  EXPECT_NEAR(logo->currentFrame(), 15, 1e-9);
  EXPECT_TRUE(logo->isPlaying());
  logo->stop();
  const eng::Matrix stopped = logo->boneMatrix("root");
  clock.advanceTime(1);
  EXPECT_EQ(logo->boneMatrix("root"), stopped);

  // Disposing drops it from the clock on its next turn.
  logo->dispose();
  clock.advanceTime(0.1);
  EXPECT_FALSE(clock.contains(logo.get()));
}

TEST(Armature, ACallbackMayDisposeTheArmature) {
  TempPackage pkg;
  writeLogoPackage(pkg, "png", "png", "/png/title_logo_skeleton.xml",
                   "/png/title_logo_texture.xml");
  SkeletonHelper helper;
  ASSERT_EQ(loadNow(helper, {"title_logo.png"}), 1);
  auto logo = helper.factory().buildArmature("title_logo");
  eng::Juggler clock;
  clock.add(logo);
  int completes = 0;
  logo->setOnLabel([&](const std::string&) {
    clock.remove(logo.get());
    logo->dispose();
    logo.reset();
  });
  logo->setOnComplete([&] { ++completes; });
  logo->play("0");
  clock.advanceTime(5);
  EXPECT_FALSE(logo);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(clock.size(), 0u);
}

// Drawn, the pictures sit where their bones and pivots put them, turned the bones' way.
TEST(Armature, DrawsItsSlotPicturesOnTheirBones) {
  TempPackage pkg;
  writeLogoPackage(pkg, "png", "png", "/png/title_logo_skeleton.xml",
                   "/png/title_logo_texture.xml");
  SkeletonHelper helper;
  ASSERT_EQ(loadNow(helper, {"title_logo.png"}), 1);
  auto logo = helper.factory().buildArmature("title_logo");
  ASSERT_TRUE(logo);
  const eng::Matrix place = eng::Matrix::translation(10, 110);
  auto draw = [&] {
    auto target = eng::RenderTexture::make(128, 128);
    target->draw(*logo, &place);
    return target->pixels();
  };
  const std::uint32_t back = fixtures::colourOf("logo_back"),
                      shine = fixtures::colourOf("logo_shine");
  // Rest pose (every alpha 1): the back picture (8 x 8, pivot at its centre) around the logo
  // bone (20, -100), the shine picture from its bone's origin 10 to the right.
  auto rest = draw();
  EXPECT_EQ(rest.at(30, 10), back);
  EXPECT_EQ(rest.at(35, 10) & 0xFF, 0u);
  EXPECT_EQ(rest.at(42, 12), shine);
  // Frame 10: the logo bone is at (20, 0) turned 90 degrees clockwise; the shine bone hangs
  // 10 below it and its picture's x axis points down, its y axis to the left.
  logo->play("0");
  logo->advanceTime(10.0 / 30);
  auto turned = draw();
  EXPECT_EQ(turned.at(30, 110), back);
  EXPECT_EQ(turned.at(25, 122), shine);  // picture point (2, 5)
  EXPECT_EQ(turned.at(35, 122) & 0xFF, 0u);
}

#include <gtest/gtest.h>

#include <cstdlib>

#include "AtlasFixtures.h"
#include "AudioFixtures.h"
#include "LogCapture.h"
#include "TempPackage.h"
#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Trace.h"
#include "engine/text/FontRegistry.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"

using eng::audio::SoundKind;
using pairora::GameAssetManager;
using pairora::SoundManager;

namespace {

void writeSounds(const TempPackage& pkg) {
  // Two seconds of music, looped, so every piece keeps playing through a test.
  pkg.write("/sound/sounds",
            eng::audio::SoundLibrary::write({
                {"mainBgm", {SoundKind::Music, fixtures::constantWav(88200, 3000)}},
                {"gameBgm", {SoundKind::Music, fixtures::constantWav(88200, 4000)}},
                {"click", {SoundKind::Effect, fixtures::constantWav(441, 5000)}},
            }));
}

// A fresh manager pair over a package written by the test, on the virtual clock.
class Media : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::tweens().killAll();
    GameAssetManager::current().reset();
    SoundManager::current().reset();
    writeSounds(pkg);
    bool loaded = false;
    GameAssetManager::current().loadSounds([&] { loaded = true; });
    eng::asset::pumpLoads();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    SoundManager::current().reset();
    GameAssetManager::current().reset();
    eng::tweens().killAll();
  }
  static void advance(double seconds) {
    // Frames of 1/60 s, as the frame loop runs them.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) eng::tweens().advance(1.0 / 60);
  }
  static double musicVolume() { return SoundManager::current().musicChannel()->volume(); }

  TempPackage pkg;
};

}  // namespace

TEST_F(Media, SoundsAreFoundByName) {
  auto& sm = SoundManager::current();
  auto click = sm.findSound("click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->kind(), SoundKind::Effect);
  EXPECT_EQ(sm.findSound("click"), click);  // kept in the table
  EXPECT_EQ(sm.findSound("mainBgm")->kind(), SoundKind::Music);
  EXPECT_FALSE(sm.findSound("selectWela"));
}

TEST_F(Media, ASoundLibraryThatCannotLoadNeverCompletes) {
  GameAssetManager::current().reset();
  LogCapture log;
  for (const char* content : {"", "PSND broken"}) {
    if (*content)
      pkg.write("/sound/sounds", content);
    else
      std::filesystem::remove(pkg.dir() / "sound" / "sounds");
    bool loaded = false;
    GameAssetManager::current().loadSounds([&] { loaded = true; });
    eng::asset::pumpLoads();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(GameAssetManager::current().soundLibrary());
  }
  EXPECT_EQ(log.count("/sound/sounds"), 2u);
}

TEST_F(Media, MusicFadesOutThenTheNewPieceFadesIn) {
  auto& sm = SoundManager::current();
  eng::trace::setEnabled(true);
  eng::trace::drain();
  // The first piece: the idle channel fades for a second, then the piece comes in.
  sm.playBGM("mainBgm");
  advance(0.5);
  EXPECT_EQ(sm.currentMusicName(), "");
  advance(0.5);
  EXPECT_EQ(sm.currentMusicName(), "mainBgm");
  EXPECT_DOUBLE_EQ(musicVolume(), 0);
  advance(0.5);
  EXPECT_NEAR(musicVolume(), 0.5, 1e-9);
  advance(0.5);
  EXPECT_DOUBLE_EQ(musicVolume(), 1);
  const auto mainChannel = sm.musicChannel();
  EXPECT_TRUE(mainChannel->playing());

  // The same piece again: nothing moves.
  sm.playBGM("mainBgm");
  advance(0.25);
  EXPECT_DOUBLE_EQ(musicVolume(), 1);
  EXPECT_EQ(sm.musicChannel(), mainChannel);

  // Another piece: one second out, then one second in to bgmVolume.
  sm.playBGM("gameBgm");
  struct Point {
    double after;  // seconds since playBGM
    const char* piece;
    double volume;
  };
  const Point points[] = {{0.25, "mainBgm", 0.75}, {0.75, "mainBgm", 0.25}, {1.0, "gameBgm", 0.0},
                          {1.5, "gameBgm", 0.5},   {2.0, "gameBgm", 1.0},   {3.0, "gameBgm", 1.0}};
  double at = 0;
  for (const auto& p : points) {
    advance(p.after - at);
    at = p.after;
    EXPECT_EQ(sm.currentMusicName(), p.piece) << p.after;
    EXPECT_NEAR(musicVolume(), p.volume, 1e-9) << p.after;
  }
  EXPECT_FALSE(mainChannel->playing());
  EXPECT_TRUE(sm.musicChannel()->playing());
  int musicPlays = 0;
  for (const auto& e : eng::trace::drain())
    if (e["kind"] == "sound" && e["type"] == "music") ++musicPlays;
  EXPECT_EQ(musicPlays, 2);
  eng::trace::setEnabled(false);
}

TEST_F(Media, WithMusicAtZeroANewPieceStartsAndStaysSilent) {
  auto& sm = SoundManager::current();
  sm.setBgmVolume(0);
  sm.playBGM("gameBgm");
  for (int i = 0; i < 6; ++i) {
    advance(0.5);
    EXPECT_DOUBLE_EQ(musicVolume(), 0);
  }
  EXPECT_EQ(sm.currentMusicName(), "gameBgm");
  EXPECT_TRUE(sm.musicChannel()->playing());
  // A volume given to playBGM becomes the music's level.
  sm.playBGM("mainBgm", 100000, 0.5);
  advance(2);
  EXPECT_DOUBLE_EQ(sm.bgmVolume(), 0.5);
  EXPECT_NEAR(musicVolume(), 0.5, 1e-9);
}

TEST_F(Media, AMissingPieceLeavesTheMusicSilentAndTheNameUnchanged) {
  auto& sm = SoundManager::current();
  sm.playBGM("mainBgm");
  advance(2);
  sm.playBGM("noSuchBgm");
  advance(2);
  EXPECT_EQ(sm.currentMusicName(), "mainBgm");
  EXPECT_FALSE(sm.musicChannel()->playing());
}

TEST_F(Media, FadeBgmMovesTheMusicAndItsLevel) {
  auto& sm = SoundManager::current();
  sm.playBGM("mainBgm");
  advance(2);
  int done = 0;
  sm.fadeBGM(0, [&] { ++done; });
  advance(0.5);
  EXPECT_NEAR(musicVolume(), 0.5, 1e-9);
  EXPECT_EQ(done, 0);
  advance(0.5);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(musicVolume(), 0);
  // Music switched off stays off for the next piece, and comes back with a fade to 1.
  sm.playBGM("gameBgm");
  advance(2);
  EXPECT_DOUBLE_EQ(musicVolume(), 0);
  sm.fadeBGM(1);
  advance(1);
  EXPECT_DOUBLE_EQ(musicVolume(), 1);
  EXPECT_DOUBLE_EQ(sm.bgmVolume(), 1);
  // bgmVolume applies at once.
  sm.setBgmVolume(0.25);
  EXPECT_DOUBLE_EQ(musicVolume(), 0.25);
}

TEST_F(Media, AChangeCutShortByKillingEveryTweenRecovers) {
  auto& sm = SoundManager::current();
  sm.playBGM("mainBgm");
  advance(2);
  sm.playBGM("gameBgm");
  advance(0.5);
  eng::tweens().killAll();  // a page closing in the middle of the change
  sm.playBGM("mainBgm");    // still the current piece: it comes back up
  advance(1);
  EXPECT_EQ(sm.currentMusicName(), "mainBgm");
  EXPECT_DOUBLE_EQ(musicVolume(), 1);
}

TEST_F(Media, EffectsPlayAtTheEffectVolumeAndOverlap) {
  auto& sm = SoundManager::current();
  eng::trace::setEnabled(true);
  eng::trace::drain();
  auto first = sm.playEffect("click");
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->volume(), 1);
  sm.setSoundEffectVolume(0.3);
  EXPECT_DOUBLE_EQ(first->volume(), 1);  // only later plays
  auto second = sm.playEffect("click", false, 1, -0.5);
  EXPECT_NE(second, first);
  EXPECT_DOUBLE_EQ(second->volume(), 0.3);
  EXPECT_DOUBLE_EQ(second->panning(), -0.5);
  EXPECT_EQ(sm.effectChannel("click"), second);
  auto third = sm.playEffect("click", true, 100);
  EXPECT_FALSE(second->playing());
  EXPECT_TRUE(third->playing());
  EXPECT_FALSE(sm.playEffect("noSuchEffect"));
  const auto events = eng::trace::drain();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) {
    EXPECT_EQ(e["name"], "click");
    EXPECT_EQ(e["type"], "effect");
  }
  eng::trace::setEnabled(false);
}

TEST_F(Media, SharedAtlasesLoadTogetherOnceAndThenAtOnce) {
  fixtures::writeAtlas(pkg, "png", "item_new", "png",
                       fixtures::row({"item_101", "characterIcon_1"}));
  fixtures::writeAtlas(pkg, "png", "default_asset", "png",
                       fixtures::row({"ok_btn", "yes_btn", "mid_coin"}));
  auto& am = GameAssetManager::current();
  int first = 0, replaced = 0;
  am.loadAssets([&] { ++replaced; });
  am.loadAssets([&] { ++first; });  // while loading: the latest completion is kept
  EXPECT_FALSE(am.loadComplete());
  eng::asset::pumpLoads();
  EXPECT_TRUE(am.loadComplete());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(replaced, 0);
  EXPECT_TRUE(am.defaultAsset().getTexture("ok_btn"));
  EXPECT_TRUE(am.itemAssetHelper().getTexture("item_101"));
  // Again after loading: at once, without reading anything.
  std::filesystem::remove_all(pkg.dir() / "png");
  int again = 0;
  am.loadAssets([&] { ++again; });
  EXPECT_EQ(again, 1);
  EXPECT_FALSE(eng::asset::loadsPending());
}

TEST_F(Media, BackgroundSkeletonsLoadWithoutAnyoneWaiting) {
  auto bgXml = [](const std::vector<std::string>& armatures) {
    std::string xml = "<skeleton name='s' frameRate='30'>";
    for (const auto& a : armatures)
      xml += "<armature name='" + a +
             "'><bone name='root'/><slot name='sky' bone='root'><display texture='" + a +
             "_sky'/></slot><animation name='0' duration='300'/></armature>";
    return xml + "</skeleton>";
  };
  fixtures::writeAtlas(pkg, "png", "title_bg", "png", fixtures::row({"bg_sky", "ready_bg_sky"}),
                       "/png/title_bg_texture.xml");
  pkg.write("/png/title_bg_skeleton.xml", bgXml({"bg", "ready_bg"}));
  fixtures::writeAtlas(pkg, "png", "night_bg", "png", fixtures::row({"night_bg_sky"}),
                       "/png/night_bg_texture.xml");
  pkg.write("/png/night_bg_skeleton.xml", bgXml({"night_bg"}));
  auto& am = GameAssetManager::current();
  am.loadBG_2();
  eng::asset::pumpLoads();
  for (const char* name : {"bg", "night_bg", "ready_bg"}) {
    auto arm = am.bgSkeletonHelper().factory().buildArmature(name);
    ASSERT_TRUE(arm) << name;
    EXPECT_TRUE(arm->slotImage("sky")) << name;
    EXPECT_TRUE(arm->play("0"));
  }
}

TEST_F(Media, FontsAreRegisteredUnderTheirNames) {
  const std::filesystem::path face = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
  if (!std::filesystem::exists(face)) GTEST_SKIP() << "fonts-nanum is not installed";
  std::filesystem::create_directories(pkg.dir() / "fonts");
  for (const char* name : {"namsan", "gamgi", "num_2", "kor"})
    std::filesystem::copy_file(face, pkg.dir() / "fonts" / (std::string(name) + ".ttf"));
  for (const char* name : {"stroke", "plain"}) {
    pkg.write(std::string("/fonts/") + name + ".png",
              fixtures::png(fixtures::picture(fixtures::row({"A"}), 16, 16)));
    pkg.write(
        std::string("/fonts/") + name + ".fnt",
        std::string("<font><info face='") + name +
            "' size='16'/><common lineHeight='18' base='14' scaleW='16' scaleH='16' pages='1'/>"
            "<pages><page id='0' file='" +
            name +
            ".png'/></pages><chars count='1'>"
            "<char id='65' x='0' y='0' width='8' height='8' xoffset='0' yoffset='0' xadvance='9' "
            "page='0'/>"
            "</chars></font>");
  }
  eng::fonts().clear();
  bool loaded = false;
  GameAssetManager::current().loadFonts([&] { loaded = true; });
  EXPECT_FALSE(loaded);
  eng::asset::pumpLoads();
  EXPECT_TRUE(loaded);
  for (const char* name : {"stroke", "plain", "namsan", "gamgi", "num_2", "kor"})
    EXPECT_TRUE(eng::fonts().has(name)) << name;
  EXPECT_EQ(eng::fonts().fallback(), eng::fonts().find("num_2"));
  eng::fonts().clear();
}

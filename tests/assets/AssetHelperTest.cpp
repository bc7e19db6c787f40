#include <gtest/gtest.h>

#include "AtlasFixtures.h"
#include "LogCapture.h"
#include "OsScope.h"
#include "TempPackage.h"
#include "engine/asset/BatchLoader.h"
#include "engine/render/TextureData.h"
#include "game/toolkit/asset/AssetHelper.h"

using pairora::AssetFileName;
using pairora::AssetFileNameError;
using pairora::AssetHelper;

namespace {

// Loads and runs the frame that completes it; returns how often the completion ran.
int loadNow(AssetHelper& helper, const std::vector<std::string>& files) {
  int done = 0;
  helper.loadAssets([&] { ++done; }, files);
  EXPECT_EQ(done, 0) << "completed inside loadAssets";
  eng::asset::pumpLoads();
  return done;
}

}  // namespace

TEST(AssetFolders, CompressedFolderFollowsTheOperatingSystem) {
  struct Case {
    const char* os;
    const char* atf;
  };
  const Case cases[] = {
      {"Windows", "atf.d"},  {"Windows 10", "atf.d"},  {"Plan 9", "atf.d"},        {"", "atf.d"},
      {"Linux", "atf.e"},    {"Linux 3.4.0", "atf.e"}, {"iPhone OS 7.1", "atf.p"}, {"iOS", "atf.p"},
      {"Mac OS X", "atf.p"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AssetFileName::folderFor("atf", c.os), c.atf) << c.os;
    EXPECT_EQ(AssetFileName::folderFor("png", c.os), "png") << c.os;
  }
}

TEST(AssetFolders, OnlyNamePointPngOrAtfIsAllowed) {
  EXPECT_EQ(AssetFileName::parse("ready_2.png").name, "ready_2");
  EXPECT_EQ(AssetFileName::parse("tobo_3.atf").extension, "atf");
  for (const char* bad :
       {"a.b.png", "a.b.c", "noext", ".png", "a.", "a.jpg", "a.PNG", "a.png.atf"}) {
    try {
      AssetFileName::parse(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const AssetFileNameError& e) {
      EXPECT_STREQ(e.what(), "ERROR. Allowed File name is '*.png' or '*.atf'");
    }
  }
}

TEST(AssetHelper, LoadsPlainAtlasesFromPngOnEveryPlatform) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "ready_2", "png",
                       fixtures::row({"readyBtn_new.png", "startGameBtn_new"}));
  for (const char* os : {"Windows", "Linux", "iPhone OS"}) {
    OsScope scope(os);
    AssetHelper helper;
    ASSERT_EQ(loadNow(helper, {"ready_2.png"}), 1) << os;
    auto t = helper.getTexture("readyBtn_new.png");
    ASSERT_TRUE(t) << os;
    EXPECT_EQ(t->pixels().at(0, 0), fixtures::colourOf("readyBtn_new.png"));
  }
}

TEST(AssetHelper, AnAtlasPictureIsHeldOnlyAsFarDownAsItsEntriesReach) {
  // Entries in the top 8 and 12 rows of a picture 64 rows tall: the rest is not kept.
  TempPackage pkg;
  std::vector<fixtures::Sub> subs = fixtures::row({"readyBtn_new.png", "startGameBtn_new"});
  subs[1].h = 12;
  eng::Pixels px = fixtures::picture(subs, 40, 64);
  px.set(5, 40, 0xFF0000FFu);  // below every entry: never seen
  pkg.write("/png/ready_2.png", fixtures::png(px));
  pkg.write("/png/ready_2.xml", fixtures::atlasXml(subs, "ready_2.png"));
  AssetHelper helper;
  ASSERT_EQ(loadNow(helper, {"ready_2.png"}), 1);
  for (const auto& sub : subs) {
    const auto t = helper.getTexture(sub.name);
    ASSERT_TRUE(t) << sub.name;
    EXPECT_EQ(t->data()->width(), 40);
    EXPECT_EQ(t->data()->height(), 12);
    EXPECT_FLOAT_EQ(t->height(), float(sub.h));
    EXPECT_EQ(t->pixels().at(0, sub.h - 1), sub.colour()) << sub.name;
  }
}

TEST(AssetHelper, LoadsCompressedAtlasesFromThePlatformFolder) {
  TempPackage pkg;
  // The same atlas in each folder, told apart by one picture name.
  fixtures::writeAtlas(pkg, "atf.d", "tobo_3", "atf", fixtures::row({"tobo_30000", "desktop"}));
  fixtures::writeAtlas(pkg, "atf.e", "tobo_3", "atf", fixtures::row({"tobo_30000", "android"}));
  fixtures::writeAtlas(pkg, "atf.p", "tobo_3", "atf", fixtures::row({"tobo_30000", "ios"}));
  const std::pair<const char*, const char*> cases[] = {
      {"Windows", "desktop"}, {"Linux", "android"}, {"iPhone OS", "ios"}};
  for (const auto& [os, marker] : cases) {
    OsScope scope(os);
    AssetHelper helper;
    ASSERT_EQ(loadNow(helper, {"tobo_3.atf"}), 1) << os;
    EXPECT_TRUE(helper.assetManager().getTexture(marker)) << os;
    auto frame = helper.getTexture("tobo_3");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixels().at(3, 3), fixtures::colourOf("tobo_30000"));
  }
}

TEST(AssetHelper, AnAtlasIsQueuedOnlyOnce) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "ready_2", "png", fixtures::row({"a"}));
  fixtures::writeAtlas(pkg, "png", "other", "png", fixtures::row({"b"}));
  AssetHelper helper;
  // Listed twice in one call, then asked again while loading: one pair of files.
  helper.loadAssets([] {}, {"ready_2.png", "ready_2.png"});
  EXPECT_EQ(helper.assetManager().queueLength(), 0u);
  EXPECT_TRUE(helper.assetManager().isQueued("ready_2"));
  int second = 0;
  helper.loadAssets([&] { ++second; }, {"ready_2.png"});
  eng::asset::pumpLoads();
  EXPECT_EQ(second, 1);
  // Loaded already: a further call reads no file (they are gone) and still completes.
  std::filesystem::remove_all(pkg.dir() / "png" / "ready_2.png");
  std::filesystem::remove_all(pkg.dir() / "png" / "ready_2.xml");
  LogCapture log;
  EXPECT_EQ(loadNow(helper, {"ready_2.png", "other.png"}), 1);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(helper.getTexture("a"));
  EXPECT_TRUE(helper.getTexture("b"));
  EXPECT_EQ(helper.assetManager().atlasNames(), (std::vector<std::string>{"other", "ready_2"}));
}

TEST(AssetHelper, ABadNameRefusesTheWholeListBeforeQueuing) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "ok", "png", fixtures::row({"a"}));
  AssetHelper helper;
  int done = 0;
  EXPECT_THROW(helper.loadAssets([&] { ++done; }, {"ok.png", "a.b.png"}), AssetFileNameError);
  eng::asset::pumpLoads();
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(helper.assetManager().hasAtlas("ok"));
  EXPECT_FALSE(helper.assetManager().loading());
}

TEST(AssetHelper, GetTextureFallbacksInOrder) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "atlas", "png",
                       fixtures::row({"closeBtn0000", "closeBtn0001", "chargeBtn instance 1",
                                      "chargeBtn instance 10000", "star instance 10000",
                                      "moon.png instance 1", "sun.png instance 10000",
                                      "buyBtn_new.png", "char_b", "char_a", "exact", "exact0000"}));
  AssetHelper helper;
  ASSERT_EQ(loadNow(helper, {"atlas.png"}), 1);
  struct Case {
    const char* asked;
    const char* found;
  };
  const Case cases[] = {
      {"exact", "exact"},                     // 1 wins over 2
      {"closeBtn", "closeBtn0000"},           // 2
      {"chargeBtn", "chargeBtn instance 1"},  // 3 before 4
      {"star", "star instance 10000"},        // 4
      {"moon", "moon.png instance 1"},        // 5
      {"sun", "sun.png instance 10000"},      // 6
      {"char_", "char_a"},                    // 7: first in name order
      {"buyBtn_new", "buyBtn_new.png"},       // 7 / 8
      {"buyBtn_new.png", "buyBtn_new.png"},
  };
  for (const auto& c : cases) {
    auto t = helper.getTexture(c.asked);
    ASSERT_TRUE(t) << c.asked;
    EXPECT_EQ(t->name(), c.asked);  // what the driver's tree shows
    auto original = helper.assetManager().getTexture(c.found);
    ASSERT_TRUE(original);
    EXPECT_EQ(t->region(), original->region()) << c.asked;
    EXPECT_EQ(t->pixels().at(1, 1), fixtures::colourOf(c.found)) << c.asked;
  }
  EXPECT_EQ(helper.assetManager().getTexture("closeBtn0000")->name(), "closeBtn0000");
}

TEST(AssetHelper, AMissingPictureIsNoneWithOneWarningPerName) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "atlas", "png", fixtures::row({"a"}));
  AssetHelper helper;
  LogCapture log;
  EXPECT_FALSE(helper.getTexture("nothingLoadedYet"));
  ASSERT_EQ(loadNow(helper, {"atlas.png"}), 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(helper.getTexture("noSuchPicture"));
  EXPECT_EQ(log.count("'noSuchPicture'"), 1u);
  EXPECT_EQ(log.count("'nothingLoadedYet'"), 1u);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(AssetHelper, FramesComeInNameOrderAndPivotsFromTheDescriptors) {
  TempPackage pkg;
  auto subs = fixtures::row({"card_3_mc0002", "card_3_mc0000", "card_3_mc0001", "card_30_mc0000"});
  fixtures::writeAtlas(pkg, "png", "game", "png", subs);
  auto chars = fixtures::row({"tobo_1000", "tobo_10001", "kemi_1000"});
  chars[0].pivot = {40, 90};
  chars[1].pivot = {41, 91};
  chars[2].pivot = {7, 8};
  fixtures::writeAtlas(pkg, "png", "chars", "png", chars);
  AssetHelper helper;
  ASSERT_EQ(loadNow(helper, {"game.png", "chars.png"}), 1);
  std::vector<std::string> names;
  for (auto& t : helper.getTextures("card_3_mc")) names.push_back(t->name());
  EXPECT_EQ(names, (std::vector<std::string>{"card_3_mc0000", "card_3_mc0001", "card_3_mc0002"}));
  std::vector<eng::TexturePtr> result{nullptr};
  EXPECT_EQ(helper.getTextures("card_30", result).size(), 2u);  // appended after what was there
  EXPECT_TRUE(helper.getTextures("zzz").empty());
  // Descriptors in name order ("chars" before "game"), first entry containing the name.
  EXPECT_EQ(helper.getFramePivot("tobo_1"), eng::Point(40, 90));
  EXPECT_EQ(helper.getFramePivot("0001"), eng::Point(41, 91));
  EXPECT_EQ(helper.getFramePivot("kemi"), eng::Point(7, 8));
  EXPECT_EQ(helper.getFramePivot("card_3"), eng::Point(0, 0));  // found, but without a pivot
  EXPECT_EQ(helper.getFramePivot("wela"), eng::Point(0, 0));
  EXPECT_EQ(helper.getTexture("tobo_1000")->pivot(), eng::Point(40, 90));
}

TEST(AssetHelper, DisposeFreesEverythingAndLoadsAgain) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "atlas", "png", fixtures::row({"a", "b"}));
  AssetHelper helper;
  ASSERT_EQ(loadNow(helper, {"atlas.png"}), 1);
  auto kept = helper.getTexture("a");
  helper.dispose();
  EXPECT_TRUE(kept->disposed() || kept->pixels().empty());
  EXPECT_FALSE(helper.assetManager().hasAtlas("atlas"));
  EXPECT_TRUE(helper.assetManager().descriptors().empty());
  // A loading in flight is forgotten too.
  int stale = 0;
  helper.loadAssets([&] { ++stale; }, {"atlas.png"});
  helper.dispose();
  eng::asset::pumpLoads();
  EXPECT_EQ(stale, 0);
  ASSERT_EQ(loadNow(helper, {"atlas.png"}), 1);
  EXPECT_TRUE(helper.getTexture("b"));
}

TEST(AssetHelper, AnEmptyListStillCompletesOnTheNextFrame) {
  AssetHelper helper;
  EXPECT_EQ(loadNow(helper, {}), 1);
}

TEST(AssetHelper, AnAtlasThatCannotLoadNeverCompletes) {
  TempPackage pkg;
  fixtures::writeAtlas(pkg, "png", "good", "png", fixtures::row({"a"}));
  pkg.write("/png/broken.png", fixtures::png(fixtures::picture(fixtures::row({"x"}), 8, 8)));
  pkg.write("/png/broken.xml", "<TextureAtlas><SubTexture name='x'");
  struct Case {
    std::vector<std::string> files;
    const char* logged;
  };
  const Case cases[] = {{{"good.png", "missing.png"}, "missing.png"},
                        {{"broken.png"}, "broken.xml"}};
  for (const auto& c : cases) {
    AssetHelper helper;
    LogCapture log;
    EXPECT_EQ(loadNow(helper, c.files), 0);
    EXPECT_EQ(log.count(c.logged), 1u) << c.logged;
    EXPECT_FALSE(helper.assetManager().loading());
  }
}

#include <gtest/gtest.h>

#include "game/toolkit/Page.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/Application.h"
#include "engine/asset/BatchLoader.h"
#include "engine/asset/Package.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/LoaderPanel.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {
namespace {

// A package folder with one 4 x 4 atlas "box" holding the texture "box".
std::filesystem::path makePackage() {
  // One folder per process: ctest runs tests side by side.
  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("pairora_page_test_" + std::to_string(::getpid())) / "png";
  std::filesystem::create_directories(dir);
  std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  stbi_write_png((dir / "box.png").string().c_str(), 4, 4, 4, pixels.data(), 4 * 4);
  std::ofstream(dir / "box.xml")
      << R"(<TextureAtlas imagePath="box.png"><SubTexture name="box" x="0" y="0" width="4" height="4"/></TextureAtlas>)";
  // A blue 200 x 80 button face.
  std::vector<unsigned char> face;
  for (int i = 0; i < 200 * 80; ++i) face.insert(face.end(), {0x20, 0x40, 0xC0, 0xFF});
  stbi_write_png((dir / "buttons.png").string().c_str(), 200, 80, 4, face.data(), 200 * 4);
  std::ofstream(dir / "buttons.xml")
      << R"(<TextureAtlas imagePath="buttons.png"><SubTexture name="buyBtn_new.png" x="0" y="0" width="200" height="80"/></TextureAtlas>)";
  // An item atlas holding a red 40 x 40 coin icon.
  std::vector<unsigned char> coin;
  for (int i = 0; i < 40 * 40; ++i) coin.insert(coin.end(), {0xFF, 0x00, 0x00, 0xFF});
  stbi_write_png((dir / "icons.png").string().c_str(), 40, 40, 4, coin.data(), 40 * 4);
  std::ofstream(dir / "icons.xml")
      << R"(<TextureAtlas imagePath="icons.png"><SubTexture name="coinItem" x="0" y="0" width="40" height="40"/></TextureAtlas>)";
  return dir.parent_path();
}

void pumpFrames(int n) {
  for (int i = 0; i < n; ++i) eng::asset::pumpLoads();
}

struct RecordingManager : IPageManagable {
  std::vector<Page*> opened;
  void openPage(const std::shared_ptr<Page>& page) override { opened.push_back(page.get()); }
  void openWindow(const std::shared_ptr<LoaderPanel>&, std::optional<double>, std::optional<double>,
                  const std::string&, const std::string&) override {}
};

struct BackKeyPage : Page {
  BackKeyPage() : Page(1280, 720, 1280, 720) {}
  int backs = 0;
  void onKeyDown(eng::KeyboardEvent& event) override {
    if (!isBackKey(event.keyCode())) return;
    ++backs;
    consume(event);
  }
};

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::package::setRoot(makePackage()); }
  void TearDown() override { eng::package::setRoot({}); }
  std::shared_ptr<eng::Stage> stage = std::make_shared<eng::Stage>(1280, 720);
};

TEST_F(PageTest, LoadCompletesOnceAfterTheLastOfItsLists) {
  struct Case {
    Page::FileList atlases, skeletons;
    bool immediate = false;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {std::vector<std::string>{"box.png"}, std::nullopt, false},
      {std::vector<std::string>{"box.png"}, std::vector<std::string>{}, false},
      {std::vector<std::string>{}, std::vector<std::string>{}, false},
  };
  for (const Case& c : cases) {
    auto page = std::make_shared<Page>(1280, 720, 1280, 720, c.atlases, c.skeletons);
    int done = 0;
    page->load([&] { ++done; });
    EXPECT_EQ(done, c.immediate ? 1 : 0);
    pumpFrames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(page->assetHelper() != nullptr, c.atlases.has_value());
    EXPECT_EQ(page->skeletonHelper() != nullptr, c.skeletons.has_value());
  }
}

TEST_F(PageTest, AMissingFileNeverCompletes) {
  auto page = std::make_shared<Page>(1280, 720, 1280, 720,
                                     std::vector<std::string>{"box.png", "absent.png"},
                                     std::vector<std::string>{});
  int done = 0;
  page->load([&] { ++done; });
  pumpFrames(5);
  EXPECT_EQ(done, 0);
}

TEST_F(PageTest, CloseFreesTheAssetsAndChildrenButThePageLivesOn) {
  auto page = std::make_shared<Page>(1280, 720, 1280, 720, std::vector<std::string>{"box.png"});
  page->load([] {});
  pumpFrames(3);
  ASSERT_NE(page->assetHelper()->getTexture("box"), nullptr);
  stage->addChild(page);
  auto child = page->add(std::make_shared<eng::Quad>(5, 5));

  page->close();
  EXPECT_EQ(page->parent(), nullptr);
  EXPECT_TRUE(child->isDisposed());
  EXPECT_EQ(page->assetHelper()->getTexture("box"), nullptr);
  EXPECT_FALSE(page->isDisposed());

  // It can be loaded and shown again.
  page->load([] {});
  pumpFrames(3);
  EXPECT_NE(page->assetHelper()->getTexture("box"), nullptr);
}

TEST_F(PageTest, ClosingEndsWhatThePageStartedWhileShownAndNothingElse) {
  struct BusyPage : Page {
    BusyPage() : Page(1280, 720, 1280, 720) {}
    int ticks = 0, fired = 0;
    void addedToStage() override {
      Page::addedToStage();
      tweens().delayedCall(1, [this] { ++fired; });
      whileShown() += stage()->connect(eng::Event::ENTER_FRAME, [this](eng::Event&) { ++ticks; });
    }
  };
  auto page = std::make_shared<BusyPage>();
  int others = 0;
  const eng::TweenPtr other = eng::tweens().delayedCall(1, [&] { ++others; });
  stage->addChild(page);
  stage->advanceTime(0.1);
  EXPECT_EQ(page->ticks, 1);
  page->close();
  stage->advanceTime(0.1);
  eng::tweens().advance(2);
  EXPECT_EQ(page->ticks, 1);
  EXPECT_EQ(page->fired, 0);
  EXPECT_EQ(others, 1) << "tweens of other owners live on";

  stage->addChild(page);  // shown again: started afresh
  eng::tweens().advance(1);
  EXPECT_EQ(page->fired, 1);
  page->close();
}

TEST_F(PageTest, TheBackKeyIsConsumedOnlyByAPageThatHandlesIt) {
  auto plain = std::make_shared<Page>(1280, 720, 1280, 720);
  stage->addChild(plain);
  EXPECT_FALSE(stage->processKey(eng::key::BACK));
  plain->close();

  auto page = std::make_shared<BackKeyPage>();
  stage->addChild(page);
  EXPECT_TRUE(stage->processKey(eng::key::BACK));
  EXPECT_TRUE(stage->processKey(eng::key::BACKSPACE));
  EXPECT_FALSE(stage->processKey(eng::key::ENTER));
  EXPECT_EQ(page->backs, 2);

  page->close();
  EXPECT_FALSE(stage->processKey(eng::key::BACK));
  EXPECT_EQ(page->backs, 2);
  stage->addChild(page);  // shown again: hears keys again, once
  EXPECT_TRUE(stage->processKey(eng::key::BACK));
  EXPECT_EQ(page->backs, 3);
  page->close();
}

TEST_F(PageTest, NavigationNeedsALinkAndAManager) {
  auto a = std::make_shared<Page>(1280, 720, 1280, 720);
  auto b = std::make_shared<Page>(1280, 720, 1280, 720, std::nullopt, std::nullopt, a);
  a->setNextPage(b);
  RecordingManager manager;
  a->goNext();  // no manager yet
  a->setPageManagable(&manager);
  b->setPageManagable(&manager);
  a->goNext();
  b->goPrev();
  b->goNext();  // no next page
  a->goPrev();  // no previous page
  EXPECT_EQ(manager.opened, (std::vector<Page*>{b.get(), a.get()}));
}

TEST_F(PageTest, CostButtonsAreDrawnOnTheirFace) {
  eng::AppOptions options;
  options.headless = true;
  eng::Application app(options);
  ASSERT_TRUE(app.ok()) << app.error();
  AssetHelper buttons;
  buttons.loadAssets([] {}, {"buttons.png"});
  pumpFrames(3);

  EXPECT_EQ(DisplayObjectHelper::makeCostBtnTexture(buttons, "noSuchFace"), nullptr);
  for (std::optional<ItemQty> cost :
       {std::optional<ItemQty>{}, std::optional<ItemQty>{ItemQty{1, -10000}}}) {
    auto texture = DisplayObjectHelper::makeCostBtnTexture(buttons, "buyBtn_new.png", cost);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 200);
    EXPECT_EQ(texture->height(), 80);
    EXPECT_EQ(texture->pixels().at(190, 70), 0x2040C0FFu);  // the face, away from icon and amount
    texture->dispose();
  }

  // The cost's item icon comes from the item atlas handed in, centred at (42, 38) at 0.4 size.
  AssetHelper items;
  items.loadAssets([] {}, {"icons.png"});
  pumpFrames(3);
  const ItemQty coins{1, -10000};
  auto plain = DisplayObjectHelper::makeCostBtnTexture(buttons, "buyBtn_new.png", coins);
  auto withIcon = DisplayObjectHelper::makeCostBtnTexture(buttons, "buyBtn_new.png", coins, &items);
  ASSERT_NE(withIcon, nullptr);
  EXPECT_EQ(plain->pixels().at(42, 38), 0x2040C0FFu) << "no icon without the item atlas";
  EXPECT_EQ(withIcon->pixels().at(42, 38), 0xFF0000FFu);
  EXPECT_EQ(withIcon->pixels().at(20, 38), 0x2040C0FFu) << "8 units left of the centre is outside";
  for (const auto& t : {plain, withIcon}) t->dispose();
  items.dispose();
  buttons.dispose();
}

struct AtlasPanel : LoaderPanel {
  explicit AtlasPanel(std::vector<std::string> files) : LoaderPanel(100, 100, std::move(files)) {}
  int shows = 0;
  eng::TexturePtr texture;
  void show() override {
    ++shows;
    texture = assetHelper().getTexture("box");
  }
};

TEST_F(PageTest, ALoaderPanelLoadsItsAtlasesOnEveryShowingAndFreesThemOnLeaving) {
  auto panel = std::make_shared<AtlasPanel>(std::vector<std::string>{"box.png"});
  EXPECT_EQ(panel->width(), 100);
  EXPECT_EQ(LoaderPanel().width(), LoaderPanel::NO_SIZE);
  stage->addChild(panel);
  EXPECT_EQ(panel->shows, 0);  // waits for its atlas
  pumpFrames(3);
  ASSERT_EQ(panel->shows, 1);
  const eng::TexturePtr first = panel->texture;
  ASSERT_NE(first, nullptr);

  panel->close();
  EXPECT_TRUE(first->disposed());
  stage->addChild(panel);
  pumpFrames(3);
  EXPECT_EQ(panel->shows, 2);
  EXPECT_NE(panel->texture, first);

  // Taken off before its atlas arrived: nothing is shown off the stage.
  panel->close();
  stage->addChild(panel);
  panel->close();
  pumpFrames(3);
  EXPECT_EQ(panel->shows, 2);
}

TEST_F(PageTest, AWronglyNamedAtlasLeavesTheLoaderPanelEmpty) {
  auto panel = std::make_shared<AtlasPanel>(std::vector<std::string>{"a.b.png"});
  stage->addChild(panel);
  pumpFrames(3);
  EXPECT_EQ(panel->shows, 0);
  panel->close();
}

}  // namespace
}  // namespace pairora

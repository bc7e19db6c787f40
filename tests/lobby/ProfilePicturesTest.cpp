// The friends' pictures through the Graph stand-in: asked without the redirect, fetched once per
// run however many rows show them, cancelled when a row leaves while its picture is on its way,
// and nothing asked for an address without a host.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/display/Stage.h"
#include "game/lobby/ProfilePictures.h"
#include "game/ui/symbol/ProfileSymbol.h"
#include "tests/engine_services/PngBytes.h"
#include "tests/lobby/GraphStandIn.h"

namespace pairora {
namespace {

std::string pngBytes(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 120, 220, 255));
  std::string bytes = pngBytesOf(s);
  SDL_FreeSurface(s);
  return bytes;
}

class ProfilePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::AppOptions options;
    options.headless = true;
    app = std::make_unique<eng::Application>(options);
    ASSERT_TRUE(app->ok()) << app->error();
  }
  void TearDown() override { app.reset(); }

  std::shared_ptr<ProfileSymbol> symbol(const std::string& url, ProfilePictures& pictures) {
    auto s = std::make_shared<ProfileSymbol>(80, 80, url, &pictures);
    app->stage()->addChild(s);
    return s;
  }
  bool framesUntil(const std::function<bool()>& done, int limit = 120) {
    for (int i = 0; i < limit && !done(); ++i) app->advanceFrames(1);
    return done();
  }

  std::unique_ptr<eng::Application> app;
};

TEST_F(ProfilePicturesTest, APictureIsAskedWithoutTheRedirectAndFetchedOncePerRun) {
  GraphStandIn graph(pngBytes(50, 50));
  const std::string address = graph.url() + "/100001/picture?type=square";
  EXPECT_EQ(ProfilePictures::withoutRedirect(address), address + "&redirect=false");
  ProfilePictures pictures;
  auto first = symbol(address, pictures);
  auto second = symbol(address, pictures);
  first->load();
  second->load();
  first->load();  // repeated loads are harmless
  ASSERT_TRUE(framesUntil([&] { return first->loaded() && second->loaded(); }));
  EXPECT_FLOAT_EQ(first->picture()->width(), 80);
  EXPECT_EQ(graph.hits("/100001/picture"), 1);
  EXPECT_EQ(graph.hits("/pictures/100001.png"), 1);

  // Shown again (the lobby opened once more): from the cache, at once.
  first->removeFromParent();
  app->stage()->addChild(first);
  EXPECT_FALSE(first->loaded());
  first->load();
  EXPECT_TRUE(first->loaded());
  EXPECT_EQ(graph.hits("/100001/picture"), 1);
  EXPECT_EQ(pictures.fetchesStarted(), 1u);
}

TEST_F(ProfilePicturesTest, APictureOnItsWayIsCancelledWhenItsRowLeaves) {
  GraphStandIn graph(pngBytes(50, 50));
  graph.setDelay(std::chrono::milliseconds(300));
  const std::string address = graph.url() + "/100002/picture?type=square";
  ProfilePictures pictures;
  auto row = symbol(address, pictures);
  row->load();
  EXPECT_TRUE(row->loading());
  EXPECT_EQ(pictures.inFlight(), 1u);
  row->removeFromParent();
  EXPECT_FALSE(row->loading());
  EXPECT_EQ(pictures.inFlight(), 0u) << "no one waits: the transfer is dropped";
  app->advanceFrames(30);
  EXPECT_FALSE(pictures.cached(address));
  // Shown again later, it is asked afresh.
  graph.setDelay(std::chrono::milliseconds(0));
  app->stage()->addChild(row);
  row->load();
  ASSERT_TRUE(framesUntil([&] { return row->loaded(); }));
}

TEST_F(ProfilePicturesTest, NothingIsAskedForAnAddressWithoutAHost) {
  ProfilePictures pictures;
  auto row = symbol("/100003/picture?type=square", pictures);
  row->load();
  EXPECT_FALSE(row->loading());
  auto none = symbol("", pictures);
  none->load();
  EXPECT_FALSE(none->loading());
  EXPECT_EQ(pictures.fetchesStarted(), 0u);
}

}  // namespace
}  // namespace pairora

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempPackage.h"
#include "engine/app/Application.h"
#include "engine/asset/BatchLoader.h"
#include "engine/asset/Package.h"

namespace pkg = eng::package;

TEST(Package, RootChoiceOrder) {
  pkg::setRoot({});
  pkg::setDefaultRoot("/built/default");
  unsetenv("PAIRORA_PACKAGE_DIR");
  EXPECT_EQ(pkg::root(), "/built/default");
  setenv("PAIRORA_PACKAGE_DIR", "/from/env", 1);
  EXPECT_EQ(pkg::root(), "/from/env");
  pkg::setRoot("/from/option");
  EXPECT_EQ(pkg::root(), "/from/option");
  pkg::setRoot({});
  unsetenv("PAIRORA_PACKAGE_DIR");
  pkg::setDefaultRoot({});
}

TEST(Package, PathsStayInsideThePackage) {
  pkg::setRoot("/pkg");
  EXPECT_EQ(pkg::resolve("/png/ready_2.png"), std::filesystem::path("/pkg/png/ready_2.png"));
  EXPECT_EQ(pkg::resolve("sound/sounds"), std::filesystem::path("/pkg/sound/sounds"));
  EXPECT_EQ(pkg::resolve("//png/./a.xml"), std::filesystem::path("/pkg/png/a.xml"));
  for (const char* bad : {"", "/", "/../etc/passwd", "/png/../../x", "png\\a.png", "C:/x"})
    EXPECT_FALSE(pkg::resolve(bad)) << bad;
  pkg::setRoot({});
}

TEST(BatchLoader, CompletesOnTheNextFrameNeverInsideStart) {
  TempPackage p;
  p.write("/png/a.png", "PNGDATA");
  p.write("/png/a.xml", "<TextureAtlas/>");
  eng::asset::BatchLoader first, second;
  first.add("/png/a.png", "a");
  first.add("/png/a.xml", "a.xml");
  second.add("/png/missing.xml", "m");
  std::vector<std::string> events;
  std::vector<double> progress;
  first.start([&] { events.push_back("first"); }, [&](double r) { progress.push_back(r); });
  second.start([&] { events.push_back("second"); });
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(first.loading());
  EXPECT_TRUE(eng::asset::loadsPending());
  eng::asset::pumpLoads();
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));
  EXPECT_FALSE(first.loading());
  EXPECT_TRUE(first.allLoaded());
  EXPECT_EQ(first.get("a")->kind, eng::asset::LoadedFile::Kind::Image);
  EXPECT_EQ(first.get("a.xml")->kind, eng::asset::LoadedFile::Kind::Bytes);
  EXPECT_EQ(std::string(first.get("a.xml")->bytes.begin(), first.get("a.xml")->bytes.end()),
            "<TextureAtlas/>");
  EXPECT_FALSE(second.allLoaded());
  EXPECT_FALSE(second.get("m")->error.empty());
  EXPECT_FALSE(eng::asset::loadsPending());
}

TEST(BatchLoader, EmptyBatchStillWaitsForTheFrame) {
  eng::asset::BatchLoader loader;
  int done = 0;
  loader.start([&] { ++done; });
  EXPECT_EQ(done, 0);
  eng::asset::pumpLoads();
  EXPECT_EQ(done, 1);
  eng::asset::pumpLoads();
  EXPECT_EQ(done, 1);
}

TEST(BatchLoader, GoneOrClearedLoadersNeverComplete) {
  int done = 0;
  {
    eng::asset::BatchLoader loader;
    loader.start([&] { ++done; });
  }
  eng::asset::BatchLoader cleared;
  cleared.start([&] { ++done; });
  cleared.clear();
  eng::asset::pumpLoads();
  EXPECT_EQ(done, 0);
}

TEST(BatchLoader, LoadStartedInACompletionRunsOnTheFollowingFrame) {
  eng::asset::BatchLoader a, b;
  std::vector<std::string> events;
  a.start([&] {
    events.push_back("a");
    b.start([&] { events.push_back("b"); });
  });
  eng::asset::pumpLoads();
  EXPECT_EQ(events, std::vector<std::string>{"a"});
  eng::asset::pumpLoads();
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
}

TEST(BatchLoader, RestartingBeforeTheFrameCompletesOnce) {
  eng::asset::BatchLoader loader;
  int first = 0, second = 0;
  loader.start([&] { ++first; });
  loader.start([&] { ++second; });
  eng::asset::pumpLoads();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(BatchLoader, TheRunningApplicationsFramesCompleteLoads) {
  eng::Application app(eng::parseOptions(std::vector<std::string>{"--headless"}));
  ASSERT_TRUE(app.ok()) << app.error();
  eng::asset::BatchLoader loader;
  int done = 0;
  loader.start([&] { ++done; });
  EXPECT_EQ(done, 0);
  app.advanceFrames(1);
  EXPECT_EQ(done, 1);
  loader.start([&] { ++done; });
  app.advanceFrames(1);
  EXPECT_EQ(done, 2);
}

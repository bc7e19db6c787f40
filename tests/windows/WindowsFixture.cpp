#include "WindowsFixture.h"

#include <cstdlib>

#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/core/Trace.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/window/ProgressWindow.h"

namespace pairora::windows_test {

void ScriptedClient::sendBatch(const nlohmann::json& requests, Answer answered,
                               ParseFailFunc failed) {
  sent.push_back({requests, std::move(answered), std::move(failed)});
}

void ScriptedClient::succeed() {
  Sent& batch = sent.at(answered_++);
  nlohmann::json answer = nlohmann::json::array();
  for (const auto& op : batch.requests) {
    if (op.value("method", "") == "POST")
      answer.push_back({{"success", {{"objectId", op["body"].value("objectId", "Made1")}}}});
    else
      answer.push_back({{"success", {{"updatedAt", "2026-01-01T00:00:00.000Z"}}}});
  }
  batch.answered(answer);
}

void ScriptedClient::fail() {
  Sent& batch = sent.at(answered_++);
  ParseFailure failure;
  failure.reason = ParseFailure::Reason::TimedOut;
  failure.path = "/1/batch/";
  batch.failed(failure);
}

const nlohmann::json& ScriptedClient::lastBody() const {
  return sent.back().requests.back().at("body");
}

std::unique_ptr<eng::Application>& WindowsTest::app() {
  static std::unique_ptr<eng::Application> application;
  return application;
}

namespace {

// The application ends with the test run, before the statics it uses at shutdown (the stores).
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { WindowsTest::endApplication(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);  // gtest owns it

}  // namespace

void WindowsTest::endApplication() { app().reset(); }

void WindowsTest::SetUpTestSuite() {
  if (!app()) {
    eng::AppOptions options;
    options.headless = true;
    app() = std::make_unique<eng::Application>(options);
  }
  ASSERT_TRUE(app()->ok()) << app()->error();
  // The fonts, the shared atlases and the sounds, loaded once as start-up and the title page
  // load them.
  bool fonts = false;
  bool atlases = false;
  bool sounds = false;
  GameAssetManager::current().loadFonts([&fonts] { fonts = true; });
  GameAssetManager::current().loadAssets([&atlases] { atlases = true; });
  GameAssetManager::current().loadSounds([&sounds] { sounds = true; });
  for (int i = 0; i < 50 && !(fonts && atlases && sounds); ++i) eng::asset::pumpLoads();
  ASSERT_TRUE(fonts);
  ASSERT_TRUE(atlases);
  ASSERT_TRUE(sounds);
}

void WindowsTest::TearDownTestSuite() {}

void WindowsTest::SetUp() {
  eng::tweens().killAll();
  EventManager::current().removeAllTarget();
  Viewport::set(1280, 720);
  stage = app()->stage();
  main = stage->addChild(std::make_shared<eng::Sprite>());
  ui.reset();
  ui.setOpensFirstPage(false);
  ui.start(*main);
  page = std::make_shared<Page>(1280, 720, 1280, 720);
  ui.openPage(page);
  eng::trace::setEnabled(true);
  eng::trace::drain();
  client = std::make_shared<ScriptedClient>();
  queue = std::make_shared<SaveQueue>(client);
}

void WindowsTest::TearDown() {
  GameManager::current().setMe(nullptr);
  me.reset();
  ui.reset();
  stage->removeChildren(0, -1, true);
  eng::tweens().killAll();
  GameManager::current().animationClock().purge();
  SoundManager::current().reset();
  eng::trace::setEnabled(false);
  eng::trace::drain();
}

std::shared_ptr<FacebookMe> WindowsTest::signIn() {
  me = FacebookMe::makeFirstRun("Player1");
  me->set_user_id("user-1");
  GameManager::current().setMe(me);
  me->setSaveQueue(queue);
  return me;
}

void WindowsTest::shot(const std::string& name) {
  const char* folder = std::getenv("PAIRORA_WINDOW_SHOTS");
  if (!folder || !*folder) return;
  std::string error;
  EXPECT_TRUE(app()->saveScreenshot(std::string(folder) + "/" + name + ".png", &error)) << error;
}

void WindowsTest::step(double dt) {
  eng::asset::pumpLoads();
  eng::advanceClock(dt);
  eng::timers().advance(dt);
  eng::tweens().advance(dt);
  stage->advanceTime(dt);
  GameManager::current().animationClock().advanceTime(dt);
}

void WindowsTest::run(double seconds) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) step(1.0 / 60);
}

void WindowsTest::tap(float x, float y) {
  stage->processTouch(1, eng::TouchPhase::Began, x, y);
  stage->processTouch(1, eng::TouchPhase::Ended, x, y);
}

void WindowsTest::tapOn(const eng::DisplayObject& object) {
  const eng::Rect bounds = object.getBounds(nullptr);
  tap(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
}

void WindowsTest::drag(float x0, float y0, float x1, float y1, int moves) {
  stage->processTouch(1, eng::TouchPhase::Began, x0, y0);
  step(1.0 / 60);
  for (int i = 1; i <= moves; ++i) {
    const float f = float(i) / float(moves);
    stage->processTouch(1, eng::TouchPhase::Moved, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
    step(1.0 / 60);
  }
  stage->processTouch(1, eng::TouchPhase::Ended, x1, y1);
}

std::vector<Window*> WindowsTest::windows() const {
  std::vector<Window*> out;
  for (const auto& child : ui.windowContainer()->children())
    if (auto* window = dynamic_cast<Window*>(child.get())) out.push_back(window);
  return out;
}

Window* WindowsTest::topWindow() const {
  const auto all = windows();
  return all.empty() ? nullptr : all.back();
}

bool WindowsTest::progressShown() const {
  for (Window* w : windows())
    if (w == static_cast<Window*>(ui.progressWindow().get())) return !w->closing();
  return false;
}

eng::DisplayObject* WindowsTest::find(const eng::DisplayObject& root, const std::string& name) {
  const auto* container = dynamic_cast<const eng::DisplayObjectContainer*>(&root);
  if (!container) return nullptr;
  for (const auto& child : container->children()) {
    if (child->name() == name) return child.get();
    if (auto* found = find(*child, name)) return found;
  }
  return nullptr;
}

std::vector<std::string> WindowsTest::effects() {
  std::vector<std::string> names;
  for (const auto& e : eng::trace::drain())
    if (e.value("kind", "") == "sound" && e.value("type", "") == "effect")
      names.push_back(e.value("name", ""));
  return names;
}

}  // namespace pairora::windows_test

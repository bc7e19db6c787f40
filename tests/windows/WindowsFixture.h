#pragma once
// The lobby's windows on the screen manager's window layer over a page of the test's own, with
// the built package's atlases, fonts and sounds, on the virtual clocks (loads, tweens, timers,
// the animation clock). The signed-in player saves through a save queue whose backend answers
// when the test says so.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "game/log/FacebookMe.h"
#include "game/manager/UIManager.h"
#include "game/parse/BatchClient.h"
#include "game/parse/SaveQueue.h"
#include "game/toolkit/Page.h"
#include "game/ui/window/Window.h"

namespace pairora::windows_test {

// Holds every batch until the test answers it.
class ScriptedClient : public BatchClient {
 public:
  struct Sent {
    nlohmann::json requests;
    Answer answered;
    ParseFailFunc failed;
  };
  void sendBatch(const nlohmann::json& requests, Answer answered, ParseFailFunc failed) override;
  void reportUnhandled(const ParseFailure& failure) override { unhandled.push_back(failure); }

  // Answers the oldest batch not yet answered with success for every operation.
  void succeed();
  // Fails the oldest batch not yet answered.
  void fail();
  std::size_t unanswered() const { return sent.size() - answered_; }
  // The body of the last operation sent.
  const nlohmann::json& lastBody() const;

  std::vector<Sent> sent;
  std::vector<ParseFailure> unhandled;

 private:
  std::size_t answered_ = 0;
};

class WindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A first-run player with a backend id, signed in and saving through the scripted client.
  std::shared_ptr<FacebookMe> signIn();

  // With PAIRORA_WINDOW_SHOTS naming a folder, the screen as NAME.png in it (a look at layouts).
  void shot(const std::string& name);
  // One frame of dt seconds on every clock; run() splits a time into frames of 1/60 s.
  void step(double dt);
  void run(double seconds);
  void tap(float x, float y);
  void tapOn(const eng::DisplayObject& object);
  // A drag from one point to another in `moves` steps, one frame each.
  void drag(float x0, float y0, float x1, float y1, int moves = 6);

  // The windows on the window layer, bottom first.
  std::vector<Window*> windows() const;
  Window* topWindow() const;
  template <class W>
  W* top() const {
    return dynamic_cast<W*>(topWindow());
  }
  // The progress window is up (not in its closing fade).
  bool progressShown() const;
  // A descendant of `root` named `name` (depth first), or null.
  static eng::DisplayObject* find(const eng::DisplayObject& root, const std::string& name);
  // The effects played since the last call, by name.
  static std::vector<std::string> effects();

  // Headless: the cost buttons are drawn into render textures.
  static std::unique_ptr<eng::Application>& app();

 public:
  static void endApplication();

 protected:
  UIManager& ui = UIManager::current();
  std::shared_ptr<eng::Stage> stage;
  std::shared_ptr<eng::Sprite> main;
  std::shared_ptr<Page> page;
  std::shared_ptr<ScriptedClient> client;
  std::shared_ptr<SaveQueue> queue;
  std::shared_ptr<FacebookMe> me;
};

}  // namespace pairora::windows_test

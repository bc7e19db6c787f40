#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/display/KeyboardEvent.h"
#include "engine/display/TouchEvent.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "tests/engine_app/PictureServer.h"
#include "tests/engine_services/PngBytes.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct SceneRun {
  int exitCode = -1;
  std::vector<json> answers;
  std::string errors;  // standard error
};

// Runs the scene under the driver with `lines` on its standard input.
SceneRun runScene(const std::vector<std::string>& lines, const std::string& extraArgs = "") {
  const fs::path dir = fs::temp_directory_path() / ("driver_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream in(dir / "in.txt");
    for (const auto& l : lines) in << l << "\n";
  }
  const std::string command = std::string(DRIVER_SCENE) + " --driver --seed 7 " + extraArgs +
                              " < " + (dir / "in.txt").string() + " > " +
                              (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
  const int status = std::system(command.c_str());
  SceneRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(dir / "out.txt");
  for (std::string line; std::getline(out, line);) {
    json j = json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
    run.answers.push_back(j);
  }
  out.close();
  std::stringstream errors;
  errors << std::ifstream(dir / "err.txt").rdbuf();
  run.errors = errors.str();
  fs::remove_all(dir);
  return run;
}

const json* node(const json& tree, const std::string& name) {
  for (const auto& n : tree["nodes"]) {
    if (n["name"] == name) return &n;
  }
  return nullptr;
}

TEST(DriverTest, DrivesTheSceneThroughStandardInputAndOutput) {
  const std::string shot =
      (fs::temp_directory_path() / ("driver_shot_" + std::to_string(::getpid()) + ".png")).string();
  const SceneRun run = runScene({
      R"({"cmd":"tree"})",
      R"({"cmd":"advance","seconds":1})",
      R"({"cmd":"tap","x":640,"y":540})",
      "hello",
      R"({"cmd":"dance"})",
      "",
      R"({"cmd":"tree"})",
      R"({"cmd":"shot","path":")" + shot + R"("})",
      R"({"cmd":"trace"})",
      R"({"cmd":"key","code":8})",
      R"({"cmd":"trace"})",
  });
  EXPECT_EQ(run.exitCode, 0);          // the end of input ends the run cleanly
  ASSERT_EQ(run.answers.size(), 10u);  // one answer per command; the blank line is none
  for (std::size_t i : {0u, 1u, 2u, 5u, 6u, 7u, 8u, 9u}) EXPECT_EQ(run.answers[i]["ok"], true) << i;
  EXPECT_EQ(run.answers[3]["ok"], false);
  EXPECT_EQ(run.answers[4]["ok"], false);
  EXPECT_NE(run.answers[4]["error"].get<std::string>().find("dance"), std::string::npos);

  // The tree: stage first, then every object in drawing order with its design-canvas bounds.
  const json& before = run.answers[0];
  EXPECT_EQ(before["nodes"][0]["type"], "Stage");
  EXPECT_TRUE(before["nodes"][0]["parent"].is_null());
  const json* box = node(before, "box");
  const json* greeting = node(before, "greeting");
  const json* ok = node(before, "ok");
  ASSERT_TRUE(box && greeting && ok);
  EXPECT_EQ((*box)["type"], "Image");
  EXPECT_EQ((*box)["texture"], "red_box");
  EXPECT_EQ((*box)["x"], 100);
  EXPECT_EQ((*box)["w"], 100);
  EXPECT_EQ((*box)["h"], 50);
  EXPECT_EQ((*greeting)["type"], "Greeting");  // the most derived class
  EXPECT_EQ((*greeting)["text"], "안녕 Pairora");
  EXPECT_EQ((*ok)["type"], "Button");
  EXPECT_EQ((*ok)["enabled"], true);
  EXPECT_EQ((*ok)["texture"], "ok_btn");
  EXPECT_EQ((*ok)["visible"], true);
  EXPECT_EQ((*ok)["alpha"], 1);
  EXPECT_EQ((*ok)["parent"], (*box)["parent"]);
  const json* off = node(before, "off");
  ASSERT_TRUE(off);
  EXPECT_EQ((*off)["enabled"], false);
  EXPECT_EQ((*off)["alpha"], 0.5);  // as drawn: faded while disabled

  // Virtual time: one second, then the tap's frame.
  EXPECT_DOUBLE_EQ(run.answers[1]["time"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(run.answers[2]["time"].get<double>(), 61.0 / 60.0);

  // After the tap and a second of tweening.
  const json& after = run.answers[5];
  EXPECT_EQ((*node(after, "greeting"))["text"], "pressed");
  EXPECT_EQ((*node(after, "box"))["x"], 200);
  EXPECT_EQ((*node(after, "box"))["id"], (*box)["id"]);  // ids stay with their objects

  // The screenshot: the stage's size, the red box where the tree says it is.
  EXPECT_EQ(run.answers[6]["width"], 1280);
  EXPECT_EQ(run.answers[6]["height"], 720);
  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 1280);
  EXPECT_EQ(png->h, 720);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  auto at = [rgba](int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(250, 125), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(640, 540), (std::array<int, 3>{0x20, 0x40, 0xFF}));
  EXPECT_EQ(at(50, 50), (std::array<int, 3>{0, 0, 0}));
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
  fs::remove(shot);

  // The trace: the button's event at the tap's end, then cleared.
  const json& events = run.answers[7]["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["kind"], "page");
  EXPECT_EQ(events[0]["name"], "Pressed");
  EXPECT_DOUBLE_EQ(events[0]["t"].get<double>(), 61.0 / 60.0);
  EXPECT_EQ(run.answers[8]["prevented"], true);
  ASSERT_EQ(run.answers[9]["events"].size(), 1u);
  EXPECT_EQ(run.answers[9]["events"][0]["kind"], "key");
}

TEST(DriverTest, DesignUnitsHoldOnASmallerStageAndTheBackKeyQuits) {
  const SceneRun run =
      runScene({R"({"cmd":"tree"})", R"({"cmd":"tap","x":640,"y":540})", R"({"cmd":"trace"})",
                R"({"cmd":"key","code":16777238})", R"({"cmd":"tree"})"},
               "--size 640x360");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.answers.size(), 4u);  // nothing is read after the application quit
  const json* box = node(run.answers[0], "box");
  ASSERT_TRUE(box);
  EXPECT_EQ((*box)["x"], 100);
  EXPECT_EQ((*box)["w"], 100);
  EXPECT_EQ(run.answers[2]["events"].size(), 1u);  // the tap at design units hit the button
  EXPECT_EQ(run.answers[3]["prevented"], false);
  EXPECT_EQ(run.answers[3]["quit"], true);
}

TEST(DriverTest, RefusesBadInputBrieflyAndGoesOn) {
  const fs::path cut = fs::temp_directory_path() / ("driver_cut_" + std::to_string(::getpid()));
  struct Case {
    std::string line;
    std::string error;  // a piece of the answer's error
  } cases[] = {
      {R"({"cmd":"shot","path":"/dev/full"})", "cannot write /dev/full"},
      {R"({"cmd":"shot","path":")" + cut.string() + R"(\u0000.png"})", "NUL character"},
      {std::string(R"({"cmd":"tree"})") + '\0' + "junk", "NUL byte"},
      {R"({"cmd":"tap","x":1e300,"y":1})", "\"x\" and \"y\" must be numbers from"},
      {R"({"cmd":"touch","phase":"began","x":1,"y":-1e300})", "\"x\" and \"y\""},
      {R"({"cmd":"advance","seconds":86400})", "limited to 36000 frames"},
      {R"({"cmd":")" + std::string(60000, 'z') + R"("})", "unknown command \"zzz"},
      {R"({"cmd":")" + std::string(1 << 20, 'z') + R"("})", "at most 65536 bytes"},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  lines.push_back(R"({"cmd":"advance","seconds":600})");  // the largest advance
  const SceneRun run = runScene(lines);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.answers.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const json& a = run.answers[i];
    EXPECT_EQ(a["ok"], false) << i;
    const std::string error = a.value("error", "");
    EXPECT_NE(error.find(cases[i].error), std::string::npos) << i << ": " << error;
    EXPECT_LT(a.dump().size(), 200u) << i;  // only a short prefix of the input comes back
  }
  EXPECT_FALSE(fs::exists(cut));  // nothing was written under the cut-off name
  EXPECT_EQ(run.answers.back()["ok"], true);
  EXPECT_DOUBLE_EQ(run.answers.back()["time"].get<double>(), 600.0);
}

TEST(DriverTest, WhatThrowsInsideAFrameFailsTheCommandOrItsCallbackNeverTheRun) {
  // The boom button at design (100, 600), 100 x 40; the key "t" starts a delayed call and a timer
  // that throw.
  const SceneRun run = runScene({R"({"cmd":"tap","x":150,"y":620})", R"({"cmd":"tree"})",
                                 R"({"cmd":"key","code":116})", R"({"cmd":"advance","seconds":1})",
                                 R"({"cmd":"tree"})"});
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.answers.size(), 5u);
  // A touch handler that throws: the command failed, the run goes on.
  EXPECT_EQ(run.answers[0]["ok"], false);
  EXPECT_EQ(run.answers[0].value("error", ""), "the command failed: boom");
  EXPECT_EQ(run.answers[1]["ok"], true);
  // A delayed call and a timer that throw end only themselves: logged, the frames go on.
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(run.answers[i]["ok"], true) << i;
  EXPECT_NE(run.errors.find("a delayed call failed: bang"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("a timer failed: tick"), std::string::npos) << run.errors;
}

// In process: the frame loop's order and clocks, the seed, the back key's default and links.
TEST(ApplicationTest, FramesRunTheClocksInOrderOnVirtualTime) {
  AppOptions options;
  options.headless = true;
  options.driver = true;
  options.seed = 99;
  Application app(options);
  ASSERT_TRUE(app.ok()) << app.error();
  EXPECT_EQ(Application::current(), &app);
  EXPECT_EQ(random(), Random(99).next());
  EXPECT_EQ(Application::osName(), "Linux");
  EXPECT_EQ(app.rendererDescription(), "software");
  EXPECT_EQ(app.fullScreenSize().width, 1280);
  EXPECT_EQ(app.fullScreenSize().height, 720);

  std::vector<std::string> order;
  const double timer0 = getTimer(), tween0 = tweens().time();
  Timer timer(1000.0 / 60.0, 0);
  timer.onTimer = [&] { order.push_back("timer"); };
  timer.start();
  tweens().delayedCall(1.0 / 60.0, [&] { order.push_back("tween"); });
  std::vector<double> dts;
  const Connection frames =
      app.stage()->connect<EnterFrameEvent>(Event::ENTER_FRAME, [&](EnterFrameEvent& e) {
        order.push_back("enterFrame");
        dts.push_back(e.passedTime());
      });
  app.advanceFrames(3);
  EXPECT_EQ(app.time(), 0.05);
  EXPECT_EQ(dts, (std::vector<double>(3, 1.0 / 60.0)));
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
            (std::vector<std::string>{"timer", "tween", "enterFrame"}));
  EXPECT_NEAR(getTimer() - timer0, 50.0, 1e-9);
  EXPECT_NEAR(tweens().time() - tween0, 0.05, 1e-12);

  // The back key: consumed by a listener it stays; unconsumed it quits. Backspace never quits.
  Connection consumer = app.stage()->connect<KeyboardEvent>(
      Event::KEY_DOWN, [](KeyboardEvent& e) { e.preventDefault(); });
  EXPECT_TRUE(app.pressKey(key::BACK));
  EXPECT_FALSE(app.quitting());
  consumer.reset();
  EXPECT_FALSE(app.pressKey(key::BACKSPACE));
  EXPECT_FALSE(app.quitting());
  EXPECT_FALSE(app.pressKey(key::BACK));
  EXPECT_TRUE(app.quitting());

  // Links: only web and mail addresses; headless, they are recorded instead of opened.
  trace::drain();
  const std::pair<const char*, bool> links[] = {
      {"mailto:help@example.com?subject=Hi", true},
      {"https://example.com/a", true},
      {"HTTP://example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/\nrm", false},
      {"mailto:", false},
  };
  for (const auto& [url, allowed] : links) EXPECT_EQ(app.openURL(url), allowed) << url;
  EXPECT_EQ(trace::drain().size(), 3u);
  app.setFrameRate(30);
  EXPECT_EQ(app.frameRate(), 30);
  app.setFrameRate(0);
  EXPECT_EQ(app.frameRate(), 30);
}

// The bytes of a PNG of w x h pixels.
std::string pngBytes(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, 0xFF00FF00u);
  std::string bytes = pngBytesOf(s);
  SDL_FreeSurface(s);
  return bytes;
}

TEST(ApplicationTest, LoadsPicturesFromTheWeb) {
  AppOptions options;
  options.headless = true;
  Application app(options);
  ASSERT_TRUE(app.ok()) << app.error();
  PictureServer server(pngBytes(50, 40));
  struct Case {
    std::string path;
    bool loaded;
  } cases[] = {{"/pic.png", true}, {"/junk", false}, {"/missing", false}};
  for (const Case& c : cases) {
    bool done = false;
    TexturePtr picture;
    const Connection loading = app.loadPicture(
        [&](TexturePtr p) { done = true, picture = std::move(p); }, server.url(c.path));
    EXPECT_FALSE(done);    // completions come from the frame loop, never from inside the call
    app.advanceFrames(1);  // headless frames wait for answers in flight
    ASSERT_TRUE(done) << c.path;
    EXPECT_EQ(picture != nullptr, c.loaded) << c.path;
    if (picture) {
      EXPECT_EQ(picture->width(), 50);
      EXPECT_EQ(picture->height(), 40);
    }
  }
}

// A window (SDL's dummy video driver in tests) fed with SDL events as a desktop sends them.
TEST(ApplicationTest, WindowEventsBecomeTouchesKeysAndActivation) {
  Application app(AppOptions{});
  ASSERT_TRUE(app.ok()) << app.error();
  std::vector<std::string> seen;
  Connections listeners;
  listeners += app.connect(Application::ACTIVATE, [&](Event&) { seen.push_back("activate"); });
  listeners += app.connect(Application::DEACTIVATE, [&](Event&) { seen.push_back("deactivate"); });
  listeners += app.stage()->connect<TouchEvent>(Event::TOUCH, [&](TouchEvent& e) {
    for (const Touch& t : e.touches()) {
      seen.push_back(std::string(touchPhaseName(t.phase)) + " " + std::to_string(int(t.globalX)));
    }
  });
  listeners += app.stage()->connect<KeyboardEvent>(Event::KEY_DOWN, [&](KeyboardEvent& e) {
    seen.push_back("key " + std::to_string(e.keyCode()));
  });

  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  auto window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  };
  auto mouse = [&](Uint32 type, int x) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = 10;
    if (type == SDL_MOUSEMOTION) e.motion.x = x, e.motion.y = 10;
    push(e);
  };
  mouse(SDL_MOUSEBUTTONDOWN, 100);
  mouse(SDL_MOUSEMOTION, 120);
  mouse(SDL_MOUSEBUTTONUP, 130);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised: not active yet
  window(SDL_WINDOWEVENT_RESTORED);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);  // no listener consumes it: the application quits
  EXPECT_EQ(app.run(), 0);
  const std::vector<std::string> expected = {"began 100",  "moved 120", "moved 130",   "ended 130",
                                             "deactivate", "activate",  "key 16777238"};
  EXPECT_EQ(seen, expected);
}

TEST(ApplicationTest, BadOptionsStopTheStartWithAReason) {
  Application app(parseOptions({"--size", "big"}));
  EXPECT_FALSE(app.ok());
  EXPECT_NE(app.error().find("--size"), std::string::npos);
  EXPECT_EQ(app.run(), 2);
}

}  // namespace
}  // namespace eng

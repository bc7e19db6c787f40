// The application's frame loop in a web page: the browser's animation frames call it, paced to
// frameRate() on the same grid as the desktop's loop; nothing ever blocks. run() hands control
// to the browser and never returns (the stack it was called from stays as it was, so main()'s
// objects live on). A driver run gets no frames of its own: the page's driver.js runs them.
#include <emscripten.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/web/WebDriver.h"

namespace eng {
namespace {

// A tab in the background gets no animation frames; the frame it gets back is one frame, not
// the time it was away.
constexpr double kLongestFrame = 0.25;

// What the page hears (page.js): the game's frames began, the driver waits for commands, the
// game ended with an exit status.
EM_JS(void, pageRunning, (), {
  if (Module.pairoraRunning) Module.pairoraRunning();
});
EM_JS(void, pageDriverReady, (), {
  if (Module.pairoraDriverReady) Module.pairoraDriverReady();
});
EM_JS(void, pageEnded, (int code), {
  if (Module.pairoraEnded) Module.pairoraEnded(code);
});
// A page that watches the game (a benchmark timing the title page, say) hears the driver
// trace's events after each frame.
EM_JS(int, pageWatches, (), { return Module.pairoraTraceSink ? 1 : 0; });
EM_JS(void, pageTrace, (const char* events), { Module.pairoraTraceSink(UTF8ToString(events)); });

bool g_watched = false;

}  // namespace

int Application::runInBrowser() {
  if (options_.driver) {
    installWebDriver(*this);
    pageDriverReady();
    emscripten_exit_with_live_runtime();
    return 0;  // not reached
  }
  if (pageWatches()) {
    g_watched = true;
    trace::setEnabled(true);
    trace::setClock([this] { return time_; });
  }
  pageRunning();
  emscripten_set_main_loop_arg([](void* app) { static_cast<Application*>(app)->browserFrame(); },
                               this, 0, 1);
  return 0;  // not reached
}

void Application::browserFrame() {
  const double now = emscripten_get_now() / 1000.0;
  const double period = 1.0 / frameRate_;
  // Animation frames come at the display's rate; the game's frames at its own.
  if (frames_ > 0 && now < browserDue_ - 0.002) return;
  const double dt = frames_ > 0 ? std::min(now - browserLast_, kLongestFrame) : period;
  browserLast_ = now;
  browserDue_ = frames_ > 0 && browserDue_ >= now - period ? browserDue_ + period : now + period;
  runFrame(dt);
  if (g_watched) {
    const nlohmann::json events = trace::drain();
    if (!events.empty())
      pageTrace(events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  }
  if (quitting_) {
    emscripten_cancel_main_loop();
    endInBrowser();
  }
}

void Application::endInBrowser() {
  static bool ended = false;
  if (ended) return;
  ended = true;
  shutdown();
  log::info("the game ended with status " + std::to_string(exitCode_));
  pageEnded(exitCode_);
}

}  // namespace eng

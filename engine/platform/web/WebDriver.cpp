#include "engine/platform/web/WebDriver.h"

#include <emscripten.h>

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/DriverProtocol.h"
#include "engine/net/HttpClient.h"

namespace eng {
namespace {

constexpr float kDesignWidth = 1280;

std::unique_ptr<WebDriver>& installed() {
  static std::unique_ptr<WebDriver> driver;
  return driver;
}

// The answer handed to the page; valid until the next call.
const char* keep(std::optional<std::string> answer) {
  static std::string kept;
  if (!answer) return nullptr;
  kept = std::move(*answer);
  return kept.c_str();
}

std::string failure(const char* what) {
  return driver::encodeAnswer(driver::errorAnswer(std::string("the command failed") + what));
}

}  // namespace

void installWebDriver(Application& app) { installed() = std::make_unique<WebDriver>(app); }

std::string WebDriver::timeAnswer() const {
  nlohmann::json answer = {{"ok", true}, {"time", app_.time()}};
  if (app_.quitting()) answer["quit"] = true;
  return driver::encodeAnswer(answer);
}

std::optional<std::string> WebDriver::begin(std::string_view line) {
  try {
    if (busy()) return driver::encodeAnswer(driver::errorAnswer("a command is still running"));
    auto parsed = driver::parseCommand(line);
    const auto* command = std::get_if<driver::Command>(&parsed);
    if (const auto* advance = command ? std::get_if<driver::Advance>(command) : nullptr) {
      framesLeft_ = advance->frames;
      pendingAnswer_ = true;
      return resume(false);
    }
    const auto* tap = command ? std::get_if<driver::Tap>(command) : nullptr;
    if (tap && !app_.mouse().down()) {
      const float s = static_cast<float>(app_.stage()->stageWidth()) / kDesignWidth;
      const float x = static_cast<float>(tap->x) * s, y = static_cast<float>(tap->y) * s;
      app_.mouse().buttonDown(x, y);
      tapEnd_ = std::make_pair(x, y);
      framesLeft_ = 1;
      pendingAnswer_ = true;
      return resume(false);
    }
    // Everything else, errors included, is answered as the desktop's driver answers it.
    return driver_.handle(line);
  } catch (const std::exception& e) {
    framesLeft_ = 0, pendingAnswer_ = false, tapEnd_.reset();
    return failure((std::string(": ") + e.what()).c_str());
  }
}

std::optional<std::string> WebDriver::resume(bool stopWaiting) {
  try {
    while (framesLeft_ > 0 && !app_.quitting()) {
      if (!stopWaiting && http().inFlight() > 0) {
        http().poll();
        if (http().inFlight() > 0) return std::nullopt;
      }
      app_.advanceFrames(1);
      --framesLeft_;
    }
    framesLeft_ = 0;
    if (tapEnd_) {
      app_.mouse().buttonUp(tapEnd_->first, tapEnd_->second);
      tapEnd_.reset();
    }
    if (!pendingAnswer_) return std::nullopt;
    pendingAnswer_ = false;
    return timeAnswer();
  } catch (const std::exception& e) {
    framesLeft_ = 0, pendingAnswer_ = false, tapEnd_.reset();
    return failure((std::string(": ") + e.what()).c_str());
  }
}

}  // namespace eng

// The page's side (driver.js): one command at a time.
extern "C" {

// The line with its length: a NUL byte in it is the driver's to refuse, not the end of the line.
EMSCRIPTEN_KEEPALIVE const char* pairora_driver_begin(const char* line, int length) {
  auto& driver = eng::installed();
  if (!driver) return eng::keep(eng::failure(": the game is not under the driver"));
  const std::string_view text =
      line && length > 0 ? std::string_view(line, static_cast<std::size_t>(length)) : "";
  return eng::keep(driver->begin(text));
}

EMSCRIPTEN_KEEPALIVE const char* pairora_driver_resume(int stopWaiting) {
  auto& driver = eng::installed();
  if (!driver) return eng::keep(eng::failure(": the game is not under the driver"));
  return eng::keep(driver->resume(stopWaiting != 0));
}

// Whether the game has ended (a quit, the back key, a yes to the exit question).
EMSCRIPTEN_KEEPALIVE int pairora_driver_quitting() {
  auto* app = eng::Application::current();
  return app == nullptr || app->quitting() ? 1 : 0;
}

// Ends the run as the end of the driver's input would.
EMSCRIPTEN_KEEPALIVE void pairora_driver_end() {
  if (auto* app = eng::Application::current()) {
    app->quit(0);
    app->endInBrowser();
  }
}
}

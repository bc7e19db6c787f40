#pragma once
// The headless driver in a web page. The page cannot wait inside a call, so a command that runs
// frames (advance, tap) runs them in steps: before each frame it checks that no request is in
// flight, and while one is, it hands control back to the page (driver.js), which waits for the
// answer (at most 10 s of real time per command, as on the desktop) and resumes it. Every other
// command, and every answer, is the desktop driver's (Driver.h).
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/Driver.h"

namespace eng {

class Application;

class WebDriver {
 public:
  explicit WebDriver(Application& app) : app_(app), driver_(app) {}

  // Starts a command: its answer, or none when it waits for the network (resume() goes on).
  std::optional<std::string> begin(std::string_view line);
  // Runs the frames that are left; `stopWaiting` once the command has waited its time for the
  // network (the frames then run without waiting further). The answer once they are done.
  std::optional<std::string> resume(bool stopWaiting);
  bool busy() const { return framesLeft_ > 0 || pendingAnswer_; }

 private:
  std::string timeAnswer() const;

  Application& app_;
  Driver driver_;
  long long framesLeft_ = 0;
  bool pendingAnswer_ = false;
  // A tap's end, after its frame.
  std::optional<std::pair<float, float>> tapEnd_;
};

// Makes the application's driver the one the page's commands reach.
void installWebDriver(Application& app);

}  // namespace eng

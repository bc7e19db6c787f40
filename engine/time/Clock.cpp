#include "engine/time/Clock.h"

#include <chrono>
#include <utility>

namespace eng {
namespace {

double& runningMs() {
  static double ms = 0;
  return ms;
}

std::function<double()>& deviceClock() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

double getTimer() { return runningMs(); }

void advanceClock(double seconds) {
  if (seconds > 0) runningMs() += seconds * 1000.0;
}

void resetClock() { runningMs() = 0; }

double deviceTime() {
  if (const auto& clock = deviceClock()) return clock();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

void setDeviceClock(std::function<double()> seconds) { deviceClock() = std::move(seconds); }

}  // namespace eng

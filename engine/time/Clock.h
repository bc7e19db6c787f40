#pragma once
// The two clocks of the application.
//
// The running clock counts milliseconds since start-up. The frame loop advances it by each
// frame's time (real time in a window, virtual time in headless mode), so everything that
// reads it agrees with the frames that were actually run.
//
// The device clock is the wall clock in seconds since 1970-01-01 UTC (with a fraction). Tests
// and headless runs may replace it.
#include <functional>

namespace eng {

// Milliseconds since start-up on the running clock.
double getTimer();
// Called by the frame loop once per frame with the frame's time in seconds.
void advanceClock(double seconds);
// Sets the running clock back to 0 (tests).
void resetClock();

// Seconds since 1970-01-01 UTC.
double deviceTime();
// Replaces the device clock; an empty function restores the system's clock.
void setDeviceClock(std::function<double()> seconds);

}  // namespace eng

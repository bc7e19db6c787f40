#pragma once
// Runs a callback of the frame loop (a request's completion, a timer, a delayed call) so that
// an exception it lets out ends that callback only: it is logged as an error and the loop goes
// on with the next one, instead of ending the application.
#include <functional>
#include <string_view>

namespace eng {

// Runs fn; false (after logging what it threw, with `what` naming the callback) when it threw.
bool safeCall(std::string_view what, const std::function<void()>& fn);

}  // namespace eng

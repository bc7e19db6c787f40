#include "engine/core/SafeCall.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace eng {

bool safeCall(std::string_view what, const std::function<void()>& fn) {
  if (!fn) return true;
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    log::error(std::string(what) + " failed: " + e.what());
  } catch (...) {
    log::error(std::string(what) + " failed");
  }
  return false;
}

}  // namespace eng

#include "game/core/helper/ApplicationHelper.h"

namespace pairora {

bool ApplicationHelper::isWindowsName(std::string_view osName) {
  return osName.find("Windows") != std::string_view::npos;
}

std::string ApplicationHelper::operatingSystem() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "Mac OS X";
#else
  return "Linux";
#endif
}

bool ApplicationHelper::isWindow() { return isWindowsName(operatingSystem()); }

}  // namespace pairora

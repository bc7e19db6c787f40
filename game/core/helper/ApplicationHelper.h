#pragma once
// Facts about the machine the game runs on.
#include <string>
#include <string_view>

namespace pairora {

struct ApplicationHelper {
  // True on a Windows desktop: start-up delays are shortened and device-only features skipped.
  static bool isWindow();
  // Whether an operating system name is a Windows one ("Windows" anywhere in it).
  static bool isWindowsName(std::string_view osName);
  // The operating system's name as the runtime reports it.
  static std::string operatingSystem();
};

}  // namespace pairora

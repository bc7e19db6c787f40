#include "game/core/helper/ApplicationHelper.h"

#include "engine/app/Application.h"

namespace pairora {

bool ApplicationHelper::isWindowsName(std::string_view osName) {
  return osName.find("Windows") != std::string_view::npos;
}

std::string ApplicationHelper::operatingSystem() { return eng::Application::osName(); }

bool ApplicationHelper::isWindow() { return isWindowsName(operatingSystem()); }

}  // namespace pairora

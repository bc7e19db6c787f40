#include "engine/asset/Platform.h"

#include "engine/app/Application.h"

namespace eng::asset {
namespace {

std::optional<std::string>& override() {
  static std::optional<std::string> name;
  return name;
}

}  // namespace

std::string osName() {
  if (override()) return *override();
  return Application::osName();
}

void setOsNameOverride(std::optional<std::string> name) { override() = std::move(name); }

}  // namespace eng::asset

#pragma once
// Makes the asset loaders see another operating system while it lives.
#include <optional>
#include <string>

#include "engine/asset/Platform.h"

struct OsScope {
  explicit OsScope(std::string name) { eng::asset::setOsNameOverride(std::move(name)); }
  ~OsScope() { eng::asset::setOsNameOverride(std::nullopt); }
  OsScope(const OsScope&) = delete;
  OsScope& operator=(const OsScope&) = delete;
};

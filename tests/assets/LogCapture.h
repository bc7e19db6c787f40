#pragma once
// Collects the warning and error lines written while it lives.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    eng::log::setSink([this](eng::log::Level level, std::string_view line) {
      if (level != eng::log::Level::Info) lines.emplace_back(line);
    });
  }
  ~LogCapture() { eng::log::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::size_t count(std::string_view part) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

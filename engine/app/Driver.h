#pragma once
// The headless driver: runs one protocol line against the application and gives the one-line
// answer (DriverProtocol.h; the README's "Headless driver" section documents it).
#include <string>
#include <string_view>

#include "engine/app/TreeDump.h"

namespace eng {

class Application;

class Driver {
 public:
  explicit Driver(Application& app) : app_(app) {}

  // The answer to one line (without a newline). Never throws: a failure inside the command,
  // the game's code included, answers {"ok":false,"error":...}.
  std::string handle(std::string_view line);

 private:
  Application& app_;
  NodeIds ids_;
};

}  // namespace eng

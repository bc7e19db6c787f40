#pragma once
// Windows opened by name, for development and the screen tests (the --window option): each is
// opened as the game opens it, with sample content where it needs some (the dialogs' own texts,
// the coin shop's offers).
#include <string>
#include <vector>

namespace pairora {

class UIManager;

struct DevWindows {
  // The names, in a stable order.
  static const std::vector<std::string>& names();
  static bool has(const std::string& name);
  // Opens the named window through the screen manager; false for an unknown name.
  static bool open(UIManager& ui, const std::string& name);
};

}  // namespace pairora

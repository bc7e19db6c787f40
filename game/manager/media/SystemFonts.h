#pragma once
// The system's copy of a TrueType face the game uses, for a package that leaves the face out
// (an installed game on a distribution with fonts-nanum: the files are the same). The build
// names each face's file (the generator's catalog) and the system's font folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pairora {

struct SystemFont {
  // The file the system should hold for the face, or empty when the face has none.
  static std::filesystem::path pathOf(std::string_view face);
  // That file when it is there.
  static std::optional<std::filesystem::path> find(std::string_view face);
};

}  // namespace pairora

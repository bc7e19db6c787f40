#include "game/manager/media/SystemFonts.h"

#include <system_error>

namespace pairora {
namespace {

#ifndef PAIRORA_SYSTEM_FONT_DIR
#define PAIRORA_SYSTEM_FONT_DIR ""
#endif
#ifndef PAIRORA_SYSTEM_FACES
#define PAIRORA_SYSTEM_FACES ""
#endif

// "face=file" entries separated by commas.
std::string_view fileOf(std::string_view face) {
  std::string_view faces = PAIRORA_SYSTEM_FACES;
  while (!faces.empty()) {
    const auto comma = faces.find(',');
    const std::string_view entry = faces.substr(0, comma);
    const auto eq = entry.find('=');
    if (eq != std::string_view::npos && entry.substr(0, eq) == face) return entry.substr(eq + 1);
    if (comma == std::string_view::npos) break;
    faces.remove_prefix(comma + 1);
  }
  return {};
}

}  // namespace

std::filesystem::path SystemFont::pathOf(std::string_view face) {
  const std::string_view file = fileOf(face);
  if (file.empty() || std::string_view(PAIRORA_SYSTEM_FONT_DIR).empty()) return {};
  return std::filesystem::path(PAIRORA_SYSTEM_FONT_DIR) / std::string(file);
}

std::optional<std::filesystem::path> SystemFont::find(std::string_view face) {
  const auto path = pathOf(face);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace pairora

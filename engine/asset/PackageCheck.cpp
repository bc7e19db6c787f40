#include "engine/asset/PackageCheck.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace eng::package {
namespace {

namespace fs = std::filesystem;

// A manifest is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxManifestBytes = 16u << 20;

// A listed path must stay inside the package.
bool insidePackage(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  for (const auto& piece : fs::path(path)) {
    if (piece == ".." || piece.string().find('\\') != std::string::npos ||
        piece.string().find(':') != std::string::npos)
      return false;
  }
  return path.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::string> check(const fs::path& root) {
  const std::string hint = " (name the package folder with --package DIR or PAIRORA_PACKAGE_DIR)";
  if (root.empty()) return "no asset package folder is set" + hint;
  std::error_code ec;
  if (!fs::is_directory(root, ec))
    return "there is no asset package folder " + root.string() + hint;
  const fs::path manifestPath = root / "manifest.json";
  if (!fs::is_regular_file(manifestPath, ec))
    return root.string() + " is not a complete asset package: it has no manifest.json" + hint;

  const std::string damaged = "the asset package " + root.string() + " is damaged: ";
  const auto manifestSize = fs::file_size(manifestPath, ec);
  if (ec || manifestSize > kMaxManifestBytes) return damaged + "manifest.json cannot be read";
  std::ifstream in(manifestPath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return damaged + "manifest.json cannot be read";
  const nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
  const auto files = manifest.is_object() ? manifest.find("files") : manifest.end();
  if (!manifest.is_object() || files == manifest.end() || !files->is_array())
    return damaged + "manifest.json is not a package manifest";

  for (const auto& entry : *files) {
    const auto path = entry.is_object() ? entry.find("path") : entry.end();
    const auto size = entry.is_object() ? entry.find("size") : entry.end();
    if (!entry.is_object() || path == entry.end() || !path->is_string() || size == entry.end() ||
        !size->is_number_unsigned() || !insidePackage(path->get<std::string>())) {
      return damaged + "manifest.json lists a file it cannot describe";
    }
    const std::string name = path->get<std::string>();
    const fs::path file = root / name;
    if (!fs::is_regular_file(file, ec)) return damaged + name + " is missing";
    const std::uintmax_t actual = fs::file_size(file, ec);
    const auto expected = size->get<std::uintmax_t>();
    if (ec || actual != expected) {
      return damaged + name + " has " + std::to_string(actual) + " bytes instead of " +
             std::to_string(expected);
    }
  }
  return std::nullopt;
}

}  // namespace eng::package

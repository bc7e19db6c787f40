#include "engine/asset/Package.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace eng::package {
namespace {

struct Roots {
  std::filesystem::path chosen;
  std::filesystem::path fallback;
};

Roots& roots() {
  static Roots r;
  return r;
}

}  // namespace

void setRoot(std::filesystem::path dir) { roots().chosen = std::move(dir); }

void setDefaultRoot(std::filesystem::path dir) { roots().fallback = std::move(dir); }

std::filesystem::path root() {
  if (!roots().chosen.empty()) return roots().chosen;
  if (const char* env = std::getenv("PAIRORA_PACKAGE_DIR"); env && *env) return env;
  return roots().fallback;
}

std::filesystem::path executableFolder() {
  // SDL reads /proc/self/exe on Linux (and the platform's equivalent elsewhere).
  std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  if (!base) return {};
  return std::filesystem::path(base.get());
}

std::optional<std::filesystem::path> resolve(std::string_view packagePath) {
  std::filesystem::path out = root();
  bool any = false;
  std::size_t start = 0;
  while (start <= packagePath.size()) {
    std::size_t end = packagePath.find('/', start);
    if (end == std::string_view::npos) end = packagePath.size();
    std::string_view piece = packagePath.substr(start, end - start);
    start = end + 1;
    if (piece.empty() || piece == ".") continue;
    // File names come from the program, but a path must never reach outside the package.
    if (piece == ".." || piece.find('\\') != std::string_view::npos ||
        piece.find(':') != std::string_view::npos || piece.find('\0') != std::string_view::npos)
      return std::nullopt;
    out /= std::string(piece);
    any = true;
  }
  if (!any) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> readFile(std::string_view packagePath,
                                                  std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  auto path = resolve(packagePath);
  if (!path) return fail("not a package path: '" + std::string(packagePath) + "'");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return fail("no such file: " + path->string());
  std::ifstream in(*path, std::ios::binary);
  if (!in) return fail("cannot open " + path->string());
  // Read in one piece at the size the file has (a file that changes meanwhile is read to its end
  // all the same).
  const auto size = std::filesystem::file_size(*path, ec);
  std::vector<std::uint8_t> bytes(ec ? 0 : std::size_t(size));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes.resize(std::size_t(in.gcount()));
  if (in.bad()) return fail("cannot read " + path->string());
  if (in.good()) {
    char more[4096];
    while (in.read(more, sizeof more) || in.gcount() > 0)
      bytes.insert(bytes.end(), more, more + in.gcount());
    if (in.bad()) return fail("cannot read " + path->string());
  }
  return bytes;
}

}  // namespace eng::package

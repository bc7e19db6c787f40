#pragma once
// The asset package: the folder that holds every picture, skeleton, font and sound of the game
// (its layout is docs/asset-formats.md). Files are named by package paths, "/"-separated and
// relative to the package root ("/png/ready_2.png", "sound/sounds").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::package {

// The root is chosen in this order: the folder set with setRoot (the --package option), the
// environment variable PAIRORA_PACKAGE_DIR, the default set with setDefaultRoot (the folder the
// build writes the package to). An empty path clears a choice.
void setRoot(std::filesystem::path dir);
void setDefaultRoot(std::filesystem::path dir);
std::filesystem::path root();

// The folder of the running executable, empty when the platform cannot tell. An installed game
// finds its package relative to it.
std::filesystem::path executableFolder();

// The file a package path names, or none for a path that would leave the package
// (a ".." piece, a drive or a back-slash) or is empty.
std::optional<std::filesystem::path> resolve(std::string_view packagePath);

// The whole file, or none with a reason in error.
std::optional<std::vector<std::uint8_t>> readFile(std::string_view packagePath,
                                                  std::string* error = nullptr);

}  // namespace eng::package

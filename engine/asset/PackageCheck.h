#pragma once
// A quick look, before a program starts, that its asset package is there and whole: the
// package's manifest.json parses and every file it lists exists with the listed size. Contents
// are not hashed (too slow for every start); compressed textures carry their own checksum.
#include <filesystem>
#include <optional>
#include <string>

namespace eng::package {

// The problem in one sentence that names the folder, or none when the package looks whole.
std::optional<std::string> check(const std::filesystem::path& root);

}  // namespace eng::package

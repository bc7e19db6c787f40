#pragma once
// The operating system's name as the runtime reports it ("Linux", "Windows", "Mac OS X",
// "iOS", "Android"); the asset loaders choose the compressed-texture folder from it.
#include <optional>
#include <string>

namespace eng::asset {

std::string osName();
// Replaces the reported name (tests of the folder rules); none restores the runtime's.
void setOsNameOverride(std::optional<std::string> name);

}  // namespace eng::asset

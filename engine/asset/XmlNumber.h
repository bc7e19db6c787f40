#pragma once
// Number attributes of the package's XML files (atlas descriptors, skeletons).
#include <optional>
#include <string_view>

namespace eng::asset {

// The number the text holds, blanks around it allowed; none for anything else or a value
// that is not finite.
std::optional<double> parseXmlNumber(std::string_view text);

}  // namespace eng::asset

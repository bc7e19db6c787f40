#pragma once
// Reads the skeleton XML of a package (format in README.md) into SkeletonData.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace eng::skeleton {

// None, with a reason naming the element, for malformed XML, a missing or repeated name, a
// parent or bone that is not an earlier bone, a timeline naming no bone or slot, a negative
// duration, a non-numeric attribute or an alpha outside 0..1.
std::optional<SkeletonData> parseSkeletonXml(std::string_view xml, std::string* error = nullptr);
std::optional<SkeletonData> parseSkeletonXml(std::span<const std::uint8_t> xml,
                                             std::string* error = nullptr);

}  // namespace eng::skeleton

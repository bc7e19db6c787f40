#pragma once
// The backend's UTC date texts.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pairora {

struct ParseTimeHelper {
  // "YYYY-MM-DDTHH:MM:SS.mmmZ" (milliseconds required) to whole seconds since 1970-01-01 UTC,
  // the milliseconds dropped. None for any other form or an impossible date.
  static std::optional<std::int64_t> convertGMTtoTime(std::string_view text);
};

}  // namespace pairora

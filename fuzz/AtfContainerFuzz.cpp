// The .atf compressed texture container: refused with a reason or decoded to exactly the
// declared pixels, which encode and decode again unchanged.
#include <span>
#include <string>

#include "engine/asset/AtfCodec.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  (void)eng::atf::looksLikeAtf(file);
  std::string why;
  const auto image = eng::atf::decode(file, &why);
  if (!image) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(image->rgba.size() == std::size_t(image->width) * image->height * 4);
  const auto encoded = eng::atf::encode(image->width, image->height, image->rgba, &why);
  FUZZ_CHECK(encoded.has_value());
  const auto again = eng::atf::decode(*encoded, &why);
  FUZZ_CHECK(again && again->width == image->width && again->height == image->height &&
             again->rgba == image->rgba);
  return 0;
}

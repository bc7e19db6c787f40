#pragma once
// The floor of a frame at w x h: the memory traffic its pixels cannot do without. Every window
// pixel is written once (one full-window opaque copy), and every pixel under at least one
// blended draw is read and written once more (averaged with a source: memory traffic with next
// to no arithmetic). A frame costs at least this much whatever draws it; the benchmarks report
// each frame as a multiple of its own floor, measured in the same run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

class FrameFloor {
 public:
  FrameFloor(int w, int h)
      : pixels_(std::size_t(w) * std::size_t(h)),
        source_(pixels_ * 4, 0x5A),
        blendSource_(pixels_ * 4, 0xA5),
        target_(pixels_ * 4, 0) {}

  // One frame's floor: the full-window copy, then `blendedPixels` pixels (at most the window's)
  // read again and mixed. Kept out of line so profiles (callgrind) show it on its own.
  [[gnu::noinline]] void frame(long blendedPixels) {
    std::memcpy(target_.data(), source_.data(), target_.size());
    const std::size_t n = std::size_t(blendedPixels < 0 ? 0 : blendedPixels) * 4;
    std::uint8_t* __restrict d = target_.data();
    const std::uint8_t* __restrict s = blendSource_.data();
    for (std::size_t i = 0, end = n < target_.size() ? n : target_.size(); i < end; ++i)
      d[i] = std::uint8_t((d[i] + s[i] + 1) >> 1);
  }

 private:
  std::size_t pixels_;
  std::vector<std::uint8_t> source_, blendSource_, target_;
};

}  // namespace bench

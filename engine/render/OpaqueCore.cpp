#include "engine/render/OpaqueCore.h"

#include <algorithm>
#include <vector>

namespace eng {

Rect findOpaqueCore(const std::uint8_t* first, int pitch, int w, int h) {
  if (!first || w <= 0 || h <= 0 || long(w) * long(h) < kMinCoreArea) return {};
  // Per row, the opaque run through the middle column (empty when that pixel is not opaque).
  const int mid = w / 2;
  const std::size_t rows = std::size_t(h);
  // Kept from one call to the next: a picture whose content changes every frame (a running
  // score's text) is looked at again without allocating.
  thread_local std::vector<int> left, right;
  left.resize(rows);
  right.resize(rows);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = first + std::ptrdiff_t(y) * pitch + 3;
    int l = mid, r = mid;
    if (row[mid * 4] == 255) {
      while (l > 0 && row[(l - 1) * 4] == 255) --l;
      r = mid + 1;
      while (r < w && row[r * 4] == 255) ++r;
    }
    left[std::size_t(y)] = l;
    right[std::size_t(y)] = r;
  }
  // Candidate widths: the runs of a few rows spread over the height; for each, the tallest band
  // of rows that holds it. The largest area wins.
  Rect best;
  long bestArea = 0;
  const int samples = 24;
  for (int i = 0; i <= samples; ++i) {
    const int sy = std::min(h - 1, i * h / samples);
    const int a = left[std::size_t(sy)], b = right[std::size_t(sy)];
    if (b - a <= 0 || long(b - a) * long(h) <= bestArea) continue;
    int runStart = 0;
    for (int y = 0; y <= h; ++y) {
      const bool holds = y < h && left[std::size_t(y)] <= a && right[std::size_t(y)] >= b;
      if (holds) continue;
      const long area = long(b - a) * long(y - runStart);
      if (area > bestArea) {
        bestArea = area;
        best = Rect(float(a), float(runStart), float(b - a), float(y - runStart));
      }
      runStart = y + 1;
    }
  }
  return bestArea >= kMinCoreArea ? best : Rect();
}

}  // namespace eng
